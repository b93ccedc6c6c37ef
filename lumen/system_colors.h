// System colours and the conversion of a colour value that may name one into RGB.
#pragma once

#include <cstdint>

namespace lumen {

inline constexpr int COLOR_BTNFACE = 15;

// The default colour of a system colour index, 0x00BBGGRR; 0 for an unknown index.
std::uint32_t sysColor(int index);

// A negative colour value stands for the system colour of its low byte.
std::uint32_t colorToRgb(std::int32_t color);

}  // namespace lumen
