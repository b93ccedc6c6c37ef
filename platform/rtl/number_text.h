// Numbers to text and back, as the run-time library writes and reads them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rtl {

// FloatToStr: 15 significant digits, fixed notation unless there are more than 15 integer
// digits or the value is below 0.00001, then "1.5E-7" style; "NAN", "INF", "-INF" for the special values.
std::string floatToStr(double value, char decimalSeparator = '.');
// CurrToStr: the exact value of a currency (scaled by 10000), trailing zeros dropped.
std::string currToStr(int64_t scaled, char decimalSeparator = '.');

enum class ParseStatus { Ok, Invalid, Overflow };

// Decimal number with optional sign, fraction and exponent; blanks around it are allowed.
ParseStatus textToFloat(std::string_view text, double& value, char decimalSeparator = '.');
// The same syntax, read exactly into a currency scaled by 10000 (half to even).
ParseStatus textToCurrency(std::string_view text, int64_t& scaled, char decimalSeparator = '.');
// Whole number: optional sign, decimal digits or '$' and hex digits; blanks around allowed.
ParseStatus textToInt64(std::string_view text, int64_t& value);

// StrToFloat and StrToCurr: the same syntax, raising EConvertError with SInvalidFloat for
// text that is no number or lies outside the type's range.
double strToFloat(std::string_view text, char decimalSeparator);
int64_t strToCurr(std::string_view text, char decimalSeparator);

}  // namespace rtl
