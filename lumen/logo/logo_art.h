// The splash logo as a palette image: a mail mark above the product name.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace lumen::logo {

inline constexpr int kLogoSize = 160;
inline constexpr std::uint8_t kBackgroundIndex = 0;  // pure white, cut out of the window

struct PaletteEntry {
    std::uint8_t red, green, blue;
};

using Palette = std::array<PaletteEntry, 256>;

// Palette indices, row by row from the top, kLogoSize x kLogoSize.
struct LogoArt {
    Palette palette;
    std::vector<std::uint8_t> pixels;

    std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * kLogoSize + x]; }
};

LogoArt drawLogo();

}  // namespace lumen::logo
