// The embedded resources: the logo as drawn by its generator, and the rekindle program.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "lumen/logo/bmp_rle8.h"
#include "lumen/logo/logo_art.h"
#include "lumen/resources.h"
#include "lumen/window_region.h"

namespace lumen {
namespace {

std::vector<std::uint8_t> readFile(const char* path) {
    std::ifstream file(path, std::ios::binary);
    // A file that cannot be opened fails the test here but still returns, as an empty vector.
    EXPECT_TRUE(file) << path;
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::vector<std::uint8_t> bytesOf(std::span<const std::uint8_t> span) { return {span.begin(), span.end()}; }

// Reads a little-endian number of up to 4 bytes, starting from its highest byte: 0x36, 0x04 gives
// 0x04, then 0x0436.
std::uint32_t le(const std::vector<std::uint8_t>& bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) value = value << 8 | bytes[at + i];
    return value;
}

TEST(Resources, FoundByTypeAndNameInAnyCase) {
    EXPECT_FALSE(findResource("LOGOMAIN", ResourceType::Bitmap).empty());
    // Equal pointers show that both spellings reach the same embedded bytes and that no copy is
    // made.
    EXPECT_EQ(findResource("logomain", ResourceType::Bitmap).data(), findResource("LogoMain", ResourceType::Bitmap).data());
    EXPECT_FALSE(findResource("qor", ResourceType::RcData).empty());
    EXPECT_TRUE(findResource("QOR", ResourceType::Bitmap).empty()) << "wrong type";
    EXPECT_TRUE(findResource("LOGOMAIN2", ResourceType::Bitmap).empty());
    EXPECT_TRUE(loadBitmap("nothing").isNull());
}

TEST(Resources, QorIsTheBuiltRekindleProgram) {
    const std::vector<std::uint8_t> program = readFile(REKINDLE_FILE);
    // An empty program would be found at the start of any library by the search below, so it must
    // be ruled out first.
    ASSERT_FALSE(program.empty());
    EXPECT_EQ(bytesOf(findResource(kRekindleResource, ResourceType::RcData)), program);

    // And the shipped library carries the same bytes.
    const std::vector<std::uint8_t> library = readFile(LUMEN_LIBRARY);
    EXPECT_NE(std::search(library.begin(), library.end(), program.begin(), program.end()), library.end());
}

TEST(Resources, LogoIsTheCheckedInRle8Bitmap) {
    const std::vector<std::uint8_t> bmp = bytesOf(findResource(kLogoResource, ResourceType::Bitmap));
    EXPECT_EQ(bmp, readFile(LUMEN_LOGO_BMP));
    // The headers take 14 + 40 bytes and the palette 256 entries of 4 bytes. The fixed offsets
    // read below lie within that size.
    ASSERT_GE(bmp.size(), 54u + 1024u);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    EXPECT_EQ(le(bmp, 2, 4), bmp.size());
    EXPECT_EQ(le(bmp, 18, 4), 160u) << "width";
    EXPECT_EQ(le(bmp, 22, 4), 160u) << "height, bottom-up";
    EXPECT_EQ(le(bmp, 28, 2), 8u) << "bits per pixel";
    EXPECT_EQ(le(bmp, 30, 4), 1u) << "BI_RLE8";
    EXPECT_EQ(le(bmp, 46, 4), 256u) << "palette entries";
    // Stored plainly, the pixels would take 160 bytes a row with no padding, as 160 is a multiple
    // of 4.
    EXPECT_LT(bmp.size(), 54u + 1024u + 160u * 160u) << "compressed";
}

TEST(Resources, GeneratorRebuildsTheLogo) {
    // The comparison is byte for byte, so drawLogo and writeRle8Bmp must give the same output on
    // each run.
    EXPECT_EQ(logo::writeRle8Bmp(logo::drawLogo()), readFile(LUMEN_LOGO_BMP))
        << "run lumen_make_logo lumen/logomain.bmp and check the result in";
}

TEST(Resources, LogoDecodesToTheDrawnArt) {
    const logo::LogoArt art = logo::drawLogo();
    // After the conversion pixel() reports full alpha, as qRgb does, so whole values can be
    // compared.
    const QImage decoded = loadBitmap(kLogoResource).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(decoded.size(), QSize(160, 160));
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 160; ++x) {
            const logo::PaletteEntry colour = art.palette[art.at(x, y)];
            ASSERT_EQ(decoded.pixel(x, y), qRgb(colour.red, colour.green, colour.blue)) << x << "," << y;
        }
}

TEST(Resources, LogoShapeIsCutOutOfTheSquare) {
    const logo::LogoArt art = logo::drawLogo();
    const std::optional<QRegion> region = BuildWindowRegion(loadBitmap(kLogoResource), 0xFFFFFF, 0, 160, 160);
    ASSERT_TRUE(region);
    int kept = 0;
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 160; ++x) {
            const bool opaque = art.at(x, y) != logo::kBackgroundIndex;
            // The key is exact white with no tolerance. This therefore also requires that the
            // background colour is pure white and that no drawn pixel is, or the shape would gain
            // or lose pixels.
            ASSERT_EQ(region->contains(QPoint(x, y)), opaque) << x << "," << y;
            kept += opaque;
        }
    // A shape, neither the whole square nor nothing.
    EXPECT_GT(kept, 160 * 160 / 3);
    // Between 8533 and 23040 of the 25600 pixels, both bounds excluded.
    EXPECT_LT(kept, 160 * 160 * 9 / 10);
}

TEST(Rle8, EscapesAndAbsoluteRuns) {
    // Rows are stored bottom first; a run of 3+ is encoded, shorter literals as runs of one,
    // longer literals in absolute mode padded to an even length.
    const std::vector<std::uint8_t> rows{
        7, 7, 7, 7, 1, 2, 3,  // top row
        5, 6, 9, 9, 9, 9, 9,
    };
    // The bottom row comes first: 5 and 6 as runs of one, five 9s, then 0, 0 to end the line. In
    // the top row four 7s are followed by 0, 3 for three literal bytes, with a 0 that pads them to
    // an even length. The closing 0, 1 ends the bitmap and takes the place of a line end.
    EXPECT_EQ(logo::encodeRle8(rows, 7, 2), (std::vector<std::uint8_t>{1, 5, 1, 6, 5, 9, 0, 0,  //
                                                                       4, 7, 0, 3, 1, 2, 3, 0, 0, 1}));
    std::vector<std::uint8_t> longRun(300, 4);
    // A run length is one byte, so 300 equal pixels are split into 255 and 45.
    EXPECT_EQ(logo::encodeRle8(longRun, 300, 1), (std::vector<std::uint8_t>{255, 4, 45, 4, 0, 1}));
}

}  // namespace
}  // namespace lumen
