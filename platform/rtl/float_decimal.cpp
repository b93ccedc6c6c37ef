#include "platform/rtl/float_decimal.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace rtl {

namespace {

void trimTrailingZeros(FloatDecimal& d) {
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  if (d.digits.empty()) d.exponent = 0;
}

// Keeps the first `keep` digits, rounding the rest half away from zero.
void roundDigits(FloatDecimal& d, int64_t keep) {
  if (keep >= static_cast<int64_t>(d.digits.size())) return;
  if (keep < 0) {
    d.digits.clear();
  } else {
    const bool up = d.digits[keep] >= '5';
    d.digits.resize(keep);
    if (up) {
      int64_t i = keep - 1;
      for (; i >= 0 && d.digits[i] == '9'; --i) d.digits[i] = '0';
      if (i >= 0) {
        ++d.digits[i];
      } else {  // 99.9 became 100
        d.digits.insert(d.digits.begin(), '1');
        ++d.exponent;
      }
    }
  }
  trimTrailingZeros(d);
}

// The magnitude's first `fractionDigits` + 1 significant digits, correctly rounded.
void scientificDigits(double value, int fractionDigits, FloatDecimal& d) {
  char buf[800];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, fractionDigits);
  const std::string_view text(buf, end - buf);
  const size_t ePos = text.find('e');
  d.digits.clear();
  for (char c : text.substr(0, ePos))
    if (c != '.') d.digits += c;
  int exponent10 = 0;
  std::from_chars(text.data() + ePos + (text[ePos + 1] == '+' ? 2 : 1), text.data() + text.size(), exponent10);
  d.exponent = exponent10 + 1;
}

void roundToDecimals(FloatDecimal& d, int decimals) {
  if (decimals < kAnyDecimals) roundDigits(d, static_cast<int64_t>(d.exponent) + std::max(decimals, 0));
}

}  // namespace

FloatDecimal floatToDecimal(double value, int precision, int decimals) {
  FloatDecimal d;
  if (std::isnan(value)) {
    d.kind = FloatDecimal::Kind::Nan;
    return d;
  }
  if (std::isinf(value)) {
    d.kind = value < 0 ? FloatDecimal::Kind::NegativeInfinity : FloatDecimal::Kind::PositiveInfinity;
    return d;
  }
  d.negative = std::signbit(value);
  if (value == 0) return d;
  const int kept = std::clamp(precision, 1, kMaxFloatPrecision);
  // One digit more than kept, correctly rounded, decides the rounding unless it is a 5:
  // then only the exact expansion (at most 767 digits) tells a tie from a near miss.
  scientificDigits(value, kept, d);
  if (static_cast<int>(d.digits.size()) > kept && d.digits[kept] == '5') scientificDigits(value, 770, d);
  trimTrailingZeros(d);
  roundDigits(d, kept);
  roundToDecimals(d, decimals);
  return d;
}

FloatDecimal currencyToDecimal(int64_t scaled, int precision, int decimals) {
  FloatDecimal d;
  d.negative = scaled < 0;
  // Unsigned so that the most negative currency has a magnitude.
  const uint64_t magnitude = d.negative ? 0 - static_cast<uint64_t>(scaled) : static_cast<uint64_t>(scaled);
  if (magnitude == 0) return d;
  d.digits = std::to_string(magnitude);
  d.exponent = static_cast<int>(d.digits.size()) - 4;
  trimTrailingZeros(d);
  roundDigits(d, std::clamp(precision, 1, kMaxCurrencyPrecision));
  roundToDecimals(d, decimals);
  return d;
}

}  // namespace rtl
