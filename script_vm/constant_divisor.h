// Integer division and remainder by a divisor known when the code is loaded: one or two
// multiplications by its 64-bit reciprocal instead of a divide, exact for every 32-bit
// dividend and every divisor of magnitude 2 to 2^31.
#pragma once

#include <cstdint>

namespace script_vm {

constexpr uint32_t magnitude(int32_t v) noexcept {
  return v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
}

// The reciprocal of |d| for the forms below; 0 where they do not apply (|d| < 2).
constexpr uint64_t divisorMagic(int32_t d) noexcept {
  const uint32_t m = magnitude(d);
  return m < 2 ? 0 : UINT64_MAX / m + 1;
}

// a mod d with the sign of a; magic is divisorMagic(d).
[[gnu::always_inline]] inline int32_t modByMagic(int32_t a, int32_t d, uint64_t magic) noexcept {
  const uint64_t fraction = magic * magnitude(a);
  const auto r = static_cast<uint32_t>((static_cast<unsigned __int128>(fraction) * magnitude(d)) >> 64);
  return static_cast<int32_t>(a < 0 ? 0u - r : r);
}

// a div d, truncated toward zero; magic is divisorMagic(d).
[[gnu::always_inline]] inline int32_t divByMagic(int32_t a, int32_t d, uint64_t magic) noexcept {
  const auto q = static_cast<uint32_t>((static_cast<unsigned __int128>(magic) * magnitude(a)) >> 64);
  return static_cast<int32_t>((a < 0) != (d < 0) ? 0u - q : q);
}

}  // namespace script_vm
