/*
 * Pins down which picture contents ReadPictureFile accepts, going by the bytes and not the file
 * name. Small fixtures are made in memory, by Qt's writers, by the codec itself or by hand, then
 * saved under names that may mislead and read back. The allowed set must give Ok and the right
 * size; the refused set must give Undecodable although Qt itself can decode it. A last table hands
 * ReadableFormatOf bare signatures, some whole, some cut short and some nearly right.
 */
#include "codecs/PictureCodec.h"
#include "codecs/ReadableFormat.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <zlib.h>

#include <functional>

namespace cartelio {
namespace {

// At 6 by 4 red ends at 200 and green at 150, so no channel wraps past 255 and each pixel has its
// own colour.
QImage Colours(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x * 40, y * 50, 90));
    return image;
}

QByteArray Written(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // An EXPECT, since an ASSERT cannot be used in a function that returns a value; after a
    // failure the test goes on with whatever bytes there are.
    EXPECT_TRUE(QImageWriter(&buffer, format).write(image)) << format;
    return bytes;
}

// Builds one chunk as PNG and MNG lay it out: big-endian data length, four-letter type, data, then
// a CRC over type and data. The length counts the data alone, so empty data gives length 0 and a
// chunk of 12 bytes.
QByteArray Chunk(const char* type, const QByteArray& data)
{
    QByteArray chunk(4, '\0');
    qToBigEndian<quint32>(static_cast<quint32>(data.size()), chunk.data());
    const QByteArray body = QByteArray(type, 4) + data;
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(static_cast<quint32>(
                              crc32(0, reinterpret_cast<const Bytef*>(body.constData()), static_cast<uInt>(body.size()))),
                          crc.data());
    return chunk + body + crc;
}

// A one-frame MNG: its header, then a PNG's chunks, then its end.
QByteArray Mng(const QImage& image)
{
    // MHDR is seven 32-bit big-endian fields, 28 bytes in all; those not set below stay 0.
    QByteArray header(28, '\0');
    qToBigEndian<quint32>(static_cast<quint32>(image.width()), header.data());
    qToBigEndian<quint32>(static_cast<quint32>(image.height()), header.data() + 4);
    qToBigEndian<quint32>(1, header.data() + 8);   // ticks per second
    qToBigEndian<quint32>(1, header.data() + 24);  // simplicity profile
    // mid(8) drops the PNG signature, so that IHDR to IEND sit directly between MHDR and MEND.
    return QByteArray("\x8aMNG\r\n\x1a\n", 8) + Chunk("MHDR", header) + Written(image, "png").mid(8) +
           Chunk("MEND", {});
}

// An uncompressed truecolour TGA, rows top to bottom, with the footer of version 2.
QByteArray Tga(const QImage& image)
{
    QByteArray bytes(18, '\0');
    bytes[2] = 2;
    qToLittleEndian<quint16>(static_cast<quint16>(image.width()), bytes.data() + 12);
    qToLittleEndian<quint16>(static_cast<quint16>(image.height()), bytes.data() + 14);
    bytes[16] = 24;
    // This bit says that the first stored row is the top one, which matches the loop below;
    // without it the picture would be taken as upside down.
    bytes[17] = 0x20;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            bytes.append(static_cast<char>(qBlue(p))).append(static_cast<char>(qGreen(p))).append(static_cast<char>(qRed(p)));
        }
    // The footer is two zero 32-bit offsets and an 18-byte signature, 17 characters and the
    // literal's closing NUL. A 6 by 4 picture makes 18 + 72 + 26 = 116 bytes.
    return bytes + QByteArray(8, '\0') + QByteArray("TRUEVISION-XFILE.", 18);
}

// bytes is a function so that a fixture is encoded when its test runs, not while the parameter
// lists are being built.
struct FormatCase {
    const char* name;
    std::function<QByteArray()> bytes;
    const char* fileName;   // the name says nothing: the content decides
};

const QImage kPicture = Colours(6, 4);

class ReadableContentTest : public ::testing::TestWithParam<FormatCase> {
protected:
    QString Write(const FormatCase& c)
    {
        const QString path = dir.filePath(QLatin1String(c.fileName));
        // The destructor closes the file on return, so the bytes are written out before the caller
        // opens the path.
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes());
        return path;
    }
    QTemporaryDir dir;
};

class AllowedContentTest : public ReadableContentTest {};

TEST_P(AllowedContentTest, IsReadWhateverTheName)
{
    // Starts as the opposite of the expected result, so a read that leaves it untouched fails the
    // test.
    PictureReadResult result = PictureReadResult::Undecodable;
    const QImage read = ReadPictureFile(Write(GetParam()), &result);
    EXPECT_EQ(result, PictureReadResult::Ok);
    // The size is compared and not the pixels, since JPEG is lossy.
    EXPECT_EQ(read.size(), kPicture.size());
}

INSTANTIATE_TEST_SUITE_P(
    Formats, AllowedContentTest,
    ::testing::Values(FormatCase{"Png", [] { return Written(kPicture, "png"); }, "foto.jpg"},
                      FormatCase{"Jpeg", [] { return Written(kPicture, "jpeg"); }, "foto.png"},
                      FormatCase{"Bmp", [] { return Written(kPicture, "bmp"); }, "foto"},
                      FormatCase{"Tiff", [] { return Written(kPicture, "tiff"); }, "foto.gif"},
                      FormatCase{"Ico", [] { return Written(kPicture, "ico"); }, "foto.bmp"},
                      FormatCase{"WebP", [] { return Written(kPicture, "webp"); }, "foto.tif"},
                      FormatCase{"Gif",
                                 [] {
                                     // Qt has no GIF writer of its own, so this goes through
                                     // WritePictureFile; the bytes are read before gifDir removes
                                     // its folder.
                                     QTemporaryDir gifDir;
                                     const QString path = gifDir.filePath(QStringLiteral("a.gif"));
                                     EXPECT_TRUE(WritePictureFile(kPicture, path, PictureFormat::Gif));
                                     QFile file(path);
                                     file.open(QIODevice::ReadOnly);
                                     return file.readAll();
                                 },
                                 "foto.png"}),
    [](const ::testing::TestParamInfo<FormatCase>& info) { return info.param.name; });

class RefusedContentTest : public ReadableContentTest {};

// Each of these is a picture one of Qt's plugins decodes, chosen by its content or its
// name; none reaches a decoder.
TEST_P(RefusedContentTest, GetsTheReadErrorThoughQtCouldDecodeIt)
{
    const QString path = Write(GetParam());
    // Two readers are tried because a format may be found by content or by file suffix. Without
    // this check a missing Qt plugin or a broken fixture would let the refusal below pass for the
    // wrong reason.
    QImageReader byContent(path);
    byContent.setDecideFormatFromContent(true);
    ASSERT_TRUE(!byContent.read().isNull() || !QImageReader(path).read().isNull()) << "Qt reads the fixture";

    PictureReadResult result = PictureReadResult::Ok;
    EXPECT_TRUE(ReadPictureFile(path, &result).isNull());
    EXPECT_EQ(result, PictureReadResult::Undecodable);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, RefusedContentTest,
    ::testing::Values(FormatCase{"Mng", [] { return Mng(kPicture); }, "foto.png"},
                      FormatCase{"Tga", [] { return Tga(kPicture); }, "foto.tga"},
                      FormatCase{"Icns", [] { return Written(kPicture, "icns"); }, "foto.png"},
                      FormatCase{"Cursor",
                                 [] {
                                     QByteArray cursor = Written(kPicture, "ico");
                                     cursor[2] = 2;   // a cursor file, not an icon
                                     return cursor;
                                 },
                                 "foto.ico"},
                      FormatCase{"Wbmp", [] { return Written(kPicture, "wbmp"); }, "foto.bmp"},
                      FormatCase{"Xpm", [] { return Written(kPicture, "xpm"); }, "foto.jpg"},
                      FormatCase{"Xbm", [] { return Written(kPicture, "xbm"); }, "foto.xbm"},
                      FormatCase{"Pbm", [] { return Written(kPicture, "pbm"); }, "foto.gif"},
                      FormatCase{"Pgm", [] { return Written(kPicture, "pgm"); }, "foto.pgm"},
                      FormatCase{"Ppm", [] { return Written(kPicture, "ppm"); }, "foto.png"}),
    [](const ::testing::TestParamInfo<FormatCase>& info) { return info.param.name; });

TEST(ReadableFormatOf, TellsTheAllowedSignaturesAndNothingElse)
{
    struct Case {
        QByteArray head;
        std::optional<ReadableFormat> format;
    };
    // An explicit length keeps NUL bytes in a head; the BM entry has none, so it ends before its
    // NUL at three bytes. Several refused heads are near misses: 7 of PNG's 8 signature bytes,
    // RIFF with WAVE in place of WEBP, and RIFF cut at 11 bytes, just before the P.
    const Case cases[] = {
        {QByteArray("\x89PNG\r\n\x1a\n\0\0\0\x0d", 12), ReadableFormat::Png},
        {QByteArray("\x89PNG\r\n\x1a", 7), std::nullopt},
        {QByteArray("\x8aMNG\r\n\x1a\n", 8), std::nullopt},
        {QByteArray("\x8bJNG\r\n\x1a\n", 8), std::nullopt},
        {QByteArray("\xff\xd8\xff\xe0", 4), ReadableFormat::Jpeg},
        {QByteArray("\xff\xd8", 2), std::nullopt},
        {QByteArray("GIF87a"), ReadableFormat::Gif},
        {QByteArray("GIF89a\x01"), ReadableFormat::Gif},
        {QByteArray("GIF88a"), std::nullopt},
        {QByteArray("BM\x36\0"), ReadableFormat::Bmp},
        {QByteArray("II*\0\x08\0", 6), ReadableFormat::Tiff},
        {QByteArray("MM\0*\0\0", 6), ReadableFormat::Tiff},
        {QByteArray("II+\0", 4), std::nullopt},
        {QByteArray("\0\0\1\0\1\0", 6), ReadableFormat::Ico},
        {QByteArray("\0\0\2\0\1\0", 6), std::nullopt},
        {QByteArray("RIFF\x10\0\0\0WEBPVP8 ", 16), ReadableFormat::WebP},
        {QByteArray("RIFF\x10\0\0\0WAVEfmt ", 16), std::nullopt},
        {QByteArray("RIFF\x10\0\0\0WEB", 11), std::nullopt},
        {QByteArray("P6\n6 4\n255\n"), std::nullopt},
        {QByteArray("/* XPM */"), std::nullopt},
        {QByteArray(), std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<ReadableFormat> got = ReadableFormatOf(c.head);
        EXPECT_EQ(got, c.format) << c.head.toHex().constData();
    }
}

} // namespace
} // namespace cartelio
