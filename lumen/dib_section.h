// A 32 bits-per-pixel, bottom-up device-independent bitmap that a bitmap is copied into.
#pragma once

#include <QImage>
#include <cstdint>
#include <memory>
#include <optional>

namespace lumen {

class DibSection {
public:
    // A black width x height section; none when the size is not positive or too large.
    static std::optional<DibSection> create(int width, int height);

    // Copies the top-left width x height pixels of the bitmap, as a plain source copy; pixels
    // that the bitmap does not have stay black.
    void copyFrom(const QImage& bitmap);

    int width() const { return width_; }
    int height() const { return height_; }
    // Row i in memory, where the bottom row of the image comes first; pixels are 0x00RRGGBB.
    // 32-bit rows need no padding to their 4-byte alignment.
    const std::uint32_t* memoryRow(int i) const { return pixels_.get() + std::size_t(i) * width_; }

private:
    DibSection(int width, int height, std::unique_ptr<std::uint32_t[]> pixels)
        : width_(width), height_(height), pixels_(std::move(pixels)) {}

    int width_;
    int height_;
    std::unique_ptr<std::uint32_t[]> pixels_;
};

}  // namespace lumen
