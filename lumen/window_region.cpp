#include "lumen/window_region.h"

#include <algorithm>

#include "lumen/dib_section.h"
#include "lumen/region_data.h"
#include "lumen/system_colors.h"

namespace lumen {
namespace {

struct ChannelRange {
    std::uint32_t low, high;
    bool contains(std::uint32_t value) const { return value >= low && value <= high; }
};

struct KeyRange {
    ChannelRange red, green, blue;

    // Arguments are 0x00BBGGRR.
    KeyRange(std::uint32_t key, std::uint32_t tolerance)
        : red(channel(key, tolerance, 0)), green(channel(key, tolerance, 8)), blue(channel(key, tolerance, 16)) {}

    // A DIB pixel is 0x00RRGGBB.
    bool isTransparent(std::uint32_t pixel) const {
        return red.contains(pixel >> 16 & 0xFF) && green.contains(pixel >> 8 & 0xFF) && blue.contains(pixel & 0xFF);
    }

private:
    static ChannelRange channel(std::uint32_t key, std::uint32_t tolerance, int shift) {
        const std::uint32_t low = key >> shift & 0xFF;
        return {low, std::min<std::uint32_t>(low + (tolerance >> shift & 0xFF), 255)};
    }
};

// Collects run rectangles and turns every full batch into a region joined into the result.
class RegionAssembler {
public:
    bool valid() const { return buffer_.valid(); }

    bool add(const RECT& rect) {
        if (!buffer_.add(rect)) return false;
        return buffer_.count() != kRectsPerRegion || flush();
    }

    // Also with an empty buffer, so that a bitmap without kept pixels gives an empty region.
    std::optional<QRegion> finish() {
        if (!flush()) return std::nullopt;
        return std::move(result_);
    }

private:
    bool flush() {
        std::optional<QRegion> part = extCreateRegion(buffer_.data(), buffer_.byteSize());
        if (!part) return false;
        result_ = result_ ? result_->united(*part) : std::move(*part);
        buffer_.reset();
        return true;
    }

    RegionBuffer buffer_;
    std::optional<QRegion> result_;
};

}  // namespace

std::optional<QRegion> BuildWindowRegion(const QImage& bitmap, std::int32_t color, std::int32_t tolerance,
                                         int width, int height) {
    if (bitmap.isNull()) return std::nullopt;
    std::optional<DibSection> dib = DibSection::create(width, height);
    if (!dib) return std::nullopt;
    dib->copyFrom(bitmap);

    RegionAssembler assembler;
    if (!assembler.valid()) return std::nullopt;
    const KeyRange key(colorToRgb(color), colorToRgb(tolerance));

    for (int y = 0; y < height; ++y) {
        // The top row of the image is the last row of the bottom-up DIB.
        const std::uint32_t* row = dib->memoryRow(height - 1 - y);
        int x = 0;
        while (x < width) {
            const int x0 = x;
            while (x < width && !key.isTransparent(row[x])) ++x;
            if (x > x0 && !assembler.add({x0, y, x, y + 1})) return std::nullopt;
            ++x;  // past the transparent pixel
        }
    }
    return assembler.finish();
}

}  // namespace lumen
