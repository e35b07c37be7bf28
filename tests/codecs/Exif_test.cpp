/*
 * Checks the reading and patching of Exif blocks held in memory, with no picture file involved.
 * MakeExifBlock builds blocks from a short spec, and some tests then cut or overwrite them by
 * hand. ReadExif is judged by the facts it returns, PatchExifUpright by the bytes it leaves: a
 * patched block is compared with a freshly built one, so a stray change shows even where ReadExif
 * would not notice it.
 */
#include "codecs/Exif.h"

#include "support/ExifFixture.h"

#include <gtest/gtest.h>

namespace cartelio {
namespace {

using test::ExifSpec;
using test::MakeExifBlock;

struct ReadCase {
    const char* name;
    ExifSpec spec;
    int orientation;
    double xDpi, yDpi;   // 0: no resolution
};

class ExifRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ExifRead, GivesOrientationAndResolution)
{
    const ReadCase& c = GetParam();
    const ExifFacts facts = ReadExif(MakeExifBlock(c.spec));
    EXPECT_EQ(facts.orientation, c.orientation);
    // Fatal on a mismatch, so the lines below do not dereference an empty optional.
    ASSERT_EQ(facts.dotsPerInch.has_value(), c.xDpi > 0);
    if (c.xDpi > 0) {
        EXPECT_DOUBLE_EQ(facts.dotsPerInch->width(), c.xDpi);
        EXPECT_DOUBLE_EQ(facts.dotsPerInch->height(), c.yDpi);
    }
}

// A missing or out-of-range orientation (0 or 9 in the spec) is expected to read as 1. Unit 3
// counts per centimetre, so 100 becomes 100 * 2.54 = 254 dpi; unit 1 gives only a ratio, hence no
// resolution.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExifRead,
    ::testing::Values(ReadCase{"LittleEndian6", {6, false}, 6, 0, 0},
                      ReadCase{"BigEndian8", {8, true}, 8, 0, 0},
                      ReadCase{"NoTag", {0, false}, 1, 0, 0},
                      ReadCase{"OutOfRange", {9, false}, 1, 0, 0},
                      ReadCase{"Inches", {3, true, 300, 200}, 3, 300, 200},
                      ReadCase{"Centimetres", {1, false, 100, 100, 3}, 1, 254, 254},
                      ReadCase{"NoAbsoluteUnit", {1, false, 72, 72, 1}, 1, 0, 0},
                      ReadCase{"WithThumbnailAndDimensions", {5, false, 96, 96, 2, true, 40, 30}, 5, 96, 96}),
    [](const auto& info) { return std::string(info.param.name); });

// Cut anywhere, or with its offsets pointing outside, a block still reads without
// touching memory past its end (the sanitizer build checks that): orientation 1 at worst.
TEST(Exif, ATruncatedOrPointingOutsideBlockReadsWhatIsThere)
{
    const QByteArray whole = MakeExifBlock({6, false, 300, 300, 2, true, 40, 30});
    for (qsizetype size = 0; size < whole.size(); ++size) {
        const QByteArray cut = whole.left(size);   // a copy of exactly `size` bytes
        const ExifFacts facts = ReadExif(cut);
        EXPECT_TRUE(facts.orientation == 1 || facts.orientation == 6) << size;
    }
    QByteArray wild = whole;
    wild[4] = '\xF0';   // IFD0 far past the end
    EXPECT_EQ(ReadExif(wild).orientation, 1);
    // '+' is 43. The length is passed because the zero bytes would otherwise end the string.
    EXPECT_EQ(ReadExif(QByteArray("MM\0+\0\0\0\x08", 8)).orientation, 1);   // not 42
}

TEST(Exif, App1SegmentGivesItsBlock)
{
    const QByteArray block = MakeExifBlock({6});
    EXPECT_EQ(ExifBlockOfApp1(test::ExifApp1(block)), block);
    // XMP travels in APP1 segments too, so the signature must decide, not the marker.
    EXPECT_TRUE(ExifBlockOfApp1(QByteArray("http://ns.adobe.com/xap/1.0/\0x", 30)).isEmpty());
}

TEST(Exif, PatchSetsOrientationOneAndDropsTheThumbnail)
{
    for (bool big : {false, true}) {
        const QByteArray before = MakeExifBlock({6, big, 300, 200, 2, true, 40, 30});
        QByteArray block = before;
        ASSERT_TRUE(PatchExifUpright(block, false));
        ASSERT_EQ(block.size(), before.size());
        const ExifFacts facts = ReadExif(block);
        EXPECT_EQ(facts.orientation, 1);
        EXPECT_EQ(facts.dotsPerInch, QSizeF(300, 200));
        EXPECT_FALSE(block.contains(QByteArray(16, test::kThumbnailByte)));
        // IFD0's link to IFD1 is cut, and nothing before IFD1 changed but the orientation.
        const ExifSpec plain{1, big, 300, 200, 2, false, 40, 30};
        // Built without a thumbnail, this block ends before IFD1, so only that much of the patched
        // one is compared.
        const QByteArray expected = MakeExifBlock(plain);
        EXPECT_EQ(block.left(expected.size()), expected) << big;
    }
}

TEST(Exif, PatchForAQuarterTurnExchangesDimensionsAndResolutions)
{
    QByteArray block = MakeExifBlock({8, true, 300, 200, 2, false, 40, 30});
    ASSERT_TRUE(PatchExifUpright(block, true));
    EXPECT_EQ(block, MakeExifBlock({1, true, 200, 300, 2, false, 30, 40}));
}

TEST(Exif, PatchRefusesABlockItCannotRead)
{
    // The header is valid little-endian TIFF, but IFD0 is said to start at byte 255 of an 8-byte
    // block.
    QByteArray block("II*\0\xFF\0\0\0", 8);
    const QByteArray before = block;
    EXPECT_FALSE(PatchExifUpright(block, false));
    EXPECT_EQ(block, before);
}

} // namespace
} // namespace cartelio
