/*
 * Checks that pictures stored sideways or mirrored are read upright, for the eight EXIF
 * orientations. The fixture draws a picture of coloured blocks, stores it as JPEG, TIFF, PNG or
 * WebP with an orientation tag, and reads it back through the codec. The result is compared with
 * ImageMagick's view of the same file, with a pixel-by-pixel definition written here, or with
 * both. The closing tests need no files: they check that an orientation and a turn fold into one
 * change, and which orientations exchange the sides.
 */
#include "codecs/Orientation.h"
#include "codecs/PictureCodec.h"

#include "support/ExifFixture.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace cartelio {
namespace {

// Flat 8 x 8 blocks of distinct colours: exact enough through JPEG to tell every turn.
QImage Blocks(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    // qRgb keeps the low 8 bits, so the six columns of a 48 pixel wide picture get the reds 20,
    // 80, 140, 200, 4 and 64. They wrap but stay distinct, which is what the turns are told apart
    // by.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb((x / 8) * 60 + 20, (y / 8) * 70 + 10, ((x / 8 + y / 8) % 2) * 200 + 20));
    return image;
}

// The upright picture of `stored` by the orientation's own definition, pixel by pixel.
QImage ExpectedUpright(const QImage& stored, int orientation)
{
    const int w = stored.width(), h = stored.height();
    // Orientations 5 to 8 involve a quarter turn or a transposition, so width and height change
    // places.
    const bool swaps = orientation >= 5;
    QImage out(swaps ? h : w, swaps ? w : h, QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            QPoint from;
            // Works backwards: from is the stored pixel that belongs at (x, y) of the upright
            // picture, so no output pixel is left unset. For orientation 6 and 48 x 32 stored, the
            // output is 32 x 48 and its corner (0, 0) comes from (0, 31), the bottom left of the
            // stored picture.
            switch (orientation) {
            case 2: from = {w - 1 - x, y}; break;
            case 3: from = {w - 1 - x, h - 1 - y}; break;
            case 4: from = {x, h - 1 - y}; break;
            case 5: from = {y, x}; break;
            case 6: from = {y, h - 1 - x}; break;
            case 7: from = {w - 1 - y, h - 1 - x}; break;
            case 8: from = {w - 1 - y, x}; break;
            default: from = {x, y}; break;
            }
            out.setPixel(x, y, stored.pixel(from));
        }
    return out;
}

int MaxDifference(const QImage& a, const QImage& b)
{
    // The worst channel of the worst pixel, so one misplaced block is enough to fail where an
    // average might hide it. The loops follow the size of a; callers compare sizes first.
    int most = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            most = std::max({most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                             std::abs(qBlue(p) - qBlue(q))});
        }
    return most;
}

QByteArray Encoded(const QImage& image, PictureFormat format, const QString& path)
{
    if (!WritePictureFile(image, path, format))
        return {};
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool Save(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// ImageMagick's upright picture of a file, as an independent reader sees it.
QImage MagickUpright(const QString& path, const QString& out)
{
    QProcess convert;
    // The PNG24 prefix forces plain 24-bit colour; otherwise ImageMagick may pick a palette or
    // grey PNG for a picture with few colours.
    convert.start(QStringLiteral("convert"), {path, QStringLiteral("-auto-orient"), QStringLiteral("PNG24:") + out});
    // Also covers a program that isn't installed: the process never starts and the wait returns
    // false.
    if (!convert.waitForFinished(30000) || convert.exitCode() != 0)
        return {};
    return QImage(out).convertToFormat(QImage::Format_RGB32);
}

// Indexed by the EXIF orientation number. These start at 1, so entry 0 is a filler.
const char* kMagickOrientation[] = {"", "TopLeft", "TopRight", "BottomRight", "BottomLeft",
                                    "LeftTop", "RightTop", "RightBottom", "LeftBottom"};

class Orientations : public ::testing::TestWithParam<int> {
protected:
    QTemporaryDir dir;
    // The sides differ, so a missing exchange of width and height already fails the size check.
    // Both are multiples of 16, so no JPEG block is cut at the edge.
    const QImage stored = Blocks(48, 32);
    QString Path(const char* name) const { return dir.filePath(QLatin1String(name)); }
};

TEST_P(Orientations, JpegReadsAsImageMagickShowsIt)
{
    const int o = GetParam();
    const QByteArray plain = Encoded(stored, PictureFormat::Jpeg, Path("plain.jpg"));
    ASSERT_FALSE(plain.isEmpty());
    // 0xE1 is the APP1 marker, the segment in which a JPEG carries its EXIF.
    ASSERT_TRUE(Save(Path("o.jpg"), test::WithJpegSegment(plain, 0xE1, test::ExifApp1(test::MakeExifBlock({o})))));
    const QImage magick = MagickUpright(Path("o.jpg"), Path("magick.png"));
    ASSERT_FALSE(magick.isNull());
    const QImage read = ReadPictureFile(Path("o.jpg"));
    ASSERT_EQ(read.size(), magick.size());
    // Two JPEG decoders may round differently, so a few levels are allowed; a wrong turn would
    // differ by far more. The second check compares with the definition above, independent of
    // ImageMagick.
    EXPECT_LE(MaxDifference(read, magick), 3);
    EXPECT_LE(MaxDifference(read, ExpectedUpright(stored, o)), 3);
}

TEST_P(Orientations, TiffReadsAsImageMagickShowsIt)
{
    const int o = GetParam();
    ASSERT_TRUE(stored.save(Path("plain.png")));
    QProcess convert;
    // ImageMagick writes the tag without moving pixels, so the reader faces a TIFF that the
    // codec's own writer did not make.
    convert.start(QStringLiteral("convert"), {Path("plain.png"), QStringLiteral("-orient"),
                                              QLatin1String(kMagickOrientation[o]), Path("o.tif")});
    ASSERT_TRUE(convert.waitForFinished(30000) && convert.exitCode() == 0);
    const QImage magick = MagickUpright(Path("o.tif"), Path("magick.png"));
    const QImage read = ReadPictureFile(Path("o.tif"));
    ASSERT_EQ(read.size(), magick.size());
    EXPECT_EQ(MaxDifference(read, magick), 0);
}

TEST_P(Orientations, PngExifReadsUpright)
{
    const int o = GetParam();
    const QByteArray plain = Encoded(stored, PictureFormat::Png, Path("plain.png"));
    ASSERT_TRUE(Save(Path("o.png"), test::WithPngChunk(plain, "eXIf", test::MakeExifBlock({o, true}))));
    const QImage read = ReadPictureFile(Path("o.png"));
    const QImage expected = ExpectedUpright(stored, o);
    ASSERT_EQ(read.size(), expected.size());
    EXPECT_EQ(MaxDifference(read, expected), 0);
}

// An extended WebP: VP8X (EXIF flag), the lossless image, then the EXIF chunk.
TEST_P(Orientations, WebPExifReadsUpright)
{
    const int o = GetParam();
    QByteArray simple;
    {
        QBuffer buffer(&simple);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "webp");
        writer.setQuality(100);   // lossless
        ASSERT_TRUE(writer.write(stored)) << writer.errorString().toStdString();
    }
    ASSERT_TRUE(simple.startsWith("RIFF") && simple.mid(8, 4) == "WEBP");
    // Drops the 12 bytes of "RIFF", size and "WEBP", and keeps the image chunk to be wrapped again
    // below.
    const QByteArray image = simple.mid(12);
    auto chunk = [](const QByteArray& type, QByteArray data) {
        QByteArray out = type + QByteArray(4, '\0');
        // The size is written before the padding: RIFF chunks are padded to an even length, but
        // their size field counts the data alone.
        qToLittleEndian(quint32(data.size()), out.data() + 4);
        if (data.size() % 2)
            data += '\0';
        return out + data;
    };
    QByteArray vp8x(10, '\0');
    vp8x[0] = 0x08;   // EXIF
    const int w = stored.width() - 1, h = stored.height() - 1;
    // VP8X stores each side minus one in three little-endian bytes, the width from byte 4 and the
    // height from byte 7. For 48 x 32 these are 47 and 31. The third bytes stay zero, which holds
    // for sides up to 65536.
    vp8x[4] = char(w & 0xFF), vp8x[5] = char(w >> 8), vp8x[7] = char(h & 0xFF), vp8x[8] = char(h >> 8);
    const QByteArray body = "WEBP" + chunk("VP8X", vp8x) + image + chunk("EXIF", test::MakeExifBlock({o}));
    QByteArray file = "RIFF" + QByteArray(4, '\0') + body;
    // The RIFF size leaves out the first 8 bytes, the tag and the size field itself, so it is the
    // length of the body from "WEBP" on.
    qToLittleEndian(quint32(body.size()), file.data() + 4);
    ASSERT_TRUE(Save(Path("o.webp"), file));
    const QImage read = ReadPictureFile(Path("o.webp"));
    const QImage expected = ExpectedUpright(stored, o);
    ASSERT_EQ(read.size(), expected.size());
    EXPECT_LE(MaxDifference(read, expected), 1);
}

// The end of Range is exclusive, so this runs orientations 1 to 8.
INSTANTIATE_TEST_SUITE_P(EightWays, Orientations, ::testing::Range(1, 9),
                         [](const auto& info) { return "Orientation" + std::to_string(info.param); });

// One change for an orientation and a turn gives the pixels of the one after the other.
TEST(Orientation, FoldedTurnIsTheOrientationThenTheTurn)
{
    const QImage stored = Blocks(24, 16);
    // Pairs a turn code with the orientation that moves the pixels in the same way: 90 with 6, 180
    // with 3, 270 with 8, the mirror code -4 with 2, and 0 with 1, no change.
    const std::pair<int, int> turns[] = {{90, 6}, {180, 3}, {270, 8}, {-4, 2}, {0, 1}};
    for (int o = 1; o <= 8; ++o)
        for (const auto& [code, asOrientation] : turns) {
            // The order matters: the orientation first makes the picture upright, then the turn is
            // applied to what the user sees. With mirrored orientations the reverse order gives
            // other pixels.
            const QImage twice = UprightPicture(UprightPicture(stored, o), asOrientation);
            const QImage once = UprightPicture(stored, FoldTurn(o, code));
            EXPECT_EQ(once, twice) << o << " " << code;
        }
    EXPECT_EQ(FoldTurn(6, 90), 3);   // a sideways phone photo turned once more: a half turn
    // Orientation 8 needs 270 degrees clockwise; 90 more completes the circle, so the stored
    // pixels are already right.
    EXPECT_EQ(FoldTurn(8, 90), 1);
}

TEST(Orientation, UprightSizeExchangesSidesForTheQuarterWays)
{
    EXPECT_EQ(UprightSize(QSize(60, 40), 4), QSize(60, 40));
    EXPECT_EQ(UprightSize(QSize(60, 40), 5), QSize(40, 60));
    // 9 is outside the EXIF range and leaves the size alone, although it lies above the 5 at which
    // the exchange begins.
    EXPECT_EQ(UprightSize(QSize(60, 40), 9), QSize(60, 40));
}

} // namespace
} // namespace cartelio
