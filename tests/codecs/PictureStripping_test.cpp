// What a picture file keeps of itself when it is stored inside saved work.
#include "codecs/PictureCodec.h"
#include "codecs/PictureStripping.h"
#include "support/PrivateFiles.h"

#include <QBuffer>
#include <QColorSpace>

#include <gtest/gtest.h>

namespace cartelio {
namespace {

// The masks wrap each channel at 256, so larger pictures stay in range and neighbouring pixels
// still differ.
QImage Photo(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb((7 * x + y) & 255, (3 * y) & 255, (x * y) & 255));
    return image;
}

// A quality of -1 leaves the choice to Qt's default for the format.
QByteArray Encoded(const QImage& image, const char* format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

TEST(PictureStripping, PrivateDetailsGoAndThePixelsStay)
{
    const QImage photo = Photo(67, 41);
    QImage grey = Photo(33, 20).convertToFormat(QImage::Format_Grayscale8);
    QImage progressive = Photo(40, 24);
    const struct {
        const char* name;
        QByteArray file;
    } cases[] = {
        {"jpeg", testing::PrivateJpeg(photo)},
        {"grey jpeg", testing::PrivateJpeg(grey)},
        {"png", testing::PrivatePng(photo)},
        {"palette png", testing::PrivatePng(photo.convertToFormat(QImage::Format_Indexed8))},
        {"png with alpha", testing::PrivatePng(photo.convertToFormat(QImage::Format_ARGB32))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Must hold before the result is dereferenced below; an empty optional means the file was
        // not stripped.
        const std::optional<QByteArray> stripped = StrippedPicture(c.file);
        ASSERT_TRUE(stripped);
        for (const QByteArray& secret : testing::PrivateStrings())
            EXPECT_FALSE(stripped->contains(secret)) << secret.constData();
        const QImage before = ReadPictureData(c.file);
        // Two null images compare equal, so without this check a file that could not be read
        // before or after would pass.
        ASSERT_FALSE(before.isNull());
        // QImage's comparison covers size, format and pixels but not the resolution, which may be
        // lost in stripping.
        EXPECT_TRUE(ReadPictureData(*stripped) == before);
        EXPECT_LT(stripped->size(), c.file.size());
        // Stripping what is stripped changes nothing.
        EXPECT_EQ(StrippedPicture(*stripped), *stripped);
    }
}

TEST(PictureStripping, AJpegKeepsItsColourSegmentsAndNoThumbnail)
{
    const QByteArray file = testing::PrivateJpeg(Photo(30, 20));
    // A refusal becomes an empty array, so it shows as failed expectations and no empty optional
    // is dereferenced.
    const QByteArray stripped = StrippedPicture(file).value_or(QByteArray());
    // The identifier is 12 bytes with its zero, then chunk 1 of 1, then the 128 bytes of the
    // profile itself.
    EXPECT_TRUE(stripped.contains(QByteArray("ICC_PROFILE\0\x01\x01", 14) + QByteArray(128, '\x11')));
    // The literal is split because the "Ad" of "Adobe" would otherwise be read as more hex digits
    // of the escape.
    EXPECT_TRUE(stripped.contains(QByteArray("\xFF\xEE\x00\x0E" "Adobe", 9)));
    // JFIF's fields stay, its thumbnail size is zero and the thumbnail is gone.
    EXPECT_TRUE(stripped.contains(QByteArray("\xFF\xE0\x00\x10JFIF\0\x01\x02\x01\x00\x48\x00\x48\x00\x00", 18)));
    // The segment length of 16 expected above covers itself and 14 bytes of JFIF fields, leaving
    // nothing for a thumbnail.
    EXPECT_FALSE(stripped.contains(QByteArray(24, '\x7F')));
    EXPECT_TRUE(stripped.endsWith("\xFF\xD9"));
    EXPECT_EQ(stripped.count("\xFF\xD8"), 1);   // no second picture
    // Identical scan bytes show that the picture was not encoded anew.
    EXPECT_EQ(testing::FirstScanData(stripped), testing::FirstScanData(file));
}

TEST(PictureStripping, APngKeepsTheChunksItsPixelsNeed)
{
    QImage photo = Photo(20, 10);
    // Gives the writer a colour space to record, so that the colour chunks compared below are not
    // all absent.
    photo.setColorSpace(QColorSpace::SRgb);
    const QByteArray file = testing::PrivatePng(photo);
    const QByteArray stripped = StrippedPicture(file).value_or(QByteArray());
    for (const char* type : {"IHDR", "IDAT", "IEND"})
        EXPECT_TRUE(stripped.contains(type)) << type;
    // Which of these chunks the source has is left to its writer; whatever it has must stay, and
    // none may be added.
    for (const char* type : {"sRGB", "iCCP", "gAMA", "cHRM"})
        EXPECT_EQ(stripped.contains(type), file.contains(type)) << type;
    for (const char* type : {"tEXt", "zTXt", "iTXt", "eXIf", "tIME", "pHYs"})
        EXPECT_FALSE(stripped.contains(type)) << type;
    // These are the type and CRC of an empty IEND chunk; ending with them means nothing trails the
    // picture.
    EXPECT_TRUE(stripped.endsWith(QByteArray("IEND\xAE\x42\x60\x82", 8)));
}

// Files whose structure is not whole, and formats kept as rows, are not stripped.
TEST(PictureStripping, AnythingElseIsNotStripped)
{
    const QByteArray jpeg = Encoded(Photo(16, 16), "jpg");
    const QByteArray png = Encoded(Photo(16, 16), "png");
    // The cuts match the formats: a JPEG's end marker is 2 bytes and an IEND chunk 12. The
    // overlong JPEG segment gets length 65535 at offset 4, after the start marker and the first
    // segment's marker; the PNG gets 0x7F000000 in the length right after its 8-byte signature.
    // The GIF and BMP are refused for their format alone.
    const struct {
        const char* name;
        QByteArray file;
    } cases[] = {
        {"a jpeg without EOI", jpeg.left(jpeg.size() - 2)},
        {"a jpeg cut in its scan", jpeg.left(jpeg.size() / 2)},
        {"a jpeg cut in a segment", jpeg.left(10)},
        {"a segment longer than the file", jpeg.left(4) + QByteArray("\xFF\xFF", 2) + jpeg.mid(6)},
        {"a jpeg restart outside a scan", jpeg.left(2) + QByteArray("\xFF\xD0", 2) + jpeg.mid(2)},
        {"a png without IEND", png.left(png.size() - 12)},
        {"a png chunk longer than the file", png.left(8) + QByteArray("\x7F\0\0\0", 4) + png.mid(12)},
        {"gif", QByteArray("GIF89a\x01\0\x01\0\x80\0\0\0\0\0\xFF\xFF\xFF,\0\0\0\0\x01\0\x01\0\0\x02\x02D\x01\0;", 35)},
        {"bmp", Encoded(Photo(16, 16), "bmp")},
        {"nothing", QByteArray()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(StrippedPicture(c.file).has_value());
    }
}

} // namespace
} // namespace cartelio
