#include "lumen/region_data.h"

#include <QRect>
#include <climits>
#include <cstdlib>
#include <vector>

namespace lumen {
namespace {

RECT* rectsOf(RGNDATAHEADER* header) { return reinterpret_cast<RECT*>(header + 1); }
const RECT* rectsOf(const RGNDATAHEADER* header) { return reinterpret_cast<const RECT*>(header + 1); }

// Qt takes a rectangle list as it is only when it is y-x banded: sorted by top, then left;
// the rectangles of a band share top and bottom, do not touch, and bands do not overlap.
bool isBanded(const std::vector<QRect>& rects) {
    for (std::size_t i = 1; i < rects.size(); ++i) {
        const QRect& prev = rects[i - 1];
        const QRect& cur = rects[i];
        const bool sameBand = cur.top() == prev.top() && cur.bottom() == prev.bottom() && cur.left() > prev.right() + 1;
        const bool nextBand = cur.top() > prev.bottom();
        if (!sameBand && !nextBand) return false;
    }
    return true;
}

}  // namespace

RegionBuffer::RegionBuffer()
    : header_(static_cast<RGNDATAHEADER*>(std::malloc(sizeof(RGNDATAHEADER) + sizeof(RECT) * kGrowth))),
      capacity_(kGrowth) {
    if (!header_) return;
    header_->dwSize = sizeof(RGNDATAHEADER);
    header_->iType = RDH_RECTANGLES;
    header_->nRgnSize = 0;
    reset();
}

RegionBuffer::~RegionBuffer() { std::free(header_); }

void RegionBuffer::reset() {
    header_->nCount = 0;
    header_->rcBound = {INT_MAX, INT_MAX, 0, 0};
}

bool RegionBuffer::add(const RECT& rect) {
    if (header_->nCount == capacity_) {
        const std::uint32_t grown = capacity_ + kGrowth;
        void* moved = std::realloc(header_, sizeof(RGNDATAHEADER) + sizeof(RECT) * std::size_t(grown));
        if (!moved) return false;
        header_ = static_cast<RGNDATAHEADER*>(moved);
        capacity_ = grown;
    }
    rectsOf(header_)[header_->nCount] = rect;
    RECT& bound = header_->rcBound;
    if (rect.left < bound.left) bound.left = rect.left;
    if (rect.top < bound.top) bound.top = rect.top;
    if (rect.right > bound.right) bound.right = rect.right;
    if (rect.bottom > bound.bottom) bound.bottom = rect.bottom;
    ++header_->nCount;
    return true;
}

std::optional<QRegion> extCreateRegion(const RGNDATAHEADER* data, std::size_t byteSize) {
    if (!data || byteSize < sizeof(RGNDATAHEADER) || data->dwSize != sizeof(RGNDATAHEADER) ||
        data->iType != RDH_RECTANGLES || data->nCount > std::uint32_t(INT_MAX) ||
        data->nCount > (byteSize - sizeof(RGNDATAHEADER)) / sizeof(RECT))
        return std::nullopt;

    std::vector<QRect> rects;
    rects.reserve(data->nCount);
    const RECT* source = rectsOf(data);
    for (std::uint32_t i = 0; i < data->nCount; ++i) {
        const RECT& r = source[i];
        // Empty or inverted rectangles cover nothing; 64-bit arithmetic keeps extreme ones exact.
        if (r.right <= r.left || r.bottom <= r.top) continue;
        if (std::int64_t(r.right) - r.left > INT_MAX || std::int64_t(r.bottom) - r.top > INT_MAX) return std::nullopt;
        rects.emplace_back(r.left, r.top, r.right - r.left, r.bottom - r.top);
    }

    QRegion region;
    if (isBanded(rects)) {
        region.setRects(rects.data(), int(rects.size()));
    } else {
        for (const QRect& rect : rects) region += rect;
    }
    return region;
}

}  // namespace lumen
