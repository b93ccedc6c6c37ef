// Floating and currency values to text: FloatToStrF, CurrToStrF, FormatFloat, FormatCurr.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/rtl/format_settings.h"

namespace rtl {

// TFloatFormat, with its ordinal values.
enum class FloatFormat { General = 0, Exponent = 1, Fixed = 2, Number = 3, Currency = 4 };

// General: shortest of fixed and scientific, `digits` the least exponent digits (0..4);
// Exponent: `precision` digits and at least `digits` exponent digits; Fixed, Number,
// Currency: `digits` decimals (0..18), scientific when the integer part has more than
// `precision` digits. NAN, INF and -INF for the special values.
std::string floatToStrF(double value, FloatFormat format, int precision, int digits, const FormatSettings& settings);
// The general form alone, for callers that have only a decimal separator (FloatToStr).
std::string floatToStrGeneral(double value, int precision, char decimalSeparator);
std::string currToStrF(int64_t scaled, FloatFormat format, int digits, const FormatSettings& settings);

// Picture formats: up to three sections (positive;negative;zero) of 0 # . , E+ E- e+ e-
// and quoted or plain literal text.
std::string formatFloat(std::string_view format, double value, const FormatSettings& settings);
std::string formatCurr(std::string_view format, int64_t scaled, const FormatSettings& settings);

}  // namespace rtl
