/*
 * Converts between double and the six-byte real by splitting a number into exponent, fraction and
 * sign and joining them again.
 */
#include "script_component/native_types.h"

#include <cmath>

#include "platform/rtl/exceptions.h"

namespace script_component {

namespace {
constexpr int kBias = 129;
constexpr double kMantissaScale = 549755813888.0;  // 2^39
}  // namespace

Real48 Real48::fromDouble(double value) noexcept {
  Real48 r;
  if (value == 0 || !std::isfinite(value)) return r;  // the format has no infinities or NaNs
  int exponent = 0;
  double fraction = std::frexp(std::fabs(value), &exponent);  // [0.5, 1)
  // The leading one bit is implied, so only the part after it is stored: 1.0 splits into 0.5 and
  // exponent 1, giving mantissa 0 and biased exponent 129.
  auto mantissa = static_cast<uint64_t>(std::llround((fraction * 2 - 1) * kMantissaScale));
  int biased = exponent - 1 + kBias;
  if (mantissa >> 39) {  // rounding carried into the hidden bit
    mantissa = 0;
    ++biased;
  }
  // Magnitudes below the range become zero; those above it are held at the largest one and still
  // get their sign.
  if (biased <= 0) return r;
  if (biased > 255) {
    biased = 255;
    mantissa = (uint64_t{1} << 39) - 1;
  }
  r.Bytes[0] = static_cast<uint8_t>(biased);
  for (int i = 1; i <= 5; ++i) r.Bytes[i] = static_cast<uint8_t>(mantissa >> (8 * (i - 1)));
  if (value < 0) r.Bytes[5] |= 0x80;
  return r;
}

double Real48::toDouble() const noexcept {
  if (Bytes[0] == 0) return 0;
  uint64_t mantissa = 0;
  for (int i = 5; i >= 1; --i) mantissa = (mantissa << 8) | Bytes[i];
  mantissa &= (uint64_t{1} << 39) - 1;
  double value = std::ldexp(1.0 + static_cast<double>(mantissa) / kMantissaScale, Bytes[0] - kBias);
  return (Bytes[5] & 0x80) ? -value : value;
}

}  // namespace script_component
