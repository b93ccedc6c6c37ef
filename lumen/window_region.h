// BuildWindowRegion: the window region of a bitmap without its key-coloured pixels.
#pragma once

#include <QImage>
#include <QRegion>
#include <cstdint>
#include <optional>

namespace lumen {

// Colours are 0x00BBGGRR values or, when negative, system colours. A pixel is cut away when
// each of its channels lies between the key's and the key's plus the tolerance's (at most
// 255). The region is made of one-pixel-high rectangles, one per horizontal run of kept
// pixels, handed over in batches of kRectsPerRegion and joined by union. None when the
// drawing surfaces cannot be made (null bitmap, size not positive or too large) or the
// rectangle buffer cannot be allocated or grown.
inline constexpr std::uint32_t kRectsPerRegion = 2000;

std::optional<QRegion> BuildWindowRegion(const QImage& bitmap, std::int32_t color, std::int32_t tolerance,
                                         int width, int height);

}  // namespace lumen
