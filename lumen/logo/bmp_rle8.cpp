#include "lumen/logo/bmp_rle8.h"

#include <algorithm>

namespace lumen::logo {
namespace {

constexpr std::size_t kMaxRun = 255;
constexpr std::uint32_t kBiRle8 = 1;
constexpr std::uint32_t kPixelsPerMetre = 2835;  // 72 dpi

void encodeRow(const std::uint8_t* row, std::size_t width, std::vector<std::uint8_t>& out) {
    std::size_t i = 0;
    while (i < width) {
        std::size_t run = 1;
        while (i + run < width && run < kMaxRun && row[i + run] == row[i]) ++run;
        if (run >= 3) {
            out.insert(out.end(), {static_cast<std::uint8_t>(run), row[i]});
            i += run;
            continue;
        }
        // A literal stretch lasts until the next run of three equal pixels.
        std::size_t end = i;
        while (end < width && end - i < kMaxRun &&
               !(end + 2 < width && row[end] == row[end + 1] && row[end] == row[end + 2]))
            ++end;
        const std::size_t length = end - i;
        if (length >= 3) {
            out.insert(out.end(), {0, static_cast<std::uint8_t>(length)});
            out.insert(out.end(), row + i, row + end);
            if (length % 2 != 0) out.push_back(0);  // absolute runs keep 16-bit alignment
        } else {
            // Escapes 0 1 and 0 2 mean something else, so short literals go as runs of one.
            for (std::size_t k = i; k < end; ++k) out.insert(out.end(), {1, row[k]});
        }
        i = end;
    }
}

void putLe(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace

std::vector<std::uint8_t> encodeRle8(const std::vector<std::uint8_t>& rows, int width, int height) {
    std::vector<std::uint8_t> out;
    for (int y = height - 1; y >= 0; --y) {
        encodeRow(rows.data() + static_cast<std::size_t>(y) * width, width, out);
        if (y > 0) out.insert(out.end(), {0, 0});
    }
    out.insert(out.end(), {0, 1});
    return out;
}

std::vector<std::uint8_t> writeRle8Bmp(const LogoArt& art) {
    const std::vector<std::uint8_t> pixels = encodeRle8(art.pixels, kLogoSize, kLogoSize);
    constexpr std::uint32_t kFileHeader = 14, kInfoHeader = 40, kPaletteBytes = 256 * 4;
    constexpr std::uint32_t kPixelOffset = kFileHeader + kInfoHeader + kPaletteBytes;

    std::vector<std::uint8_t> out;
    out.insert(out.end(), {'B', 'M'});
    putLe(out, kPixelOffset + static_cast<std::uint32_t>(pixels.size()), 4);
    putLe(out, 0, 4);  // reserved
    putLe(out, kPixelOffset, 4);

    putLe(out, kInfoHeader, 4);
    putLe(out, kLogoSize, 4);
    putLe(out, kLogoSize, 4);  // positive: bottom-up, the only order RLE8 allows
    putLe(out, 1, 2);          // planes
    putLe(out, 8, 2);          // bits per pixel
    putLe(out, kBiRle8, 4);
    putLe(out, static_cast<std::uint32_t>(pixels.size()), 4);
    putLe(out, kPixelsPerMetre, 4);
    putLe(out, kPixelsPerMetre, 4);
    putLe(out, 256, 4);  // colours used
    putLe(out, 0, 4);    // all colours important

    for (const PaletteEntry& entry : art.palette) out.insert(out.end(), {entry.blue, entry.green, entry.red, 0});
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

}  // namespace lumen::logo
