// Floating and currency values as rounded decimal digits: the common ground of the float
// formatting routines and FloatToDecimal.
#pragma once

#include <cstdint>
#include <string>

namespace rtl {

// The most significant digits a double and a currency carry; larger precisions are cut.
constexpr int kMaxFloatPrecision = 17;
constexpr int kMaxCurrencyPrecision = 19;
// No limit on the digits after the decimal point.
constexpr int kAnyDecimals = 9999;

// value = 0.digits * 10^exponent, as TFloatRec holds it.
struct FloatDecimal {
  enum class Kind { Finite, Nan, PositiveInfinity, NegativeInfinity };
  Kind kind = Kind::Finite;
  bool negative = false;
  int exponent = 0;
  std::string digits;  // no trailing zeros; empty when the value rounds to zero

  bool isZero() const { return kind == Kind::Finite && digits.empty(); }
};

// Rounds half away from zero, first to `precision` significant digits (1..17), then to
// `decimals` digits after the decimal point.
FloatDecimal floatToDecimal(double value, int precision, int decimals);
// The exact digits of a currency (scaled by 10000), rounded in the same way (1..19).
FloatDecimal currencyToDecimal(int64_t scaled, int precision, int decimals);

}  // namespace rtl
