/*
 * Checks what ProbePicture reports about a picture and that it refuses data too small for the size
 * it declares. The tests build their bytes in memory with Encoded, Icon or MakeJpeg; several probe
 * the good bytes first, then alter them and probe again, so a refusal can be put down to the
 * alteration. JpegScanDataBytes is tested on its own, with hand-counted cases and with random data
 * counted whole and in pieces. The parameterised suites draw their cases from tables, and the last
 * test compares probing a file with probing the same bytes in memory.
 */
#include "codecs/PictureCodec.h"
#include "codecs/PictureProbe.h"

#include "support/CraftedJpeg.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QImage>
#include <QImageWriter>
#include <QtEndian>
#include <gtest/gtest.h>

#include <random>
#include <string>

namespace cartelio {
namespace {

using testing::JpegShape;
using testing::MakeJpeg;

QByteArray Encoded(const QImage& image, const char* format)
{
    // The GIF writer takes a path, so the picture goes through a temporary file. The bytes are
    // read out before `dir` removes the folder on return, and `file`, declared later, is closed
    // before that.
    if (QByteArray(format) == "gif") {   // Qt writes no GIF: the program's writer does
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("p.gif"));
        EXPECT_TRUE(WritePictureFile(image, path, PictureFormat::Gif));
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // A failed write is recorded but does not stop the caller, which then goes on with whatever
    // bytes there are.
    EXPECT_TRUE(writer.write(image)) << format;
    return bytes;
}

QImage Sample(int width, int height)
{
    // RGB32 has no alpha channel. The colours change with x and y, and at the sizes used here no
    // product passes 255: 39 * 5 is 195.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 5, y * 3, (x ^ y) & 255));
    return image;
}

QByteArray Le32(quint32 v)
{
    // The array must have its full length first, since qToLittleEndian writes straight into it. 40
    // becomes 28 00 00 00.
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}
QByteArray Le16(quint16 v)
{
    QByteArray b(2, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

// An icon whose directory says 16 x 16 and holds `picture`.
QByteArray Icon(const QByteArray& picture)
{
    // The lengths are passed because the literals contain zero bytes, which would otherwise end
    // them. The header takes 6 bytes and its one directory entry 16, so the picture starts at
    // offset 22, the value written just before it.
    return QByteArray("\0\0\1\0", 4) + Le16(1) + QByteArray("\x10\x10\0\0", 4) + Le16(1) + Le16(32) +
           Le32(static_cast<quint32>(picture.size())) + Le32(22) + picture;
}

struct KindCase {
    const char* name;
    // A plain function pointer, so the picture is encoded when its test runs and not while the
    // table is being built; the lambdas below convert to it because they capture nothing.
    QByteArray (*make)();
    ReadableFormat format;
    QSize size;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// KindCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

class ProbeOfAPicture : public ::testing::TestWithParam<KindCase> {};

TEST_P(ProbeOfAPicture, GivesItsKindSizeAndABudgetOfTwoRasters)
{
    const QByteArray bytes = GetParam().make();
    const std::optional<PictureProbe> probe = ProbePicture(bytes);
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->format, GetParam().format);
    EXPECT_EQ(probe->size, GetParam().size);
    // Widening the first factor makes the whole product 64-bit. 37 x 21 gives 777 pixels, so two
    // rasters of 4 bytes a pixel take 6216 bytes.
    const std::int64_t pixels = std::int64_t(GetParam().size.width()) * GetParam().size.height();
    // The two bounds leave room for a fixed allowance of up to 16 MiB and for JPEG coefficients,
    // without tying each format to an exact figure.
    EXPECT_GE(probe->budgetBytes, pixels * 8);
    EXPECT_LE(probe->budgetBytes, pixels * 8 + (std::int64_t(16) << 20) + probe->coefficientBytes);
    // What the probe says is what the reader gives.
    PictureReadResult result{};
    EXPECT_EQ(ReadPictureData(bytes, &result).size(), GetParam().size);
}

// The sides differ in all cases but the last, so swapped width and height would show. In the first
// icon case the directory says 16 x 16 while the PNG inside is 40 x 24, and the inner size is the
// one expected.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ProbeOfAPicture,
    ::testing::Values(
        KindCase{"Png", [] { return Encoded(Sample(37, 21), "png"); }, ReadableFormat::Png, {37, 21}},
        KindCase{"Jpeg", [] { return Encoded(Sample(37, 21), "jpeg"); }, ReadableFormat::Jpeg, {37, 21}},
        KindCase{"Gif", [] { return Encoded(Sample(37, 21), "gif"); }, ReadableFormat::Gif, {37, 21}},
        KindCase{"Bmp", [] { return Encoded(Sample(37, 21), "bmp"); }, ReadableFormat::Bmp, {37, 21}},
        KindCase{"Tiff", [] { return Encoded(Sample(37, 21), "tiff"); }, ReadableFormat::Tiff, {37, 21}},
        KindCase{"WebP", [] { return Encoded(Sample(37, 21), "webp"); }, ReadableFormat::WebP, {37, 21}},
        KindCase{"IcoOfAPngLargerThanItsDirectory", [] { return Icon(Encoded(Sample(40, 24), "png")); },
                 ReadableFormat::Ico, {40, 24}},
        KindCase{"IcoOfABitmap", [] { return Encoded(Sample(32, 32), "ico"); }, ReadableFormat::Ico, {32, 32}}),
    [](const auto& info) { return std::string(info.param.name); });

// The whole-image coefficients, per pixel, of a picture libjpeg reads in several scans.
struct CoefficientCase {
    const char* name;
    JpegShape shape;
    // True for progressive files and also for a baseline file with one scan per component, as the
    // ScanPerComponent case shows.
    bool multiScan;
    // Two bytes for each stored sample. At 4:2:0 a pixel has 1 + 1/4 + 1/4 samples, which makes 3
    // bytes; at 4:4:4 it has 3 samples and 6 bytes.
    double bytesPerPixel;
};
void PrintTo(const CoefficientCase& c, std::ostream* os) { *os << c.name; }

class JpegCoefficients : public ::testing::TestWithParam<CoefficientCase> {};

TEST_P(JpegCoefficients, CountInTheBudgetOfPicturesInSeveralScans)
{
    const CoefficientCase& c = GetParam();
    const std::optional<PictureProbe> probe = ProbePicture(MakeJpeg(c.shape));
    ASSERT_TRUE(probe);
    const double pixels = double(c.shape.width) * c.shape.height;
    EXPECT_EQ(probe->multiScan, c.multiScan);
    // The coefficients are reported for a single-scan picture too; only the budget leaves them
    // out. The sides, 128 and 64, are multiples of 16, so no padding blocks disturb the ratio.
    EXPECT_DOUBLE_EQ(double(probe->coefficientBytes) / pixels, c.bytesPerPixel);
    // For Progressive444 this is 8192 * 8 + 49152 + 16777216 = 16891904 bytes; for Baseline444 the
    // 49152 drops out.
    EXPECT_EQ(probe->budgetBytes, std::int64_t(pixels) * 8 + (c.multiScan ? probe->coefficientBytes : 0) +
                                      (std::int64_t(16) << 20));
}

INSTANTIATE_TEST_SUITE_P(
    Scans, JpegCoefficients,
    ::testing::Values(CoefficientCase{"Baseline444", {128, 64, 3, 1, 1, false}, false, 6},
                      CoefficientCase{"Progressive444", {128, 64, 3, 1, 1, true}, true, 6},
                      CoefficientCase{"Progressive420", {128, 64, 3, 2, 2, true}, true, 3},
                      CoefficientCase{"Progressive422", {128, 64, 3, 2, 1, true}, true, 4},
                      CoefficientCase{"ProgressiveGrey", {128, 64, 1, 1, 1, true}, true, 2},
                      CoefficientCase{"ScanPerComponent", {128, 64, 3, 1, 1, false, true}, true, 6},
                      CoefficientCase{"ProgressiveCmyk", {128, 64, 4, 1, 1, true}, true, 8}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PictureProbe, AJpegScanNeedsABitForEveryBlockItCovers)
{
    // 256 x 256 at 4:4:4 is 32 * 32 * 3 = 3072 blocks, which need at least 384 bytes at one bit
    // each.
    const QByteArray jpeg = MakeJpeg({256, 256, 3, 1, 1, false, false, 0});
    ASSERT_TRUE(ProbePicture(jpeg));
    // 4096 x 4096 at 4:4:4 is 786432 blocks: 96 KB of scan data at the least.
    EXPECT_LT(jpeg.size(), 96 * 1024);
    EXPECT_FALSE(ProbePicture(testing::WithDeclaredSize(jpeg, 4096, 4096)));
    // A larger declared size is not refused as such: 256 x 512 needs 6144 blocks, or 768 bytes,
    // and the existing data is enough for that.
    EXPECT_TRUE(ProbePicture(testing::WithDeclaredSize(jpeg, 256, 512)));
}

TEST(PictureProbe, ScansMayDecodeEachBlockOnlyABoundedNumberOfTimes)
{
    const QByteArray jpeg = MakeJpeg({1024, 1024, 1, 1, 1, true, false, 0, true});   // 16384 blocks
    ASSERT_TRUE(ProbePicture(jpeg));
    // One pass over all blocks is 16384 block decodes, so 20 passes make 327680 and 200 make
    // 3276800. The test places the limit between the two without fixing it.
    const std::optional<PictureProbe> twenty = ProbePicture(testing::WithScansRepeated(jpeg, 20));
    ASSERT_TRUE(twenty);
    EXPECT_EQ(twenty->size, QSize(1024, 1024));
    EXPECT_FALSE(ProbePicture(testing::WithScansRepeated(jpeg, 200)));
}

TEST(PictureProbe, ZlibDataCannotHoldMoreThan1032TimesItsSize)
{
    QByteArray png = Encoded(QImage(4000, 100, QImage::Format_Mono), "png");
    ASSERT_TRUE(ProbePicture(png));
    // Declared 4000 x 300000 1-bit rows: 150 MB of samples from a few hundred bytes.
    const int at = png.indexOf("IHDR") + 8;
    // Past "IHDR" come four bytes of width, so the offset of 8 lands on the height. A row is 500
    // bytes of samples and a filter byte; 300000 rows are 150300000 bytes, which at 1032 to 1 need
    // about 145640 bytes of zlib data. The original 100 rows are only 50100 bytes even before
    // compression.
    qToBigEndian<quint32>(300000, png.data() + at);
    EXPECT_FALSE(ProbePicture(png));
}

TEST(PictureProbe, AnUncompressedBitmapHoldsEveryRow)
{
    const QByteArray bmp = Encoded(Sample(40, 30), "bmp");
    ASSERT_TRUE(ProbePicture(bmp));
    // Removes exactly one row: 40 pixels of 3 bytes are 120, already a multiple of four, so a BMP
    // row has no padding here.
    EXPECT_FALSE(ProbePicture(bmp.left(bmp.size() - 40 * 3)));
}

TEST(PictureProbe, AnIconIsJudgedByItsOwnPicturesHeader)
{
    // Directory 16 x 16, inside it a PNG header of 20000 x 20000 with a few bytes of data.
    QByteArray png = Encoded(QImage(16, 16, QImage::Format_RGB32), "png");
    // Only the type is skipped this time, so `at` is the width and `at + 4` the height.
    const int at = png.indexOf("IHDR") + 4;
    qToBigEndian<quint32>(20000, png.data() + at);
    qToBigEndian<quint32>(20000, png.data() + at + 4);
    EXPECT_FALSE(ProbePicture(Icon(png)));
    // A bitmap icon whose header says 16000 x 16000 (and its mask).
    QByteArray bitmap = Le32(40) + Le32(16000) + Le32(32000) + Le16(1) + Le16(32) + QByteArray(24, '\0');
    // The header is 4 + 4 + 4 + 2 + 2 + 24 = 40 bytes, the size its first field gives. An icon's
    // bitmap height counts colour rows and mask rows together, hence 32000 for 16000 rows. Only
    // 4096 bytes follow, far from the 1024000000 that the colours alone would take.
    EXPECT_FALSE(ProbePicture(Icon(bitmap + QByteArray(4096, '\0'))));
}

TEST(PictureProbe, CutHeadersAndForeignBytesAreDamaged)
{
    const QByteArray jpeg = MakeJpeg({64, 64});
    // The cuts fall inside headers. A PNG's signature and IHDR chunk take 33 bytes, so 30 ends
    // within the chunk's CRC; a GIF's header and screen descriptor take 13, so 14 leaves a single
    // byte after them.
    for (const QByteArray& bytes : {QByteArray(), QByteArray("\xff\xd8\xff", 3), jpeg.left(200),
                                    Encoded(Sample(8, 8), "png").left(30), Encoded(Sample(8, 8), "gif").left(14),
                                    QByteArray("BM") + QByteArray(20, '\0'), QByteArray("GIF89a"),
                                    QByteArray("not a picture at all")})
        EXPECT_FALSE(ProbePicture(bytes)) << bytes.size();
}

TEST(PictureProbe, LeavesTheDeviceWhereItWas)
{
    // The two leading bytes are no part of the PNG, so the probe must count its offsets from the
    // device's current position and not from zero. It must also return to 2, so that a reader can
    // follow on the same device.
    QByteArray bytes = QByteArray("xx") + Encoded(Sample(9, 7), "png");
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    ASSERT_TRUE(buffer.seek(2));
    const std::optional<PictureProbe> probe = ProbePicture(buffer);
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->size, QSize(9, 7));
    EXPECT_EQ(buffer.pos(), 2);
}

TEST(PictureProbe, ALosslessTurnMayHoldTwoSetsOfCoefficientsAndTwoFiles)
{
    const QByteArray jpeg = MakeJpeg({128, 64, 3, 1, 1, false});
    const std::optional<PictureProbe> probe = ProbePicture(jpeg);
    ASSERT_TRUE(probe);
    // The coefficients count twice here although this file has a single scan: 2 * 49152 = 98304
    // bytes, plus both files and 16 MiB.
    EXPECT_EQ(LosslessTurnBudget(*probe, jpeg.size()),
              2 * jpeg.size() + 2 * (128 * 64 * 6) + (std::int64_t(16) << 20));
}

// A scan's data counted in memory: hand-counted cases.
struct ScanDataCase {
    const char* name;
    QByteArray bytes;
    // Where counting begins. In FromTheMiddle it is 2, just past a marker that would otherwise end
    // the count at once.
    std::int64_t start;
    std::int64_t counted;   // its bytes as the probe counts them
    std::int64_t at;        // where the count is left
};
void PrintTo(const ScanDataCase& c, std::ostream* os) { *os << c.name; }

class JpegScanData : public ::testing::TestWithParam<ScanDataCase> {};

TEST_P(JpegScanData, IsCountedUpToTheMarkerThatEndsIt)
{
    const ScanDataCase& c = GetParam();
    // Passed by reference: it goes in as the start and comes back as the place where counting
    // stopped, so it needs a copy of the constant case.
    std::int64_t at = c.start;
    EXPECT_EQ(JpegScanDataBytes(c.bytes.constData(), c.bytes.size(), at), c.counted);
    EXPECT_EQ(at, c.at);
}

// Takes unsigned char because a value such as 0xFF in braces would be a narrowing error where char
// is signed.
QByteArray Bytes(std::initializer_list<unsigned char> values)
{
    QByteArray bytes;
    for (const unsigned char v : values)
        bytes.append(static_cast<char>(v));
    return bytes;
}

// 3 MiB of data, a 0xFF 0x00 pair across the first MiB's end, cut off after a 0xFF.
QByteArray CutOffAfterAFill()
{
    QByteArray bytes(3 << 20, '\x11');
    // The pair takes the last byte of the first MiB and the first byte of the second. It counts
    // once and the final 0xFF not at all, so 3145728 bytes give a count of 3145726, and the
    // position is left on that 0xFF, at 3145727.
    bytes[(1 << 20) - 1] = '\xFF';
    bytes[1 << 20] = '\0';
    bytes[bytes.size() - 1] = '\xFF';
    return bytes;
}

// A stuffed pair is one data byte: 11, FF 00, 22 counts 3 and stops at offset 4. Restart markers
// D0 to D7 are passed over without counting. Of several fill bytes, the position is left on the
// last 0xFF, the one right before the marker code.
INSTANTIATE_TEST_SUITE_P(
    Cases, JpegScanData,
    ::testing::Values(
        ScanDataCase{"EndedByAMarker", Bytes({0x11, 0x22, 0x33, 0xFF, 0xD9}), 0, 3, 3},
        ScanDataCase{"AStuffedZeroCountsOnce", Bytes({0x11, 0xFF, 0x00, 0x22, 0xFF, 0xD9}), 0, 3, 4},
        ScanDataCase{"RestartsCountNothing", Bytes({0x11, 0xFF, 0xD3, 0x22, 0xFF, 0xD7, 0xFF, 0xC4}), 0, 2, 6},
        ScanDataCase{"FillBytesBeforeAMarker", Bytes({0x11, 0xFF, 0xFF, 0xFF, 0xD9}), 0, 1, 3},
        ScanDataCase{"FromTheMiddle", Bytes({0xFF, 0xDA, 0x11, 0x22, 0xFF, 0xD9}), 2, 2, 4},
        ScanDataCase{"ToTheEnd", Bytes({0x11, 0x22, 0xFF, 0x00}), 0, 3, 4},
        ScanDataCase{"CutOffAfterAFill", Bytes({0x11, 0x22, 0xFF}), 0, 2, 0},
        ScanDataCase{"PastTheEnd", Bytes({0x11}), 1, 0, 1},
        ScanDataCase{"CutOffAfterAFillInLargeData", CutOffAfterAFill(), 0, (3 << 20) - 2, (3 << 20) - 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Data of every kind of pair, ending as `end` says.
QByteArray ScanData(std::mt19937& random, int size, const QByteArray& end)
{
    static const unsigned char kBytes[] = {0x00, 0x11, 0xD0, 0xD7, 0xFF, 0xFF, 0xFF, 0x42};
    // What may follow a 0xFF: a stuffed zero, a restart or another fill byte. After a fill the
    // next byte comes from kBytes again, so a marker such as FF 42 can turn up before `end`. The
    // caller therefore compares two counts and expects no fixed number.
    static const unsigned char kAfterFill[] = {0x00, 0xD0, 0xD5, 0xD7, 0xFF};
    QByteArray bytes;
    while (bytes.size() < size) {
        const unsigned char b = kBytes[random() % sizeof kBytes];
        bytes.append(static_cast<char>(b));
        if (b == 0xFF)
            bytes.append(static_cast<char>(kAfterFill[random() % sizeof kAfterFill]));
    }
    return bytes + end;
}

TEST(JpegScanDataInPieces, IsCountedAsInOnePieceWhereverThePiecesEnd)
{
    // The fixed seed gives the same bytes on every run. The generator carries on from one ending
    // to the next, so each ending gets different data before it.
    std::mt19937 random(7);
    for (const QByteArray& end : {Bytes({0xFF, 0xD9, 0x11, 0xFF, 0x00}), Bytes({0x11}), Bytes({0xFF}), Bytes({0xFF, 0xFF})}) {
        const QByteArray bytes = ScanData(random, 600, end);
        for (const std::int64_t start : {0, 5}) {
            std::int64_t wholeAt = start;
            // The last argument is the piece size; the full length makes a single piece, the
            // reference for the rest.
            const std::int64_t whole = JpegScanDataBytes(bytes.constData(), bytes.size(), wholeAt, bytes.size());
            // With pieces of one byte, each 0xFF is parted from the byte after it; the larger
            // sizes move the cuts to other places.
            for (std::int64_t piece = 1; piece <= 17; ++piece) {
                std::int64_t at = start;
                EXPECT_EQ(JpegScanDataBytes(bytes.constData(), bytes.size(), at, piece), whole) << piece;
                EXPECT_EQ(at, wholeAt) << piece;
            }
        }
    }
}

TEST(PictureProbe, AJpegInMemoryIsProbedAsFromAFile)
{
    QTemporaryDir dir;
    for (const bool progressive : {false, true}) {
        const QByteArray jpeg = MakeJpeg({512, 256, 3, 1, 1, progressive});
        // The whole file, the file without its two-byte end marker, and half of it ending in a
        // lone 0xFF, where the scan stops in the middle of a pair.
        for (const QByteArray& bytes : {jpeg, jpeg.left(jpeg.size() - 2), jpeg.left(jpeg.size() / 2) + '\xFF'}) {
            QFile file(dir.filePath(QStringLiteral("p.jpg")));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(bytes);
            // Closing flushes the bytes, and the file must be closed before the same object can be
            // opened again for reading.
            file.close();
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const std::optional<PictureProbe> fromFile = ProbePicture(file);
            const std::optional<PictureProbe> inMemory = ProbePicture(bytes);
            // Both may refuse the bytes, but they must agree; the fields are compared only when
            // there are two probes to read.
            ASSERT_EQ(inMemory.has_value(), fromFile.has_value()) << progressive << bytes.size();
            if (inMemory) {
                EXPECT_EQ(inMemory->size, fromFile->size);
                EXPECT_EQ(inMemory->multiScan, fromFile->multiScan);
                EXPECT_EQ(inMemory->scanBlocks, fromFile->scanBlocks);
                EXPECT_EQ(inMemory->budgetBytes, fromFile->budgetBytes);
            }
        }
    }
}

} // namespace
} // namespace cartelio
