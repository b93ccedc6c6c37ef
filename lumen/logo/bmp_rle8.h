// Writes a palette image as an RLE8-compressed BMP file.
#pragma once

#include <cstdint>
#include <vector>

#include "lumen/logo/logo_art.h"

namespace lumen::logo {

// The RLE8 stream of a bottom-up image: each row ends with an end-of-line escape, the last
// with end-of-bitmap. rows holds width x height indices, top row first.
std::vector<std::uint8_t> encodeRle8(const std::vector<std::uint8_t>& rows, int width, int height);

// A complete BMP file: file header, 40-byte info header, 256-entry palette, RLE8 pixels.
std::vector<std::uint8_t> writeRle8Bmp(const LogoArt& art);

}  // namespace lumen::logo
