/*
 * Checks that a picture's resolution survives writing and reading, and what is reported when a
 * file holds none. The tests mark Picture with WithDotsPerInch or leave it as it is, write it with
 * WritePictureFile and look at the result through DotsPerInchOf. Where a file must lack a
 * resolution or carry it elsewhere, its bytes are loaded with Bytes, altered in place and stored
 * with Save before reading. The last test looks at the written PNG's chunks instead.
 */
#include "codecs/PictureCodec.h"

#include "support/ExifFixture.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace cartelio {
namespace {

QImage Picture()
{
    // The sides differ, so a quarter turn shows in the size.
    QImage image(40, 24, QImage::Format_RGB32);
    image.fill(qRgb(30, 160, 90));
    return image;
}

QByteArray Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void Save(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

struct RoundTrip {
    const char* name;
    PictureFormat format;
    const char* extension;
    // Dots per inch, across and down.
    QSizeF written;
    QSizeF read;   // what the file keeps
};

class ResolutionRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

// Every format that has a place for it gives back the resolution it was written with.
TEST_P(ResolutionRoundTrip, IsReadBackAsWritten)
{
    const RoundTrip& c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p") + QLatin1String(c.extension));
    const QImage picture = Picture();
    ASSERT_TRUE(WritePictureFile(WithDotsPerInch(picture, c.written), path, c.format));
    const QImage read = ReadPictureFile(path);
    ASSERT_FALSE(read.isNull());
    // PNG stores whole dots per metre: 300 dpi becomes 11811, which is 299.9994 dpi. An equal 300
    // therefore needs rounding on the way back.
    EXPECT_EQ(DotsPerInchOf(read), c.read);
}

// The uneven PNG case would fail if the two directions were exchanged. GIF is expected to come
// back as 96, whatever was asked for.
INSTANTIATE_TEST_SUITE_P(
    Formats, ResolutionRoundTrip,
    ::testing::Values(RoundTrip{"Png300", PictureFormat::Png, ".png", {300, 300}, {300, 300}},
                      RoundTrip{"PngUneven", PictureFormat::Png, ".png", {600, 150}, {600, 150}},
                      RoundTrip{"Jpeg300", PictureFormat::Jpeg, ".jpg", {300, 300}, {300, 300}},
                      RoundTrip{"Jpeg72", PictureFormat::Jpeg, ".jpg", {72, 72}, {72, 72}},
                      RoundTrip{"Tiff300", PictureFormat::Tiff, ".tif", {300, 300}, {300, 300}},
                      RoundTrip{"Bmp200", PictureFormat::Bmp, ".bmp", {200, 200}, {200, 200}},
                      RoundTrip{"GifHasNoPlace", PictureFormat::Gif, ".gif", {300, 300}, {96, 96}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PictureResolution, WithDotsPerInchCopiesNoPixels)
{
    const QImage picture = Picture();
    const QImage marked = WithDotsPerInch(picture, {300, 300});
    // Compares addresses, not contents, so a deep copy would fail. constBits is needed because
    // bits() would itself detach a shared image.
    EXPECT_EQ(marked.constBits(), picture.constBits());
    EXPECT_EQ(marked.dotsPerMeterX(), 11811);
    // The original must keep the default, which is taken from a new image and not written here as
    // a number.
    EXPECT_EQ(picture.dotsPerMeterX(), QImage(1, 1, QImage::Format_RGB32).dotsPerMeterX());
}

// A JPEG's EXIF resolution counts where its JFIF header gives none; a sideways photo's
// across and down resolutions are exchanged with its sides.
TEST(PictureResolution, JpegExifResolutionAndOrientation)
{
    QTemporaryDir dir;
    const QString plain = dir.filePath("plain.jpg");
    ASSERT_TRUE(WritePictureFile(Picture(), plain, PictureFormat::Jpeg));
    QByteArray file = Bytes(plain);
    // Without JFIF density: the header's unit byte set to "aspect only".
    const qsizetype jfif = file.indexOf(QByteArray("JFIF\0", 5));
    ASSERT_GT(jfif, 0);
    // Five bytes of "JFIF" with its zero and two of version come before the unit byte.
    file[jfif + 7] = 0;
    // Orientation 6 is a quarter turn. The file says 300 across and 150 down for a 40 x 24
    // picture, so the upright 24 x 40 one has 150 across and 300 down.
    file = test::WithJpegSegment(file, 0xE1, test::ExifApp1(test::MakeExifBlock({6, false, 300, 150})));
    Save(dir.filePath("exif.jpg"), file);
    const QImage read = ReadPictureFile(dir.filePath("exif.jpg"));
    ASSERT_EQ(read.size(), QSize(24, 40));
    EXPECT_EQ(DotsPerInchOf(read), QSizeF(150, 300));
}

TEST(PictureResolution, AFileWithoutOneIs96Dpi)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("plain.jpg");
    ASSERT_TRUE(WritePictureFile(Picture(), path, PictureFormat::Jpeg));
    QByteArray file = Bytes(path);
    // The same change as above but with no EXIF added, so neither place gives a resolution.
    file[file.indexOf(QByteArray("JFIF\0", 5)) + 7] = 0;
    Save(path, file);
    EXPECT_EQ(DotsPerInchOf(ReadPictureFile(path)), QSizeF(96, 96));
}

// Every PNG written says that its colours are sRGB, before its image data.
TEST(PictureResolution, PngWrittenCarriesAnSrgbChunk)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("p.png");
    ASSERT_TRUE(WritePictureFile(Picture(), path, PictureFormat::Png));
    const QByteArray file = Bytes(path);
    const qsizetype srgb = file.indexOf("sRGB");
    // indexOf gives -1 for a missing chunk, which would pass the order check below.
    ASSERT_GT(srgb, 0);
    EXPECT_LT(srgb, file.indexOf("IDAT"));
    // The byte after the chunk type is the rendering intent; 1 is relative colorimetric.
    EXPECT_EQ(file[srgb + 4], '\1');
}

} // namespace
} // namespace cartelio
