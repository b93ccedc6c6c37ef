/*
 * Writes floats and currencies as text and reads numbers back, reporting a ParseStatus; strToFloat
 * and strToCurr turn any failure into EConvertError. Float and currency text both pass through
 * scanDecimal, which splits it into a sign, digits and a power of ten, so the two share one
 * syntax. textToFloat then hands these to from_chars, while textToCurrency scales and rounds in
 * integers and never goes through a double. The output argument is written only when the status is
 * Ok.
 */
#include "platform/rtl/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/float_format.h"
#include "platform/rtl/format.h"

namespace rtl {

namespace {

constexpr int kFloatDigits = 15;

std::string_view trimBlanks(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A decimal number taken apart: value = digits * 10^exponent.
struct DecimalText {
  bool negative = false;
  std::string digits;  // without leading zeros; empty for zero
  int64_t exponent = 0;
};

// Accumulates into out, which must come in freshly constructed; after a false return its fields
// may be half filled.
bool scanDecimal(std::string_view text, char decimalSeparator, DecimalText& out) {
  std::string_view s = trimBlanks(text);
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) out.negative = s[i++] == '-';
  bool anyDigit = false;
  for (; i < s.size() && isDigit(s[i]); ++i) {
    anyDigit = true;
    if (!out.digits.empty() || s[i] != '0') out.digits += s[i];
  }
  if (i < s.size() && s[i] == decimalSeparator) {
    for (++i; i < s.size() && isDigit(s[i]); ++i) {
      anyDigit = true;
      // A leading zero is left out of digits, but each fraction digit still lowers the exponent:
      // 0.05 becomes "5" with exponent -2.
      if (!out.digits.empty() || s[i] != '0') out.digits += s[i];
      --out.exponent;
    }
  }
  // One digit on either side of the separator is enough: with '.', "5." and ".5" pass, "." and
  // "e5" do not.
  if (!anyDigit) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    bool negativeExponent = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negativeExponent = s[i++] == '-';
    if (i == s.size() || !isDigit(s[i])) return false;
    int64_t e = 0;
    // The exponent is capped at 10^9 so that a long run of digits can't overflow it.
    for (; i < s.size() && isDigit(s[i]); ++i) e = std::min<int64_t>(e * 10 + (s[i] - '0'), 1'000'000'000);
    out.exponent += negativeExponent ? -e : e;
  }
  return i == s.size();
}

}  // namespace

std::string floatToStr(double value, char decimalSeparator) {
  return floatToStrGeneral(value, kFloatDigits, decimalSeparator);
}

std::string currToStr(int64_t scaled, char decimalSeparator) {
  // Unsigned so that the most negative currency has a magnitude.
  uint64_t magnitude = scaled < 0 ? 0 - static_cast<uint64_t>(scaled) : static_cast<uint64_t>(scaled);
  std::string result = scaled < 0 ? "-" : "";
  result += std::to_string(magnitude / 10000);
  unsigned fraction = magnitude % 10000;
  if (fraction != 0) {
    char digits[5] = {char('0' + fraction / 1000), char('0' + fraction / 100 % 10),
                      char('0' + fraction / 10 % 10), char('0' + fraction % 10), 0};
    // 12500 has the fraction 2500, so n drops to 2 and the result is 1.25. A nonzero fraction
    // guarantees that the loop stops.
    size_t n = 4;
    while (digits[n - 1] == '0') --n;
    result += decimalSeparator;
    result.append(digits, n);
  }
  return result;
}

ParseStatus textToFloat(std::string_view text, double& value, char decimalSeparator) {
  DecimalText d;
  if (!scanDecimal(text, decimalSeparator, d)) return ParseStatus::Invalid;
  if (d.digits.empty()) {
    value = 0;
    return ParseStatus::Ok;
  }
  // Far outside the double range the exponent alone decides.
  const int64_t magnitude = d.exponent + static_cast<int64_t>(d.digits.size());
  // For values of 1 and above, magnitude is the number of integer digits: 1.5 is "15" with
  // exponent -1, so 1. The value lies below 10^magnitude.
  if (magnitude > 400) return ParseStatus::Overflow;
  if (magnitude < -400) {
    value = d.negative ? -0.0 : 0.0;
    return ParseStatus::Ok;
  }
  // Whatever the separator was, from_chars sees none: "1,5" read with ',' becomes "15e-1".
  std::string canonical = d.digits + "e" + std::to_string(d.exponent);
  double parsed = 0;
  auto [ptr, ec] = std::from_chars(canonical.data(), canonical.data() + canonical.size(), parsed);
  if (ec == std::errc::result_out_of_range) {
    // from_chars reports too large and too small alike; the sign of magnitude tells them apart.
    if (magnitude > 0) return ParseStatus::Overflow;
    parsed = 0;  // underflow reads as zero
  } else if (ec != std::errc()) {
    return ParseStatus::Invalid;
  }
  value = d.negative ? -parsed : parsed;
  return ParseStatus::Ok;
}

ParseStatus textToCurrency(std::string_view text, int64_t& scaled, char decimalSeparator) {
  DecimalText d;
  if (!scanDecimal(text, decimalSeparator, d)) return ParseStatus::Invalid;
  const int64_t shift = d.exponent + 4;  // value * 10000 = digits * 10^shift
  // A negative sum means less than a tenth of a unit, which can't round up. A sum of 0 goes on:
  // 0.00006 keeps no digit but rounds to 1.
  if (d.digits.empty() || static_cast<int64_t>(d.digits.size()) + shift < 0) {
    scaled = 0;
    return ParseStatus::Ok;
  }
  // The int64 limit has 19 digits, so more than 20 can't fit; up to there, whole stays far inside
  // 128 bits.
  if (static_cast<int64_t>(d.digits.size()) + shift > 20) return ParseStatus::Overflow;
  unsigned __int128 whole = 0;
  const size_t kept = shift >= 0 ? d.digits.size() : d.digits.size() + shift;
  for (size_t i = 0; i < kept; ++i) whole = whole * 10 + (d.digits[i] - '0');
  for (int64_t i = 0; i < shift; ++i) whole *= 10;
  if (kept < d.digits.size()) {  // round the dropped digits half to even
    const char first = d.digits[kept];
    const bool moreAfter = d.digits.find_first_not_of('0', kept + 1) != std::string::npos;
    // 0.00015 keeps 1, which is odd, and becomes 2; 0.00025 keeps 2 and stays 2; 0.000251 has more
    // after the 5 and becomes 3.
    if (first > '5' || (first == '5' && (moreAfter || (whole & 1)))) ++whole;
  }
  const unsigned __int128 limit = static_cast<unsigned __int128>(std::numeric_limits<int64_t>::max()) + (d.negative ? 1 : 0);
  if (whole > limit) return ParseStatus::Overflow;
  scaled = d.negative ? static_cast<int64_t>(0 - static_cast<uint64_t>(whole)) : static_cast<int64_t>(whole);
  return ParseStatus::Ok;
}

ParseStatus textToInt64(std::string_view text, int64_t& value) {
  std::string_view s = trimBlanks(text);
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  int base = 10;
  if (!s.empty() && s.front() == '$') {
    base = 16;
    s.remove_prefix(1);
  }
  if (s.empty()) return ParseStatus::Invalid;
  uint64_t magnitude = 0;
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), magnitude, base);
  if (ptr != s.data() + s.size() && ec != std::errc::result_out_of_range) return ParseStatus::Invalid;
  if (ec == std::errc::result_out_of_range) return ParseStatus::Overflow;
  if (ec != std::errc()) return ParseStatus::Invalid;
  // Hex text denotes the bit pattern, so $FFFFFFFFFFFFFFFF is -1 as it is in Val.
  if (base == 16 && !negative) {
    value = static_cast<int64_t>(magnitude);
    return ParseStatus::Ok;
  }
  // Reached by decimal text and by hex after a minus: one more is allowed below zero than above.
  const uint64_t limit = static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) + (negative ? 1 : 0);
  if (magnitude > limit) return ParseStatus::Overflow;
  value = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
  return ParseStatus::Ok;
}

double strToFloat(std::string_view text, char decimalSeparator) {
  double value = 0;
  if (textToFloat(text, value, decimalSeparator) != ParseStatus::Ok)
    throw EConvertError(formatMessage(Msg::SInvalidFloat, text));
  return value;
}

int64_t strToCurr(std::string_view text, char decimalSeparator) {
  int64_t scaled = 0;
  if (textToCurrency(text, scaled, decimalSeparator) != ParseStatus::Ok)
    throw EConvertError(formatMessage(Msg::SInvalidFloat, text));
  return scaled;
}

}  // namespace rtl
