// BuildWindowRegion against bitmaps made here: the runs it finds, the key range, the batches.
#include <gtest/gtest.h>

#include <QImage>
#include <QRegion>
#include <functional>
#include <vector>

#include "lumen/window_region.h"

namespace lumen {
namespace {

constexpr QRgb kWhite = qRgb(255, 255, 255);
constexpr QRgb kBlue = qRgb(20, 60, 200);
// Keys are 0x00BBGGRR while QRgb holds red in the higher byte; white reads the same in both
// orders.
constexpr std::int32_t kKeyWhite = 0xFFFFFF;

QImage paint(int width, int height, const std::function<QRgb(int, int)>& colourAt) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixel(x, y, colourAt(x, y));
    return image;
}

std::vector<QRect> rectsOf(const QRegion& region) { return {region.begin(), region.end()}; }

// The region must hold exactly the pixels that the predicate keeps.
void expectCovers(const QRegion& region, int width, int height, const std::function<bool(int, int)>& kept) {
    // A failed ASSERT_EQ leaves only this helper, at the first wrong pixel; the calling test goes
    // on.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            ASSERT_EQ(region.contains(QPoint(x, y)), kept(x, y)) << "pixel " << x << "," << y;
    // The loop looks only inside width x height, so this catches a region that reaches beyond it.
    // An empty region has no extent to check.
    EXPECT_TRUE(region.boundingRect().isEmpty() || QRect(0, 0, width, height).contains(region.boundingRect()));
}

struct RunCase {
    const char* name;
    std::function<QRgb(int, int)> colourAt;
    std::function<bool(int, int)> kept;
    std::size_t runs;  // one rectangle per run while they fit in one batch
};

TEST(BuildWindowRegion, OneRectanglePerRunOfKeptPixels) {
    // The run counts follow from the patterns. In the first row of the alternating case the 80 odd
    // columns are each a run. The almost white border has one full-width run in row 0 and a single
    // pixel in each of the other 159 rows, 160 in all. The bars repeat every 40 pixels, so a row
    // of 160 has 4 runs.
    const std::vector<RunCase> cases{
        {"no white pixel", [](int, int) { return kBlue; }, [](int, int) { return true; }, 160},
        {"all white", [](int, int) { return kWhite; }, [](int, int) { return false; }, 0},
        {"alternating first row", [](int x, int y) { return y == 0 && x % 2 ? kBlue : kWhite; },
         [](int x, int y) { return y == 0 && x % 2; }, 80},
        {"almost white stays", [](int x, int y) { return x == 7 && y == 9 ? qRgb(254, 255, 255) : kWhite; },
         [](int x, int y) { return x == 7 && y == 9; }, 1},
        {"almost white border", [](int x, int y) { return x == 0 || y == 0 ? qRgb(255, 255, 254) : kWhite; },
         [](int x, int y) { return x == 0 || y == 0; }, 160},
        {"white bars", [](int x, int) { return x % 40 < 30 ? kBlue : kWhite; },
         [](int x, int) { return x % 40 < 30; }, 4 * 160},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QRegion> region = BuildWindowRegion(paint(160, 160, c.colourAt), kKeyWhite, 0, 160, 160);
        ASSERT_TRUE(region);
        expectCovers(*region, 160, 160, c.kept);
        const std::vector<QRect> rects = rectsOf(*region);
        // Coverage alone would also accept equal runs of neighbouring rows merged into one tall
        // rectangle. The exact count and the height of 1 rule that out.
        ASSERT_EQ(rects.size(), c.runs);
        for (const QRect& rect : rects) EXPECT_EQ(rect.height(), 1);
    }
}

TEST(BuildWindowRegion, RunsAreInRowOrderThenLeftToRight) {
    // Row 0 is blue at x 0 to 1 and 3 to 5, row 1 at x 4 to 5. As x, y, width and height these are
    // the three rectangles expected below.
    const QImage image = paint(6, 2, [](int x, int y) { return (y == 0 && x != 2) || (y == 1 && x >= 4) ? kBlue : kWhite; });
    const std::optional<QRegion> region = BuildWindowRegion(image, kKeyWhite, 0, 6, 2);
    ASSERT_TRUE(region);
    EXPECT_EQ(rectsOf(*region), (std::vector<QRect>{{0, 0, 2, 1}, {3, 0, 3, 1}, {4, 1, 2, 1}}));
}

struct KeyCase {
    const char* name;
    std::int32_t key;
    std::int32_t tolerance;
    QRgb pixel;
    bool transparent;
};

TEST(BuildWindowRegion, KeyRangePerChannel) {
    // A channel is transparent from the key's value up to key plus tolerance. With 250 and a
    // tolerance of 16 the sum 266 is held at 255, so 250 to 255 match while 249 and 5 do not. Key
    // 0x00000010 with tolerance 0x00200000 allows red 16 only, green 0 only and blue 0 to 32.
    const std::vector<KeyCase> cases{
        {"exact white", kKeyWhite, 0, kWhite, true},
        {"red one below white", kKeyWhite, 0, qRgb(254, 255, 255), false},
        {"blue one below white", kKeyWhite, 0, qRgb(255, 255, 254), false},
        {"tolerance lower bound", 0x00FAFAFA, 0x00101010, qRgb(250, 250, 250), true},
        {"below the lower bound", 0x00FAFAFA, 0x00101010, qRgb(249, 250, 250), false},
        {"upper bound clamps at 255", 0x00FAFAFA, 0x00101010, qRgb(255, 255, 255), true},
        {"no wrap to a small bound", 0x00FAFAFA, 0x00101010, qRgb(5, 5, 5), false},
        // 0x00BBGGRR: the key is pure red, the pixel must be pure red too.
        {"channel order of the key", 0x000000FF, 0, qRgb(255, 0, 0), true},
        {"channel order, blue is not red", 0x000000FF, 0, qRgb(0, 0, 255), false},
        {"tolerance per channel", 0x00000010, 0x00200000, qRgb(16, 0, 0x20), true},
        {"tolerance per channel, green outside", 0x00000010, 0x00200000, qRgb(16, 1, 0), false},
        // Negative values name system colours: COLOR_WINDOW is white, COLOR_BTNFACE 240 grey.
        {"system colour key", std::int32_t(0x80000005), 0, kWhite, true},
        {"system colour tolerance", 0, std::int32_t(0x8000000F), qRgb(240, 0, 240), true},
        {"system colour tolerance, outside", 0, std::int32_t(0x8000000F), qRgb(241, 0, 0), false},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QRegion> region =
            BuildWindowRegion(paint(3, 1, [&](int, int) { return c.pixel; }), c.key, c.tolerance, 3, 1);
        // A fully transparent image still yields a region, an empty one; no region at all means
        // failure.
        ASSERT_TRUE(region);
        EXPECT_EQ(region->isEmpty(), c.transparent);
    }
}

TEST(BuildWindowRegion, BatchesOfTwoThousandAreJoined) {
    struct Case {
        const char* name;
        int width, height;
    };
    // A checkerboard has width / 2 runs per row.
    for (const Case& c : {Case{"exactly one batch", 40, 100}, Case{"one over a batch", 40, 101},
                          Case{"many batches", 160, 160}, Case{"one wide batch", 4000, 1}}) {
        SCOPED_TRACE(c.name);
        // The widths are even, so each row keeps width / 2 single pixels whichever colour it
        // starts with. That makes 2000 runs for 40 x 100, 2020 for 40 x 101, 12800 for 160 x 160
        // and 2000 in the single row of 4000.
        auto kept = [](int x, int y) { return (x + y) % 2 == 0; };
        const QImage image = paint(c.width, c.height, [&](int x, int y) { return kept(x, y) ? kBlue : kWhite; });
        const std::optional<QRegion> region = BuildWindowRegion(image, kKeyWhite, 0, c.width, c.height);
        ASSERT_TRUE(region);
        // The number of rectangles is left open here, since uniting regions may regroup them; only
        // the covered pixels count.
        expectCovers(*region, c.width, c.height, kept);
    }
}

TEST(BuildWindowRegion, SizeDiffersFromTheBitmap) {
    const QImage white = paint(2, 2, [](int, int) { return kWhite; });
    // Pixels beyond the bitmap are black, so they are kept.
    std::optional<QRegion> region = BuildWindowRegion(white, kKeyWhite, 0, 4, 3);
    ASSERT_TRUE(region);
    expectCovers(*region, 4, 3, [](int x, int y) { return x >= 2 || y >= 2; });

    const QImage blue = paint(8, 8, [](int, int) { return kBlue; });
    // A size smaller than the bitmap crops it: the region ends at the requested 3 x 2, not at 8 x
    // 8.
    region = BuildWindowRegion(blue, kKeyWhite, 0, 3, 2);
    ASSERT_TRUE(region);
    EXPECT_EQ(region->boundingRect(), QRect(0, 0, 3, 2));
}

TEST(BuildWindowRegion, ReadsPaletteAndAlphaBitmaps) {
    QImage indexed(4, 1, QImage::Format_Indexed8);
    indexed.setColorTable({kWhite, kBlue});
    // For an indexed image setPixel takes a palette index, not a colour, so only x 1 becomes blue.
    for (int x = 0; x < 4; ++x) indexed.setPixel(x, 0, x == 1 ? 1 : 0);
    std::optional<QRegion> region = BuildWindowRegion(indexed, kKeyWhite, 0, 4, 1);
    ASSERT_TRUE(region);
    EXPECT_EQ(*region, QRegion(1, 0, 1, 1));

    // A plain copy ignores alpha: a fully transparent white pixel is still white.
    QImage alpha(2, 1, QImage::Format_ARGB32);
    // Blending this pixel over black would turn it black and keep it; read as plain white it is
    // cut away.
    alpha.setPixel(0, 0, qRgba(255, 255, 255, 0));
    alpha.setPixel(1, 0, qRgba(20, 60, 200, 255));
    region = BuildWindowRegion(alpha, kKeyWhite, 0, 2, 1);
    ASSERT_TRUE(region);
    EXPECT_EQ(*region, QRegion(1, 0, 1, 1));
}

TEST(BuildWindowRegion, NoRegionWithoutDrawingSurfaces) {
    const QImage blue = paint(4, 4, [](int, int) { return kBlue; });
    struct Case {
        const char* name;
        QImage bitmap;
        int width, height;
    };
    // Each side of the last case fits an int, but 65536 x 65536 is 2^32 pixels, more than a 32-bit
    // product can hold.
    for (const Case& c : {Case{"null bitmap", QImage(), 4, 4}, Case{"zero width", blue, 0, 4},
                          Case{"negative height", blue, 4, -4}, Case{"too large", blue, 1 << 16, 1 << 16}}) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(BuildWindowRegion(c.bitmap, kKeyWhite, 0, c.width, c.height));
    }
}

}  // namespace
}  // namespace lumen
