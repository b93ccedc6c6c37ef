// The RGNDATA rectangle buffer and the region made from it.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "lumen/region_data.h"

namespace lumen {
namespace {

// Growth is tested with one rectangle more than the first block holds.
TEST(RegionBuffer, GrowsByAHundredAndKeepsTheBound) {
    RegionBuffer buffer;
    ASSERT_TRUE(buffer.valid());
    // 32 bytes of header and 100 rectangles of 16 bytes.
    EXPECT_EQ(buffer.byteSize(), 1632u);
    // This reference points into the block, which may move when it grows, so the header is fetched
    // anew after the loop.
    const RGNDATAHEADER& empty = *buffer.data();
    EXPECT_EQ(empty.dwSize, 32u);
    EXPECT_EQ(empty.iType, RDH_RECTANGLES);
    EXPECT_EQ(empty.nRgnSize, 0u);
    // With an inverted bound, taking the minimum and maximum with a first rectangle gives that
    // rectangle's own edges.
    EXPECT_EQ(empty.rcBound.left, INT_MAX);
    EXPECT_EQ(empty.rcBound.right, 0);

    // The last rectangle, i = 100, is {100, 200, 101, 201}; joined with the first at the origin it
    // gives the bound 0, 0, 101, 201.
    for (int i = 0; i < 101; ++i) ASSERT_TRUE(buffer.add({i, 2 * i, i + 1, 2 * i + 1}));
    EXPECT_EQ(buffer.count(), 101u);
    EXPECT_EQ(buffer.capacity(), 200u);
    EXPECT_EQ(buffer.byteSize(), 32u + 16u * 200u);
    const RECT& bound = buffer.data()->rcBound;
    EXPECT_EQ((std::vector<int>{bound.left, bound.top, bound.right, bound.bottom}), (std::vector<int>{0, 0, 101, 201}));

    // The rectangles survive the move of the block, in order after the header.
    const RECT* rects = reinterpret_cast<const RECT*>(buffer.data() + 1);
    EXPECT_EQ(rects[100].left, 100);
    EXPECT_EQ(rects[100].top, 200);

    buffer.reset();
    EXPECT_EQ(buffer.count(), 0u);
    EXPECT_EQ(buffer.data()->rcBound.top, INT_MAX);
    // Resetting keeps the grown block for reuse.
    EXPECT_EQ(buffer.capacity(), 200u);
}

// An RGNDATA block built by hand, header then rectangles.
std::vector<std::uint8_t> block(std::uint32_t dwSize, std::uint32_t iType, const std::vector<RECT>& rects,
                                std::uint32_t claimedCount) {
    // The count is given apart from the rectangles so that a header can claim more than the block
    // holds. The zero bound and region size do not stop a block from being accepted.
    RGNDATAHEADER header{dwSize, iType, claimedCount, 0, {0, 0, 0, 0}};
    std::vector<std::uint8_t> bytes(sizeof header + sizeof(RECT) * rects.size());
    std::memcpy(bytes.data(), &header, sizeof header);
    if (!rects.empty()) std::memcpy(bytes.data() + sizeof header, rects.data(), sizeof(RECT) * rects.size());
    return bytes;
}

std::optional<QRegion> regionOf(const std::vector<std::uint8_t>& bytes) {
    // Copied into storage aligned for the header.
    std::vector<RGNDATAHEADER> aligned(bytes.size() / sizeof(RGNDATAHEADER) + 1);
    std::memcpy(aligned.data(), bytes.data(), bytes.size());
    // The size passed is that of the original bytes, not of the rounded-up storage: 48 bytes are
    // copied into two headers, 64 bytes.
    return extCreateRegion(aligned.data(), bytes.size());
}

TEST(ExtCreateRegion, RefusesMalformedBlocks) {
    const std::vector<RECT> one{{0, 0, 2, 2}};
    EXPECT_TRUE(regionOf(block(32, RDH_RECTANGLES, one, 1)));
    EXPECT_FALSE(regionOf(block(40, RDH_RECTANGLES, one, 1))) << "header size";
    EXPECT_FALSE(regionOf(block(32, 2, one, 1))) << "type";
    // Two rectangles would need 64 bytes and the block has 48.
    EXPECT_FALSE(regionOf(block(32, RDH_RECTANGLES, one, 2))) << "more rectangles than bytes";
    EXPECT_FALSE(extCreateRegion(nullptr, 64));
    const RGNDATAHEADER header{32, RDH_RECTANGLES, 0, 0, {0, 0, 0, 0}};
    EXPECT_FALSE(extCreateRegion(&header, 16)) << "block shorter than its header";
}

TEST(ExtCreateRegion, UnitesRectanglesInAnyOrder) {
    // Overlapping and unsorted rectangles, and empty ones that cover nothing.
    const std::vector<RECT> rects{{4, 4, 8, 8}, {0, 0, 6, 6}, {2, 2, 2, 9}, {9, 9, 5, 5}};
    const std::optional<QRegion> region = regionOf(block(32, RDH_RECTANGLES, rects, 4));
    ASSERT_TRUE(region);
    const QRegion expected = QRegion(4, 4, 4, 4).united(QRegion(0, 0, 6, 6));
    // An empty difference means equal areas, however each region is divided into rectangles.
    EXPECT_TRUE(region->xored(expected).isEmpty());

    const std::optional<QRegion> none = regionOf(block(32, RDH_RECTANGLES, {}, 0));
    // No rectangles is a well-formed block and gives an empty region.
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->isEmpty());
}

}  // namespace
}  // namespace lumen
