#include "codecs/JpegSlabs.h"

#include "codecs/ColourConversion.h"
#include "codecs/JpegReader.h"
#include "codecs/Orientation.h"
#include "codecs/PictureCodec.h"
#include "platform/OrderedWork.h"

#include "support/CraftedJpeg.h"
#include "support/Profiles.h"

#include <QBuffer>
#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace cartelio {
namespace {

using testing::JpegShape;
using testing::AdobeRgbProfile;
using testing::MakeJpeg;

// libjpeg's decoding of the whole file, as the reader gives it.
QImage Whole(const QByteArray& jpeg)
{
    const std::optional<PictureProbe> probe = ProbePicture(jpeg);
    if (!probe)
        return {};
    QBuffer buffer;
    buffer.setData(jpeg);
    buffer.open(QIODevice::ReadOnly);
    return ReadJpeg(buffer, *probe);
}

// The first row where two pictures of one size differ, or -1.
int FirstDifferentRow(const QImage& a, const QImage& b)
{
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if ((a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF) || qAlpha(b.pixel(x, y)) != 255)
                return y;
    return -1;
}

struct SlabCase {
    std::string name;
    JpegShape shape;
    std::size_t pieceBytes;
    bool guessMet = false;   // read as one slab, the decoding from the start meets the guessed one
};

void PrintTo(const SlabCase& c, std::ostream* out) { *out << c.name; }

// Pieces as large as the data: the file is read as one slab.
constexpr std::size_t kOneSlab = ~std::size_t(0);

class SlabDecoding : public ::testing::TestWithParam<SlabCase> {};

TEST_P(SlabDecoding, GivesLibjpegsPixelsOfTheWholeFile)
{
    const SlabCase& c = GetParam();
    const QByteArray jpeg = MakeJpeg(c.shape);
    ASSERT_FALSE(jpeg.isEmpty());
    const std::optional<PictureProbe> probe = ProbePicture(jpeg);
    ASSERT_TRUE(probe);
    const QImage whole = Whole(jpeg);
    ASSERT_EQ(whole.size(), QSize(c.shape.width, c.shape.height));
    SlabReading reading;
    const QImage slabs = ReadJpegInSlabs(jpeg, *probe, 1, {}, c.pieceBytes, &reading);
    ASSERT_EQ(slabs.size(), whole.size()) << "not decoded in slabs";
    EXPECT_EQ(slabs.format(), QImage::Format_RGB32);
    EXPECT_EQ(FirstDifferentRow(whole, slabs), -1);
    // The pipe needs a second core; read as one slab because the cores are few, it depends on them.
    if (c.pieceBytes == kOneSlab) {
        EXPECT_EQ(reading.guessMet, c.guessMet && UsableCores() >= 2);
    }
}

// Sizes that are not whole MCUs, every sampling libjpeg upsamples in its own way, slabs of a
// few rows (small pieces) and of many, restart intervals of one and of several rows, and those
// read as one slab (intervals that part rows, a picture too small for the cores).
INSTANTIATE_TEST_SUITE_P(
    SamplingsSizesAndRestarts, SlabDecoding,
    ::testing::Values(SlabCase{"s444", {203, 157, 3, 1, 1}, 97}, SlabCase{"s422", {203, 157, 3, 2, 1}, 97},
                      SlabCase{"s420", {203, 157, 3, 2, 2}, 97}, SlabCase{"s440", {203, 157, 3, 1, 2}, 97},
                      SlabCase{"grey", {203, 157, 1, 1, 1}, 61}, SlabCase{"grey22", {203, 157, 1, 2, 2}, 61},
                      SlabCase{"s420WholeMcus", {256, 192, 3, 2, 2}, 129},
                      SlabCase{"s420LongSlabs", {320, 480, 3, 2, 2}, 4096},
                      SlabCase{"s420Flat", {203, 157, 3, 2, 2, false, false, 0}, 23},
                      SlabCase{"s420Optimized", {203, 157, 3, 2, 2, false, false, 40, false, 0, 0, true}, 97},
                      SlabCase{"s420RestartEachRow", {203, 157, 3, 2, 2, false, false, 40, false, 1}, 97},
                      SlabCase{"s444RestartTwoRows", {203, 157, 3, 1, 1, false, false, 40, false, 2}, 97},
                      SlabCase{"s440RestartTwoRows", {203, 157, 3, 1, 2, false, false, 40, false, 2}, 97},
                      SlabCase{"greyRestartEachRow", {203, 157, 1, 1, 1, false, false, 40, false, 1}, 61},
                      SlabCase{"s420RestartInRow", {208, 160, 3, 2, 2, false, false, 40, false, 0, 13}, 97},
                      SlabCase{"s420RestartNotOnRows", {203, 157, 3, 2, 2, false, false, 40, false, 0, 7}, 97},
                      SlabCase{"s420OneSlab", {203, 157, 3, 2, 2}, 0},
                      // One slab whose blocks a second thread decodes, in many runs of MCUs, the
                      // last part of them a third one from a guessed place in the data.
                      SlabCase{"s444OneSlabManyRuns", {640, 640, 3, 1, 1}, kOneSlab, true},
                      SlabCase{"s422OneSlab", {203, 157, 3, 2, 1}, kOneSlab, true},
                      SlabCase{"s440OneSlab", {203, 157, 3, 1, 2}, kOneSlab, true},
                      SlabCase{"grey22OneSlab", {203, 157, 1, 2, 2}, kOneSlab, true},
                      SlabCase{"s420OneSlabOptimized", {320, 480, 3, 2, 2, false, false, 40, false, 0, 0, true}, kOneSlab, true},
                      // A picture of one colour: the guess falls into step with the wrong block
                      // of the MCU and is never met; intervals: libjpeg's own decoding.
                      SlabCase{"s420OneSlabFlat", {320, 480, 3, 2, 2, false, false, 0, true}, kOneSlab},
                      SlabCase{"s420OneSlabRestarts", {320, 480, 3, 2, 2, false, false, 40, false, 1}, kOneSlab}),
    [](const ::testing::TestParamInfo<SlabCase>& info) { return info.param.name; });

TEST(SlabDecoding, TakesOnlyWhatItDecodesExactly)
{
    struct Refused {
        const char* name;
        JpegShape shape;
    };
    for (const Refused& r : {Refused{"progressive", {203, 157, 3, 2, 2, true}},
                             Refused{"scan per component", {203, 157, 3, 2, 2, false, true}},
                             Refused{"CMYK", {203, 157, 4, 1, 1}}}) {
        SCOPED_TRACE(r.name);
        const QByteArray jpeg = MakeJpeg(r.shape);
        const std::optional<PictureProbe> probe = ProbePicture(jpeg);
        ASSERT_TRUE(probe);
        EXPECT_TRUE(ReadJpegInSlabs(jpeg, *probe, 1, {}, 97).isNull());
    }
}

// Each row converted as it is made and put in its upright place: the whole picture converted
// by lcms's transform, then made upright.
TEST(SlabDecoding, ConvertsAndTurnsUprightAsTheWholePictureIs)
{
    const QByteArray jpeg = MakeJpeg({203, 157, 3, 2, 2});
    const std::optional<PictureProbe> probe = ProbePicture(jpeg);
    ASSERT_TRUE(probe);
    const RowConversion convert = SrgbRowsOf(AdobeRgbProfile());
    ASSERT_TRUE(convert);
    QImage converted = Whole(jpeg);
    ASSERT_TRUE(ConvertProfileToSrgb(converted, AdobeRgbProfile()));
    for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE(orientation);
        const QImage upright = UprightPicture(converted, orientation);
        const QImage slabs = ReadJpegInSlabs(jpeg, *probe, orientation, convert, 97);
        ASSERT_EQ(slabs.size(), upright.size());
        EXPECT_EQ(FirstDifferentRow(upright, slabs), -1);
    }
}

// A file damaged in its data reads as libjpeg reads it whole, or gives the read error where
// libjpeg refuses it; the pictures are large enough that the reader cuts them into slabs.
TEST(SlabDecoding, ADamagedFileReadsAsTheWholeDecodingReadsIt)
{
    const QByteArray jpeg = MakeJpeg({1600, 1200, 3, 2, 2, false, false, 255});
    ASSERT_GT(jpeg.size(), 1 << 20);
    const std::optional<PictureProbe> probe = ProbePicture(jpeg);
    ASSERT_TRUE(probe);
    ASSERT_FALSE(ReadJpegInSlabs(jpeg, *probe, 1, {}).isNull());
    const qsizetype middle = jpeg.size() / 2;
    struct Damage {
        const char* name;
        QByteArray bytes;
    };
    QByteArray garbled = jpeg;
    for (qsizetype i = middle; i < middle + 64; ++i)
        garbled[i] = static_cast<char>(i * 37);
    QByteArray marker = jpeg;
    marker[middle] = static_cast<char>(0xFF);
    marker[middle + 1] = static_cast<char>(0xC4);
    QByteArray noTable = jpeg;
    noTable[noTable.indexOf("\xFF\xDB") + 1] = static_cast<char>(0xFE);   // the first quantisation table a comment
    // The frame's header again after the scan: libjpeg refuses it once the picture is read.
    const qsizetype frame = jpeg.indexOf("\xFF\xC0");
    const QByteArray frameAgain = jpeg.left(jpeg.size() - 2) + jpeg.mid(frame, 2 + 17) + "\xFF\xD9";
    for (const Damage& d : {Damage{"cut", jpeg.left(middle)}, Damage{"garbled", garbled},
                            Damage{"a frame after the scan", frameAgain},
                            Damage{"marker in the data", marker}, Damage{"a table missing", noTable}}) {
        SCOPED_TRACE(d.name);
        const QImage whole = Whole(d.bytes);
        PictureReadResult result = PictureReadResult::Ok;
        const QImage read = DecodePictureInProcess(d.bytes, &result);
        EXPECT_EQ(result, whole.isNull() ? PictureReadResult::Undecodable : PictureReadResult::Ok);
        ASSERT_EQ(read.size(), whole.size());
        EXPECT_EQ(FirstDifferentRow(whole, read), -1);
        // Read as one slab, it gives the same picture or leaves the file to the whole decoding.
        if (const std::optional<PictureProbe> damaged = ProbePicture(d.bytes)) {
            const QImage oneSlab = ReadJpegInSlabs(d.bytes, *damaged, 1, {}, kOneSlab);
            if (!oneSlab.isNull()) {
                ASSERT_EQ(oneSlab.size(), whole.size());
                EXPECT_EQ(FirstDifferentRow(whole, oneSlab), -1);
            }
        }
    }
}

} // namespace
} // namespace cartelio
