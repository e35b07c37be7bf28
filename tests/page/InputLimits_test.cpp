// Hostile input: enormous declared pictures and very large text files are dealt with
// without using memory or reading in proportion to their size.
#include "page/PageObject.h"
#include "page/PictureFiles.h"
#include "page/TextFile.h"

#include "support/CraftedJpeg.h"
#include "support/Fakes.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <array>
#include <gtest/gtest.h>
#include <optional>

namespace cartelio {
namespace {

// A field of /proc/self/<file> in kB or bytes, e.g. ("io", "rchar"); nothing when absent.
std::optional<qint64> ProcField(const char* file, const QByteArray& field)
{
    QFile proc(QStringLiteral("/proc/self/") + QLatin1String(file));
    if (!proc.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The colon is part of the match, so a longer name that begins the same way is not taken.
    // "VmRSS:  5120 kB" gives 5120.
    for (const QByteArray& line : proc.readAll().split('\n'))
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').front().toLongLong();
    return std::nullopt;
}

// Bytes this process has read from files so far.
std::optional<qint64> BytesRead() { return ProcField("io", "rchar"); }

// Uses EXPECT because ASSERT macros cannot stand in a function that returns a value. The file is
// flushed and closed before the caller gets the path.
QString WriteFile(const QTemporaryDir& dir, const char* name, const QByteArray& bytes)
{
    const QString path = dir.filePath(QLatin1String(name));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_EQ(file.write(bytes), bytes.size());
    return path;
}

TEST(TextInputLimits, AHundredMegabyteFileIsRefusedAndReadFromItsStartOnly)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("huge.txt"));
    // 100 MiB of 64-byte lines.
    constexpr int kBlocks = 100 * 1024;
    // One block is 16 lines of 63 letters and a newline, a to p, which is 1024 bytes; 102400 of
    // them make 104857600 bytes.
    QByteArray block;
    for (int i = 0; i < 16; ++i)
        block += QByteArray(63, char('a' + i)) + '\n';
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        for (int i = 0; i < kBlocks; ++i)
            ASSERT_EQ(file.write(block), block.size());
    }
    ASSERT_EQ(QFileInfo(path).size(), qint64{kBlocks} * 1024);

    const std::optional<qint64> before = BytesRead();
    // With a limit of 100 the answer is 101, which tells more than 100 lines from exactly 100 and
    // lets counting stop there.
    EXPECT_EQ(CountFilledLines(path, 100), 101);
    const std::optional<qint64> afterCount = BytesRead();
    const QString text = ReadTextFile(path);
    const std::optional<qint64> afterRead = BytesRead();

    ASSERT_EQ(text.size(), kMaxTextUnits);
    // A line feed in the file comes back as a carriage return and a line feed, so the first line
    // takes 63 + 2 = 65 units and the second starts at 65.
    EXPECT_EQ(text.left(65), QString(63, QLatin1Char('a')) + QStringLiteral("\r\n"));
    EXPECT_EQ(text.mid(65, 63), QString(63, QLatin1Char('b')));
    if (!before || !afterCount || !afterRead)
        GTEST_SKIP() << "no /proc/self/io here to see how much was read";
    // 1 << 20 is 1 MiB, about a hundredth of the file, so a reader that went through it all would
    // fail.
    EXPECT_LT(*afterCount - *before, 1 << 20);
    EXPECT_LT(*afterRead - *afterCount, 1 << 20);

    // Counting every line streams the file: the count is exact.
    EXPECT_EQ(CountFilledLines(path), kBlocks * 16);
}

// ---- pictures that declare 30000 x 30000 pixels -----------------------------------------

quint32 Crc32(const QByteArray& bytes)
{
    // Built once, on the first call. Each entry is what eight single-bit steps of the reflected
    // CRC-32 polynomial make of one byte value; PNG uses this checksum.
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    quint32 c = 0xFFFFFFFFu;
    for (const char b : bytes)
        c = table[(c ^ static_cast<quint8>(b)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

QByteArray Be32(quint32 v)
{
    QByteArray b(4, '\0');
    qToBigEndian(v, b.data());
    return b;
}
QByteArray Le32(quint32 v)
{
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

QByteArray PngChunk(const char* type, const QByteArray& data)
{
    // The checksum covers the type and the data, while the length counts the data alone: an empty
    // IEND has length 0 but a checksum over its four letters.
    const QByteArray body = QByteArray(type) + data;
    return Be32(static_cast<quint32>(data.size())) + body + Be32(Crc32(body));
}

constexpr int kSide = 30000;

// A complete, valid 1-bit grey PNG of kSide x kSide black pixels: about 110 KB that
// decode to 900 million pixels.
QByteArray HugePng()
{
    // 1 + 30007 / 8 = 3751 bytes a row, so raw reaches 112530000 bytes. The test builds it before
    // it resets the peak.
    const QByteArray row(1 + (kSide + 7) / 8, '\0');   // filter byte 0, then the bits
    QByteArray raw;
    raw.reserve(row.size() * kSide);
    for (int y = 0; y < kSide; ++y)
        raw += row;
    const QByteArray zlib = qCompress(raw, 9).mid(4);   // qCompress puts the length first
    // After width and height come bit depth 1, then colour type, compression, filter and
    // interlace, all 0. The explicit length is needed because the literal holds zero bytes.
    const QByteArray header = Be32(kSide) + Be32(kSide) + QByteArray("\x01\x00\x00\x00\x00", 5);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", header) + PngChunk("IDAT", zlib) +
           PngChunk("IEND", {});
}

QByteArray HugeBmpHeader()
{
    QByteArray dib = Le32(40) + Le32(kSide) + Le32(kSide) + Le16(1) + Le16(1) + Le32(0) + Le32(0) + Le32(2835) +
                     Le32(2835) + Le32(2) + Le32(0);
    const QByteArray palette("\0\0\0\0\xff\xff\xff\0", 8);
    const quint32 offset = 14 + 40 + 8;
    // The header claims 62 + 3750 * 30000 = 112500062 bytes, while the returned file has 62 + 4096
    // = 4158.
    const quint32 size = offset + static_cast<quint32>(kSide / 8 * kSide);
    return QByteArray("BM") + Le32(size) + Le32(0) + Le32(offset) + dib + palette + QByteArray(4096, '\0');
}

QByteArray HugeGifHeader()
{
    return QByteArray("GIF89a") + Le16(kSide) + Le16(kSide) + QByteArray("\x80\x00\x00", 3) +
           QByteArray("\0\0\0\xff\xff\xff", 6) + QByteArray("\x2c", 1) + Le16(0) + Le16(0) + Le16(kSide) +
           Le16(kSide) + QByteArray("\x00\x02\x02\x4c\x01\x00\x3b", 7);
}

QByteArray HugeJpegHeader()
{
    QByteArray sof("\xff\xc0\x00\x0b\x08", 5);
    // 30000 is 0x7530, so each side is written as 0x75, 0x30, high byte first. The end marker
    // follows this segment directly, with no scan.
    sof += char(kSide >> 8);
    sof += char(kSide & 0xFF);
    sof += char(kSide >> 8);
    sof += char(kSide & 0xFF);
    sof += QByteArray("\x01\x01\x11\x00", 4);
    return QByteArray("\xff\xd8", 2) + sof + QByteArray("\xff\xd9", 2);
}

QByteArray HugeTiffHeader()
{
    struct Tag {
        quint16 id, type;
        quint32 count, value;
    };
    // Tags stand in ascending id order, as TIFF asks. The one strip claims all 30000 rows (278) in
    // 100 bytes (279) at offset 200 (273).
    const Tag tags[] = {{256, 4, 1, kSide}, {257, 4, 1, kSide}, {258, 3, 1, 1},   {259, 3, 1, 1},
                        {262, 3, 1, 1},     {273, 4, 1, 200},   {278, 4, 1, kSide}, {279, 4, 1, 100}};
    QByteArray bytes = QByteArray("II*\0", 4) + Le32(8) + Le16(std::size(tags));
    for (const Tag& t : tags)
        bytes += Le16(t.id) + Le16(t.type) + Le32(t.count) + (t.type == 3 ? Le16(t.value) + Le16(0) : Le32(t.value));
    bytes += Le32(0);
    // The bytes so far are 8 + 2 + 8 * 12 + 4 = 110, so 190 zeros bring the file to 300 and put
    // the declared strip inside it.
    bytes += QByteArray(200 + 100 - bytes.size(), '\0');
    return bytes;
}

// Files of a few hundred bytes that declare 15808 x 15808 pixels, within the pixel limit, and
// hold far too little data for them.
constexpr int kShortSide = 15808;

QByteArray ShortJpeg(const testing::JpegShape& shape)
{
    return testing::WithDeclaredSize(testing::MakeJpeg(shape), kShortSide, kShortSide);
}
QByteArray ShortProgressiveJpeg() { return ShortJpeg({16, 16, 3, 1, 1, true, false, 0}); }
QByteArray ShortMultiScanJpeg() { return ShortJpeg({16, 16, 3, 1, 1, false, true, 0}); }
QByteArray ShortCmykJpeg() { return ShortJpeg({16, 16, 4, 1, 1, false, false, 0}); }
QByteArray ShortBaselineJpeg() { return ShortJpeg({16, 16, 3, 2, 2, false, false, 0}); }

// A 1-bit PNG of 15808 x 15808 whose data inflates to a few rows.
QByteArray ShortPng()
{
    const QByteArray header = Be32(kShortSide) + Be32(kShortSide) + QByteArray("\x01\x00\x00\x00\x00", 5);
    // Four rows of 1977 bytes inflate to 7908 bytes, where the declared size needs 15808 * 1977 =
    // 31252416.
    const QByteArray zlib = qCompress(QByteArray(4 * (1 + kShortSide / 8), '\0'), 9).mid(4);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", header) + PngChunk("IDAT", zlib) +
           PngChunk("IEND", {});
}

// An icon whose directory says 256 x 256 and whose PNG is the complete 30000 x 30000 one.
QByteArray IconOfAHugePng()
{
    const QByteArray png = HugePng();
    // A zero in the width and height bytes means 256. The picture starts at 22, after the 6-byte
    // header and one 16-byte entry.
    return QByteArray("\0\0\1\0", 4) + Le16(1) + QByteArray("\0\0\0\0", 4) + Le16(1) + Le16(32) +
           Le32(static_cast<quint32>(png.size())) + Le32(22) + png;
}

// A progressive JPEG of 1024 x 1024 grey whose last scan is repeated to 5000 scans.
QByteArray ManyScansJpeg()
{
    return testing::WithScansRepeated(testing::MakeJpeg({1024, 1024, 1, 1, 1, true, false, 0, true}), 5000);
}

// Holds a function and not the bytes, so a picture is built only when its own test runs.
struct HugePictureCase {
    const char* name;
    QByteArray (*make)();
};
void PrintTo(const HugePictureCase& c, std::ostream* os) { *os << c.name; }

class HugePicture : public ::testing::TestWithParam<HugePictureCase> {};

TEST_P(HugePicture, IsRefusedWithTheReadErrorAndLittleMemory)
{
    QTemporaryDir dir;
    const QByteArray bytes = GetParam().make();
    ASSERT_LT(bytes.size(), 200 * 1024);
    const QString path = WriteFile(dir, "huge.pic", bytes);

    // Peak memory from here on (writing 5 resets the peak resident size).
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    const bool peakReset = clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1;
    // QFile buffers the write, so closing is what hands the 5 to the kernel, and it has to come
    // before the load being measured.
    clearRefs.close();
    // The baseline is taken once the input is built and the peak reset, so the later difference
    // belongs to the load.
    const std::optional<qint64> residentBefore = ProcField("status", "VmRSS");

    testing::FakeMessagePrompt messages;
    const QImage picture = LoadPictureBitmap(path, messages);
    const std::optional<qint64> peak = ProcField("status", "VmHWM");

    EXPECT_TRUE(picture.isNull());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text,
              QStringLiteral("[GraphicLoadImageFileToBitmap] [GdipLoadImagefromFile] read error on <") + path + '>');
    EXPECT_EQ(messages.shown[0].title, QString());
    if (!peakReset || !residentBefore || !peak)
        GTEST_SKIP() << "no peak memory figure here";
    // Both figures are in kB, so the bound is 64 MiB. One bit for each of 30000 x 30000 pixels is
    // 112500000 bytes, about 107 MiB, so holding such a picture in full would break it.
    EXPECT_LT(*peak - *residentBefore, 64 * 1024) << "kB";
}

// The last argument turns the case name into the test name suffix, so names must be unique and
// hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Formats, HugePicture,
                         ::testing::Values(HugePictureCase{"CompletePng", HugePng},
                                           HugePictureCase{"BmpHeader", HugeBmpHeader},
                                           HugePictureCase{"GifHeader", HugeGifHeader},
                                           HugePictureCase{"JpegHeader", HugeJpegHeader},
                                           HugePictureCase{"TiffHeader", HugeTiffHeader},
                                           HugePictureCase{"ShortProgressiveJpeg", ShortProgressiveJpeg},
                                           HugePictureCase{"ShortMultiScanJpeg", ShortMultiScanJpeg},
                                           HugePictureCase{"ShortCmykJpeg", ShortCmykJpeg},
                                           HugePictureCase{"ShortBaselineJpeg", ShortBaselineJpeg},
                                           HugePictureCase{"ShortPng", ShortPng},
                                           HugePictureCase{"IconOfAHugePng", IconOfAHugePng},
                                           HugePictureCase{"ManyScansJpeg", ManyScansJpeg}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace cartelio
