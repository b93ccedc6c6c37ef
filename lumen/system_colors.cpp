#include "lumen/system_colors.h"

#include <array>

namespace lumen {
namespace {

constexpr std::uint32_t rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) { return r | g << 8 | b << 16; }

// The standard scheme's colours, by index (COLOR_SCROLLBAR .. COLOR_MENUBAR). A fixed table
// keeps a key colour such as clBtnFace independent of the desktop theme.
constexpr std::array<std::uint32_t, 31> kSystemColors{
    rgb(200, 200, 200), rgb(0, 0, 0),       rgb(153, 180, 209), rgb(191, 205, 219), rgb(240, 240, 240),
    rgb(255, 255, 255), rgb(100, 100, 100), rgb(0, 0, 0),       rgb(0, 0, 0),       rgb(0, 0, 0),
    rgb(180, 180, 180), rgb(244, 247, 252), rgb(171, 171, 171), rgb(0, 120, 215),   rgb(255, 255, 255),
    rgb(240, 240, 240), rgb(160, 160, 160), rgb(109, 109, 109), rgb(0, 0, 0),       rgb(0, 0, 0),
    rgb(255, 255, 255), rgb(105, 105, 105), rgb(227, 227, 227), rgb(0, 0, 0),       rgb(255, 255, 225),
    rgb(0, 0, 0),       rgb(0, 102, 204),   rgb(185, 209, 234), rgb(215, 228, 242), rgb(0, 120, 215),
    rgb(240, 240, 240),
};

}  // namespace

std::uint32_t sysColor(int index) {
    return index >= 0 && index < int(kSystemColors.size()) ? kSystemColors[index] : 0;
}

std::uint32_t colorToRgb(std::int32_t color) {
    return color < 0 ? sysColor(color & 0xFF) : static_cast<std::uint32_t>(color);
}

}  // namespace lumen
