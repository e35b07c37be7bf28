/*
 * Writes pictures in five formats and reads them back, mostly with a decoder other than the
 * codec's own reader: Qt's image reader, or giflib for GIF. Lossless formats must return the same
 * pixels, while JPEG and a GIF of many colours are held to a mean difference per channel. The
 * reading tests use sample files for transparency and for the distinction between a missing file
 * and an undecodable one. The failure tests make sure that a refused write leaves the folder as it
 * was. Comparisons assert equal sizes first, because the difference helper walks both images by
 * the size of the first.
 */
#include "codecs/PictureCodec.h"

#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace cartelio {
namespace {

// CARTELIO_TEST_DATA must be a string literal supplied by the build, since it is joined to the
// slash at compile time.
QString Data(const char* name) { return QStringLiteral(CARTELIO_TEST_DATA "/") + QLatin1String(name); }

// A few flat colours: exact in every lossless format, GIF included.
QImage FlatColours(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    const QRgb colours[] = {qRgb(255, 0, 0), qRgb(0, 128, 0), qRgb(10, 20, 250), qRgb(255, 255, 255),
                            qRgb(1, 2, 3)};
    // Colours change in cells of 8 x 8. At 37 x 21 the cell sums run from 0 to 6, so all five
    // colours appear; a 5 x 5 picture lies in one cell and is plain red.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, colours[(x / 8 + y / 8) % 5]);
    return image;
}

// Smooth gradients with thousands of colours, like a photo.
QImage Photo(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    // Both sides must be at least 2, or the divisions by w - 1 and h - 1 fail. For sides up to 256
    // the red and green steps never repeat, so each pixel gets a colour of its own.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x * 255 / (w - 1), y * 255 / (h - 1), (x + y) * 127 / (w + h)));
    return image;
}

// Average absolute error per colour channel, on the 0 to 255 scale. An average lets a few pixels
// at sharp edges be far off, as JPEG makes them, while a shift of the whole picture still shows.
double MeanDifference(const QImage& a, const QImage& b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * a.width() * a.height());
}

// Decodes a GIF with giflib itself, not through our reader.
QImage DecodeGif(const QString& path)
{
    int error = 0;
    GifFileType* gif = DGifOpenFileName(QFile::encodeName(path).constData(), &error);
    // A null image stands for any failure here; the callers notice it through their size
    // assertion.
    if (!gif)
        return {};
    QImage image;
    if (DGifSlurp(gif) == GIF_OK && gif->ImageCount >= 1) {
        const SavedImage& frame = gif->SavedImages[0];
        // A frame's own colour map takes precedence over the one shared by the whole file.
        const ColorMapObject* map = frame.ImageDesc.ColorMap ? frame.ImageDesc.ColorMap : gif->SColorMap;
        image = QImage(frame.ImageDesc.Width, frame.ImageDesc.Height, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                // After DGifSlurp, RasterBits holds one palette index per pixel, row after row
                // without padding, so the frame width is the stride.
                const GifColorType c = map->Colors[frame.RasterBits[y * image.width() + x]];
                image.setPixel(x, y, qRgb(c.Red, c.Green, c.Blue));
            }
    }
    // Closing frees the frames and colour maps, so the pixels must already have been copied into
    // the image.
    DGifCloseFile(gif, &error);
    return image;
}

QImage DecodeWithQt(const QString& path, const char* format)
{
    QImageReader reader(path, format);
    // Qt may hand back another pixel format, depending on the file; comparing for equality needs
    // the same format as the source picture.
    QImage image = reader.read().convertToFormat(QImage::Format_RGB32);
    image.setColorSpace(QColorSpace());   // a PNG written says sRGB
    return image;
}

struct FormatCase {
    const char* name;
    PictureFormat format;
    const char* qtName;   // nullptr: decoded with giflib
    // Compared up to its terminating zero, so it can't hold a zero byte: the TIFF entry stops
    // before the zero that follows "II*".
    const char* magic;    // first bytes of the file
};

class WrittenFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(WrittenFormat, IsReadBackWithItsSizeAndPixels)
{
    const FormatCase& c = GetParam();
    QTemporaryDir dir;
    // The extension fits none of the formats, so the choice has to come from the format argument.
    const QString path = dir.filePath(QStringLiteral("page.out"));
    const QImage flat = FlatColours(37, 21);
    ASSERT_TRUE(WritePictureFile(flat, path, c.format));

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(8).startsWith(QByteArray(c.magic)));
    file.close();

    const QImage back = c.qtName ? DecodeWithQt(path, c.qtName) : DecodeGif(path);
    ASSERT_EQ(back.size(), flat.size());
    // JPEG is lossy even for flat colours, so it gets a tolerance; the other four must match
    // exactly.
    if (c.format == PictureFormat::Jpeg)
        EXPECT_LT(MeanDifference(back, flat), 1.5);
    else
        EXPECT_EQ(back, flat);
    // Only the picture itself is left in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("page.out")});
}

INSTANTIATE_TEST_SUITE_P(
    PictureCodec, WrittenFormat,
    ::testing::Values(FormatCase{"Png", PictureFormat::Png, "png", "\x89PNG"},
                      FormatCase{"Jpeg", PictureFormat::Jpeg, "jpeg", "\xFF\xD8\xFF"},
                      FormatCase{"Gif", PictureFormat::Gif, nullptr, "GIF8"},
                      FormatCase{"Tiff", PictureFormat::Tiff, "tiff", "II*"},
                      FormatCase{"Bmp", PictureFormat::Bmp, "bmp", "BM"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PictureCodec, JpegOfAPhotoStaysCloseToThePage)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("photo.jpg"));
    const QImage photo = Photo(120, 80);
    ASSERT_TRUE(WritePictureFile(photo, path, PictureFormat::Jpeg));
    const QImage back = DecodeWithQt(path, "jpeg");
    ASSERT_EQ(back.size(), photo.size());
    EXPECT_LT(MeanDifference(back, photo), 1.5);
}

TEST(PictureCodec, GifOfAPhotoUsesAGoodPalette)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("photo.gif"));
    // All 30000 pixels differ in colour and a GIF palette holds 256, so the writer has to
    // approximate. The bound of 4 levels per channel is what fails when the palette is poorly
    // chosen.
    const QImage photo = Photo(200, 150);
    ASSERT_TRUE(WritePictureFile(photo, path, PictureFormat::Gif));
    const QImage back = DecodeGif(path);
    ASSERT_EQ(back.size(), photo.size());
    EXPECT_LT(MeanDifference(back, photo), 4.0);
}

TEST(PictureCodec, ReadsAtNaturalSizeWithTransparencyWhite)
{
    // Starts at a wrong value, so that Ok can only come from the reader having set it.
    PictureReadResult result = PictureReadResult::Missing;
    const QImage image = ReadPictureFile(Data("alpha.png"), &result);
    EXPECT_EQ(result, PictureReadResult::Ok);
    ASSERT_EQ(image.size(), QSize(6, 4));
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(5, 3), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(1, 0), qRgb(255, 255, 255));
    // Half-transparent blue over white.
    EXPECT_NEAR(qRed(image.pixel(2, 1)), 128, 2);
    // Blue is 255 in both the pixel and the white behind it, so blending can't change it. Red is a
    // mix of 0 and 255 and depends on rounding, hence the tolerance above.
    EXPECT_EQ(qBlue(image.pixel(2, 1)), 255);
}

TEST(PictureCodec, ReadsByContentWhateverTheExtension)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("really-a-png.jpg"));
    ASSERT_TRUE(WritePictureFile(FlatColours(5, 5), path, PictureFormat::Png));
    EXPECT_EQ(ReadPictureFile(path), FlatColours(5, 5));
}

struct BadFileCase {
    const char* name;
    QString path;
    PictureReadResult expected;
};

class BadPictureFile : public ::testing::TestWithParam<BadFileCase> {};

TEST_P(BadPictureFile, GivesNoPicture)
{
    // Starts at Ok for the same reason in reverse: a failure that forgets to report its result
    // would be caught.
    PictureReadResult result = PictureReadResult::Ok;
    EXPECT_TRUE(ReadPictureFile(GetParam().path, &result).isNull());
    EXPECT_EQ(result, GetParam().expected);
}

// An empty path counts as missing, like a file that isn't there; undecodable is kept for files
// that exist but yield no picture.
INSTANTIATE_TEST_SUITE_P(
    PictureCodec, BadPictureFile,
    ::testing::Values(BadFileCase{"Missing", Data("no-such-file.png"), PictureReadResult::Missing},
                      BadFileCase{"Empty", QString(), PictureReadResult::Missing},
                      BadFileCase{"NotAPicture", Data("not-a-picture.jpg"), PictureReadResult::Undecodable},
                      BadFileCase{"Truncated", Data("truncated.png"), PictureReadResult::Undecodable},
                      // 30000 x 30000 declared: refused from the header, nothing decoded.
                      BadFileCase{"TooLarge", Data("huge-header.png"), PictureReadResult::Undecodable}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PictureCodec, FailedWriteLeavesTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("old.gif"));
    {
        // The inner scope closes the file, so its contents are on disk before the writer is asked
        // to replace it.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old contents");
    }
    // Wider than a GIF can be.
    EXPECT_FALSE(WritePictureFile(QImage(70000, 1, QImage::Format_RGB32), path, PictureFormat::Gif));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("old contents"));
    // A temporary file left behind by the failed write would show up in this listing.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("old.gif")});

    EXPECT_FALSE(WritePictureFile(FlatColours(3, 3), dir.filePath(QStringLiteral("no/such/folder/x.png")),
                                  PictureFormat::Png));
}

TEST(PictureCodec, AllFiveFormatsAreAvailable) { EXPECT_TRUE(PictureCodecsAvailable()); }

} // namespace
} // namespace cartelio
