// The RGNDATA record of rectangles that the region builder fills, and the region made from it.
#pragma once

#include <QRegion>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace lumen {

struct RECT {
    std::int32_t left, top, right, bottom;
};

struct RGNDATAHEADER {
    std::uint32_t dwSize;
    std::uint32_t iType;
    std::uint32_t nCount;
    std::uint32_t nRgnSize;
    RECT rcBound;
};

static_assert(sizeof(RECT) == 16);
static_assert(sizeof(RGNDATAHEADER) == 32);

inline constexpr std::uint32_t RDH_RECTANGLES = 1;

// An RGNDATA block with room for a number of rectangles after its header. It grows by
// kGrowth rectangles at a time, as a reallocated block, and keeps rcBound around its contents.
class RegionBuffer {
public:
    static constexpr std::uint32_t kGrowth = 100;

    RegionBuffer();
    ~RegionBuffer();
    RegionBuffer(const RegionBuffer&) = delete;
    RegionBuffer& operator=(const RegionBuffer&) = delete;

    // False when the block could not be allocated.
    bool valid() const { return header_ != nullptr; }
    // False, leaving the buffer as it was, when the block could not grow.
    bool add(const RECT& rect);
    // Empties the buffer: no rectangles and an inverted bounding rectangle.
    void reset();

    std::uint32_t count() const { return header_->nCount; }
    std::uint32_t capacity() const { return capacity_; }
    std::size_t byteSize() const { return sizeof(RGNDATAHEADER) + sizeof(RECT) * std::size_t(capacity_); }
    const RGNDATAHEADER* data() const { return header_; }

private:
    RGNDATAHEADER* header_;
    std::uint32_t capacity_;
};

// The region of the rectangles of an RGNDATA block of byteSize bytes; none when the block is
// malformed (wrong header size or type, more rectangles than the block holds).
std::optional<QRegion> extCreateRegion(const RGNDATAHEADER* data, std::size_t byteSize);

}  // namespace lumen
