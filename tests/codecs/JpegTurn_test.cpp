/*
 * Turns generated JPEGs losslessly and checks the results on their DCT coefficients, where a right
 * turn leaves no rounding at all. MakeJpeg compresses a picture, TurnJpegLosslessly turns it,
 * ReadCoefficients reads source and result through libjpeg, and Expected tells which signed source
 * coefficient belongs at a given place of the result. The main test then compares the decoded
 * pixels with UprightPicture too, within a small tolerance. The remaining tests take sizes with
 * partial blocks, bytes that are no complete JPEG, and markers; an empty array stands for a turn
 * that was not made.
 */
#include "codecs/JpegTurn.h"
#include "codecs/Orientation.h"

#include <QImage>
#include <QTransform>

#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <random>
#include <turbojpeg.h>

namespace cartelio {
namespace {

// A JPEG of `w` x `h` with the given chroma subsampling, smooth fields with some grain.
QByteArray MakeJpeg(int w, int h, int subsampling, int quality = 95)
{
    // Seeding from the size gives the same picture on each run, so a failure can be repeated.
    std::mt19937 random(static_cast<unsigned>(w * 31 + h));
    std::vector<unsigned char> rgb(static_cast<std::size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned char* p = &rgb[(static_cast<std::size_t>(y) * w + x) * 3];
            // Red climbs across and green climbs down at different rates, so a result turned the
            // wrong way does not look like the right one. The random low bits put values into the
            // high frequencies, where a wrong sign could otherwise go unseen by comparing zero
            // with zero.
            p[0] = static_cast<unsigned char>((x * 4 + (random() & 15)) & 255);
            p[1] = static_cast<unsigned char>((y * 5 + (random() & 31)) & 255);
            p[2] = static_cast<unsigned char>(((x ^ y) * 3) & 255);
        }
    tjhandle handle = tjInitCompress();
    // Given a null pointer, TurboJPEG allocates the output itself, so it has to be released with
    // tjFree, after QByteArray has copied it. A failed compression leaves the result empty.
    unsigned char* out = nullptr;
    unsigned long size = 0;
    QByteArray jpeg;
    if (tjCompress2(handle, rgb.data(), w, 0, h, TJPF_RGB, &out, &size, subsampling, quality, 0) == 0)
        jpeg = QByteArray(reinterpret_cast<const char*>(out), static_cast<qsizetype>(size));
    tjFree(out);
    tjDestroy(handle);
    return jpeg;
}

// The dequantised DCT coefficients of each component, block rows top to bottom, 64 values a
// block in natural order (row v, column u: index v * 8 + u).
struct Coefficients {
    struct Component {
        int blocksWide = 0, blocksHigh = 0;
        std::vector<int> values;
        int At(int bx, int by, int v, int u) const
        {
            // In a component 25 blocks wide, block (2, 1) at v = 1, u = 0 is value (1 * 25 + 2) *
            // 64 + 8 = 1736. The range is not checked here, so block counts have to be compared
            // before values are.
            return values[((static_cast<std::size_t>(by) * blocksWide + bx) * 64) + static_cast<std::size_t>(v * 8 + u)];
        }
    };
    std::vector<Component> components;
};

// The error handler gets libjpeg's pointer to `base` and casts it to ErrorJump, so `base` has to
// stay the first member.
struct ErrorJump {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

// Takes the coefficients as the file stores them, before any inverse transform, so no rounding
// comes between the file and the comparison. A fatal libjpeg error gives a result without
// components.
Coefficients ReadCoefficients(const QByteArray& jpeg)
{
    Coefficients result;
    jpeg_decompress_struct info;
    ErrorJump error;
    info.err = jpeg_std_error(&error.base);
    // libjpeg's own error_exit ends the process, and a replacement must not return to the library;
    // the jump leads back to the setjmp below.
    error.base.error_exit = [](j_common_ptr c) { std::longjmp(reinterpret_cast<ErrorJump*>(c->err)->jump, 1); };
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return {};
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(jpeg.constData()), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&info, TRUE);
    jvirt_barray_ptr* arrays = jpeg_read_coefficients(&info);
    for (int c = 0; c < info.num_components; ++c) {
        const jpeg_component_info& component = info.comp_info[c];
        Coefficients::Component out;
        out.blocksWide = static_cast<int>(component.width_in_blocks);
        out.blocksHigh = static_cast<int>(component.height_in_blocks);
        for (int by = 0; by < out.blocksHigh; ++by) {
            // One block row is asked for at a time, for reading only (FALSE). The values are
            // copied out at once, as the row's memory is libjpeg's and goes with the decompressor.
            JBLOCKARRAY row = info.mem->access_virt_barray(reinterpret_cast<j_common_ptr>(&info), arrays[c],
                                                           static_cast<JDIMENSION>(by), 1, FALSE);
            // libjpeg keeps both the block and the quantisation table in natural order, so one
            // index k serves both. The product compares true values, even where the turned file
            // holds its tables transposed.
            for (int bx = 0; bx < out.blocksWide; ++bx)
                for (int k = 0; k < 64; ++k)
                    out.values.push_back(row[0][bx][k] * component.quant_table->quantval[k]);
        }
        result.components.push_back(std::move(out));
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return result;
}

// The source coefficient that result block (bx, by), row v, column u must hold, and its sign.
int Expected(const Coefficients::Component& in, JpegTurn turn, int bx, int by, int v, int u)
{
    // Reversing an axis within a block negates the odd frequencies along it, as cos((2x + 1)uπ/16)
    // at 7 - x is (-1)^u times its value at x. The parity tested is that of the result's u or v,
    // after any swap of the axes.
    const int sign = [&] {
        switch (turn) {
        case JpegTurn::Mirror: return u % 2 ? -1 : 1;
        case JpegTurn::Half: return (u + v) % 2 ? -1 : 1;
        case JpegTurn::Clockwise: return u % 2 ? -1 : 1;
        case JpegTurn::Anticlockwise: return v % 2 ? -1 : 1;
        case JpegTurn::Transpose: return 1;
        case JpegTurn::Transverse: return (u + v) % 2 ? -1 : 1;
        case JpegTurn::FlipVertical: return v % 2 ? -1 : 1;
        }
        return 1;
    }();
    // The turns that swap the axes read the source at row u, column v. Clockwise on 25 x 19
    // blocks: result block (0, 0) comes from source block (0, 18), the bottom left one, and its
    // coefficient v = 0, u = 1 is the source's row 1, column 0, negated.
    switch (turn) {
    case JpegTurn::Mirror: return sign * in.At(in.blocksWide - 1 - bx, by, v, u);
    case JpegTurn::Half: return sign * in.At(in.blocksWide - 1 - bx, in.blocksHigh - 1 - by, v, u);
    case JpegTurn::Clockwise: return sign * in.At(by, in.blocksHigh - 1 - bx, u, v);
    case JpegTurn::Anticlockwise: return sign * in.At(in.blocksWide - 1 - by, bx, u, v);
    case JpegTurn::Transpose: return sign * in.At(by, bx, u, v);
    case JpegTurn::Transverse: return sign * in.At(in.blocksWide - 1 - by, in.blocksHigh - 1 - bx, u, v);
    case JpegTurn::FlipVertical: return sign * in.At(bx, in.blocksHigh - 1 - by, v, u);
    }
    return 0;
}

struct TurnCase {
    const char* name;
    JpegTurn turn;
    // True where width and height change places, so for the two diagonal reflections as well as
    // the quarter turns.
    bool quarter;
};

const TurnCase kTurns[] = {{"Clockwise", JpegTurn::Clockwise, true},
                           {"Half", JpegTurn::Half, false},
                           {"Anticlockwise", JpegTurn::Anticlockwise, true},
                           {"Mirror", JpegTurn::Mirror, false},
                           {"Transpose", JpegTurn::Transpose, true},
                           {"Transverse", JpegTurn::Transverse, true},
                           {"FlipVertical", JpegTurn::FlipVertical, false}};

struct SourceCase {
    const char* name;
    int subsampling;
    int width, height;
};

class LosslessTurn : public testing::TestWithParam<std::tuple<TurnCase, SourceCase>> {};

// Every coefficient of the result is a source coefficient moved and signed for the turn:
// nothing is quantised again. Decoders round their inverse transform row before column, so
// the pixels of the result and of the turned decoded source may differ by a step or two.
TEST_P(LosslessTurn, MovesTheSourceCoefficientsExactly)
{
    const auto& [turn, source] = GetParam();
    const QByteArray jpeg = MakeJpeg(source.width, source.height, source.subsampling);
    ASSERT_FALSE(jpeg.isEmpty());
    const QByteArray turned = TurnJpegLosslessly(jpeg, turn.turn);
    ASSERT_FALSE(turned.isEmpty());

    const Coefficients in = ReadCoefficients(jpeg);
    const Coefficients out = ReadCoefficients(turned);
    ASSERT_EQ(out.components.size(), in.components.size());
    for (std::size_t c = 0; c < in.components.size(); ++c) {
        const auto& a = in.components[c];
        const auto& b = out.components[c];
        // Both counts have to agree before the loops below: At would otherwise read a wrong block
        // or run past the values.
        ASSERT_EQ(b.blocksWide, turn.quarter ? a.blocksHigh : a.blocksWide);
        ASSERT_EQ(b.blocksHigh, turn.quarter ? a.blocksWide : a.blocksHigh);
        // Mismatches are counted and reported once a component: the 200 x 152 source alone has 25
        // * 19 * 64 = 30,400 luminance coefficients.
        int wrong = 0;
        for (int by = 0; by < b.blocksHigh; ++by)
            for (int bx = 0; bx < b.blocksWide; ++bx)
                for (int v = 0; v < 8; ++v)
                    for (int u = 0; u < 8; ++u)
                        wrong += b.At(bx, by, v, u) != Expected(a, turn.turn, bx, by, v, u);
        EXPECT_EQ(wrong, 0) << "component " << c;
    }

    const QImage picture = QImage::fromData(jpeg, "jpeg").convertToFormat(QImage::Format_RGB32);
    const QImage result = QImage::fromData(turned, "jpeg").convertToFormat(QImage::Format_RGB32);
    // The same change as the EXIF orientation that names it.
    int orientation = 1;
    // The orientation is the one UprightPicture corrects by this turn: 6 is set upright by a
    // clockwise quarter turn, 8 by an anticlockwise one.
    switch (turn.turn) {
    case JpegTurn::Clockwise: orientation = 6; break;
    case JpegTurn::Half: orientation = 3; break;
    case JpegTurn::Anticlockwise: orientation = 8; break;
    case JpegTurn::Mirror: orientation = 2; break;
    case JpegTurn::Transpose: orientation = 5; break;
    case JpegTurn::Transverse: orientation = 7; break;
    case JpegTurn::FlipVertical: orientation = 4; break;
    }
    const QImage expected = UprightPicture(picture, orientation);
    ASSERT_EQ(result.size(), expected.size());
    int largest = 0;
    for (int y = 0; y < result.height(); ++y)
        for (int x = 0; x < result.width(); ++x) {
            const QRgb p = result.pixel(x, y), q = expected.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q))});
        }
    EXPECT_LE(largest, 3);
}

// The sizes are whole numbers of MCUs both ways, so that each of the turns can be made without
// loss: 208 x 176 at 4:2:0 is 13 x 11 MCUs of 16 x 16, and 208 x 136 at 4:2:2 is 13 x 17 of 16 x
// 8.
INSTANTIATE_TEST_SUITE_P(
    TurnsAndSources, LosslessTurn,
    testing::Combine(testing::ValuesIn(kTurns),
                     // Sizes over several slabs of MCU rows both ways, and one within one slab.
                     testing::Values(SourceCase{"Chroma444", TJSAMP_444, 200, 152},
                                     SourceCase{"Chroma420", TJSAMP_420, 208, 176},
                                     SourceCase{"Chroma422", TJSAMP_422, 208, 136},
                                     SourceCase{"Grey", TJSAMP_GRAY, 72, 40},
                                     SourceCase{"OneSlab", TJSAMP_444, 64, 48})),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
    });

// A mirror needs whole MCUs across only: a partial MCU row at the bottom still turns exactly
// (through TurboJPEG's transform).
TEST(JpegTurn, AMirrorTakesPartialRowsAtTheBottom)
{
    // 47 rows make six block rows, the last with seven rows of picture. A mirror leaves that row
    // at the bottom, while the 64 columns are eight whole blocks.
    const QByteArray jpeg = MakeJpeg(64, 47, TJSAMP_444);
    const QByteArray turned = TurnJpegLosslessly(jpeg, JpegTurn::Mirror);
    ASSERT_FALSE(turned.isEmpty());
    const Coefficients in = ReadCoefficients(jpeg);
    const Coefficients out = ReadCoefficients(turned);
    ASSERT_EQ(out.components.size(), 3u);
    for (std::size_t c = 0; c < 3; ++c) {
        const auto& a = in.components[c];
        const auto& b = out.components[c];
        ASSERT_EQ(b.blocksHigh, a.blocksHigh);
        int wrong = 0;
        for (int by = 0; by < b.blocksHigh; ++by)
            for (int bx = 0; bx < b.blocksWide; ++bx)
                for (int k = 0; k < 64; ++k)
                    wrong += b.At(bx, by, k / 8, k % 8) != Expected(a, JpegTurn::Mirror, bx, by, k / 8, k % 8);
        EXPECT_EQ(wrong, 0);
    }
}

TEST(JpegTurn, SizesThatCutEdgeBlocksAreLeftToTheDecodingWay)
{
    // 33 x 17 in 16 x 16 blocks: every turn moves a partial block to where it cannot be,
    // but the reflection across the main diagonal, which leaves the partial blocks at the
    // right and bottom edges.
    const QByteArray jpeg = MakeJpeg(33, 17, TJSAMP_420);
    ASSERT_FALSE(jpeg.isEmpty());
    // Both sides are booleans: the result must be empty for each turn but Transpose, and for
    // Transpose it must not be.
    for (const TurnCase& turn : kTurns)
        EXPECT_EQ(TurnJpegLosslessly(jpeg, turn.turn).isEmpty(), turn.turn != JpegTurn::Transpose) << turn.name;
}

TEST(JpegTurn, DamagedOrForeignBytesGiveNothing)
{
    const QByteArray jpeg = MakeJpeg(64, 48, TJSAMP_444);
    // Forty bytes end inside the headers, since a quantisation table alone has 64 entries; the
    // half file is cut further on.
    const QByteArray cases[] = {QByteArray(), QByteArray("not a picture"), jpeg.left(jpeg.size() / 2),
                                jpeg.left(40)};
    for (const QByteArray& bytes : cases)
        EXPECT_TRUE(TurnJpegLosslessly(bytes, JpegTurn::Half).isEmpty()) << bytes.size();
}

TEST(JpegTurn, CopiesNoMarkers)
{
    QByteArray jpeg = MakeJpeg(64, 48, TJSAMP_444);
    // A comment and an EXIF segment right after SOI.
    const QByteArray comment("\xFF\xFE\x00\x08hola!", 10);
    // Each length field counts itself but not the marker: 0x0A is 2 + 8 bytes, 12 with the marker.
    // The literal is in two parts because the E of Exif would be read as another hex digit of
    // \x0A. The sizes are given since the bytes hold NULs.
    const QByteArray exif("\xFF\xE1\x00\x0A" "Exif\x00\x00\x01\x02", 12);
    jpeg.insert(2, comment + exif);
    // The source with its added segments has to be a readable JPEG, or the checks below would say
    // nothing about markers.
    ASSERT_FALSE(QImage::fromData(jpeg, "jpeg").isNull());
    const QByteArray turned = TurnJpegLosslessly(jpeg, JpegTurn::Clockwise);
    ASSERT_FALSE(turned.isEmpty());
    EXPECT_FALSE(turned.contains("hola!"));
    EXPECT_FALSE(turned.contains("Exif"));
}

} // namespace
} // namespace cartelio
