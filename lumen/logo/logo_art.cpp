#include "lumen/logo/logo_art.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace lumen::logo {
namespace {

// Palette layout: white, then two shaded ramps, then the flat colours, then a grey ramp.
constexpr int kDiscFirst = 1, kDiscCount = 64;
constexpr int kBannerFirst = 65, kBannerCount = 32;
constexpr std::uint8_t kPaper = 97, kFold = 98, kTextShadow = 99;
constexpr int kGreyFirst = 100;

constexpr double kDiscX = 80, kDiscY = 62, kDiscRadius = 58;
constexpr int kEnvLeft = 44, kEnvTop = 40, kEnvRight = 116, kEnvBottom = 86;  // exclusive right/bottom
constexpr int kBannerLeft = 12, kBannerTop = 116, kBannerRight = 148, kBannerBottom = 150;
constexpr int kBannerCorner = 10;
constexpr int kGlyphScale = 3, kGlyphGap = 3;

PaletteEntry mix(PaletteEntry a, PaletteEntry b, double t) {
    auto channel = [t](std::uint8_t from, std::uint8_t to) {
        return static_cast<std::uint8_t>(std::lround(from + (to - from) * t));
    };
    return {channel(a.red, b.red), channel(a.green, b.green), channel(a.blue, b.blue)};
}

Palette makePalette() {
    Palette palette{};
    palette[kBackgroundIndex] = {255, 255, 255};
    for (int i = 0; i < kDiscCount; ++i)
        palette[kDiscFirst + i] = mix({96, 164, 240}, {16, 48, 128}, i / double(kDiscCount - 1));
    for (int i = 0; i < kBannerCount; ++i)
        palette[kBannerFirst + i] = mix({255, 178, 64}, {214, 96, 16}, i / double(kBannerCount - 1));
    palette[kPaper] = {250, 250, 244};
    palette[kFold] = {164, 184, 216};
    palette[kTextShadow] = {128, 52, 8};
    for (int i = kGreyFirst; i < 256; ++i) {
        auto level = static_cast<std::uint8_t>((i - kGreyFirst) * 254 / (255 - kGreyFirst));
        palette[i] = {level, level, level};
    }
    return palette;
}

// 5 x 7 glyphs of the letters of the product name.
struct Glyph {
    char letter;
    std::array<std::string_view, 7> rows;
};

constexpr std::array<Glyph, 5> kGlyphs{{
    {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    {'u', {".....", ".....", "#...#", "#...#", "#...#", "#..##", ".##.#"}},
    {'v', {".....", ".....", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
}};
constexpr Glyph kGlyphR{'r', {".....", ".....", "#.##.", "##..#", "#....", "#....", "#...."}};

const Glyph& glyphFor(char letter) {
    for (const Glyph& glyph : kGlyphs)
        if (glyph.letter == letter) return glyph;
    return kGlyphR;
}

// Only correctly rounded operations (no libm hypot), so the bitmap is the same on every machine.
double distance(double dx, double dy) { return std::sqrt(dx * dx + dy * dy); }

double distanceToSegment(double px, double py, double ax, double ay, double bx, double by) {
    const double dx = bx - ax, dy = by - ay;
    const double t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return distance(px - (ax + t * dx), py - (ay + t * dy));
}

bool insideRoundedBanner(int x, int y) {
    if (x < kBannerLeft || x >= kBannerRight || y < kBannerTop || y >= kBannerBottom) return false;
    const double cx = std::clamp<double>(x + 0.5, kBannerLeft + kBannerCorner, kBannerRight - kBannerCorner);
    const double cy = std::clamp<double>(y + 0.5, kBannerTop + kBannerCorner, kBannerBottom - kBannerCorner);
    return distance(x + 0.5 - cx, y + 0.5 - cy) <= kBannerCorner;
}

std::uint8_t discShade(int x, int y) {
    // Lit from the upper left.
    const double d = distance(x + 0.5 - (kDiscX - 24), y + 0.5 - (kDiscY - 26)) / (2 * kDiscRadius);
    return static_cast<std::uint8_t>(kDiscFirst + std::clamp(int(d * kDiscCount), 0, kDiscCount - 1));
}

std::uint8_t envelope(int x, int y) {
    const bool edge = x == kEnvLeft || x == kEnvRight - 1 || y == kEnvTop || y == kEnvBottom - 1;
    const double midX = (kEnvLeft + kEnvRight) / 2.0, midY = kEnvTop + (kEnvBottom - kEnvTop) * 0.6;
    const double px = x + 0.5, py = y + 0.5;
    const bool fold = distanceToSegment(px, py, kEnvLeft, kEnvTop, midX, midY) < 1.2 ||
                      distanceToSegment(px, py, kEnvRight, kEnvTop, midX, midY) < 1.2;
    return edge || fold ? kFold : kPaper;
}

// Calls plot(x, y) for every pixel of the text, centred, with its top at the given row.
template <typename Plot>
void forEachTextPixel(std::string_view text, int top, Plot plot) {
    const int glyphWidth = 5 * kGlyphScale;
    const int width = int(text.size()) * glyphWidth + (int(text.size()) - 1) * kGlyphGap;
    int left = (kLogoSize - width) / 2;
    for (char letter : text) {
        const Glyph& glyph = glyphFor(letter);
        for (int row = 0; row < 7; ++row)
            for (int col = 0; col < 5; ++col) {
                if (glyph.rows[row][col] != '#') continue;
                for (int sy = 0; sy < kGlyphScale; ++sy)
                    for (int sx = 0; sx < kGlyphScale; ++sx)
                        plot(left + col * kGlyphScale + sx, top + row * kGlyphScale + sy);
            }
        left += glyphWidth + kGlyphGap;
    }
}

void drawText(LogoArt& art, std::string_view text, int top) {
    // All shadows first, so that no shadow covers a letter drawn before it.
    forEachTextPixel(text, top, [&](int x, int y) { art.pixels[(y + 1) * kLogoSize + x + 1] = kTextShadow; });
    forEachTextPixel(text, top, [&](int x, int y) { art.pixels[y * kLogoSize + x] = kPaper; });
}

}  // namespace

LogoArt drawLogo() {
    LogoArt art{makePalette(), std::vector<std::uint8_t>(kLogoSize * kLogoSize, kBackgroundIndex)};
    for (int y = 0; y < kLogoSize; ++y)
        for (int x = 0; x < kLogoSize; ++x) {
            std::uint8_t& pixel = art.pixels[y * kLogoSize + x];
            if (distance(x + 0.5 - kDiscX, y + 0.5 - kDiscY) <= kDiscRadius) pixel = discShade(x, y);
            if (x >= kEnvLeft && x < kEnvRight && y >= kEnvTop && y < kEnvBottom) pixel = envelope(x, y);
            if (insideRoundedBanner(x, y))
                pixel = static_cast<std::uint8_t>(kBannerFirst + (y - kBannerTop) * kBannerCount /
                                                                     (kBannerBottom - kBannerTop));
        }
    drawText(art, "VEDuvur", kBannerTop + (kBannerBottom - kBannerTop - 7 * kGlyphScale) / 2);
    return art;
}

}  // namespace lumen::logo
