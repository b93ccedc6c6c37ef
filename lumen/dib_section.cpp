#include "lumen/dib_section.h"

#include <algorithm>
#include <climits>
#include <new>

namespace lumen {

std::optional<DibSection> DibSection::create(int width, int height) {
    // The bitmap's byte size must fit the 32-bit size field of its header.
    if (width <= 0 || height <= 0 || std::uint64_t(width) * std::uint64_t(height) * 4 > INT32_MAX)
        return std::nullopt;
    std::unique_ptr<std::uint32_t[]> pixels(new (std::nothrow) std::uint32_t[std::size_t(width) * height]());
    if (!pixels) return std::nullopt;
    return DibSection(width, height, std::move(pixels));
}

void DibSection::copyFrom(const QImage& bitmap) {
    const QImage source = bitmap.convertToFormat(QImage::Format_RGB32);
    const int columns = std::min(width_, source.width());
    const int rows = std::min(height_, source.height());
    for (int y = 0; y < rows; ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        std::uint32_t* to = pixels_.get() + std::size_t(height_ - 1 - y) * width_;
        for (int x = 0; x < columns; ++x) to[x] = from[x] & 0x00FFFFFFu;
    }
}

}  // namespace lumen
