#include "codecs/HeifReader.h"
#include "codecs/JxlReader.h"
#include "codecs/PictureProbe.h"
#include "codecs/PictureCodec.h"
#include "codecs/ReadableFormat.h"

#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

#include <cstdlib>

namespace cartelio {
namespace {

QByteArray FileBytes(const QString& name)
{
    QFile file(QStringLiteral(CARTELIO_TEST_DATA "/heif-jxl/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

// The Debian decoder's PNG of the picture, read as the program reads a PNG (its gamma and
// colour chunks, which the encoders copied from their source, converted the same way).
QImage Reference(const QString& name)
{
    return ReadPictureData(FileBytes(name));
}

int LargestDifference(const QImage& a, const QImage& b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q))});
        }
    return largest;
}

struct Case {
    const char* file;
    const char* reference;
    int tolerance;   // 10-bit samples are rounded to 8 bits by each decoder its own way
    QSize declared;  // the largest size the headers declare: HEVC codes whole 64 x 64 blocks, cropped after
};

class HeifJxlReading : public ::testing::TestWithParam<Case> {};

TEST_P(HeifJxlReading, GivesTheDebianDecodersPixels)
{
    const QByteArray bytes = FileBytes(GetParam().file);
    const std::optional<ReadableFormat> format = ReadableFormatOf(bytes.left(kFormatSignatureBytes));
    ASSERT_TRUE(format.has_value());
    EXPECT_EQ(*format, QByteArray(GetParam().file).endsWith(".jxl") ? ReadableFormat::Jxl : ReadableFormat::Heif);
    // The headers alone declare the size, before any decoder sees the file.
    const std::optional<PictureProbe> probe = ProbePicture(bytes);
    ASSERT_TRUE(probe.has_value());
    EXPECT_EQ(probe->size, GetParam().declared);
    PictureReadResult result = PictureReadResult::Missing;
    const QImage picture = ReadPictureData(bytes, &result);   // through the decoder process
    ASSERT_EQ(result, PictureReadResult::Ok);
    ASSERT_EQ(picture.format(), QImage::Format_RGB32);
    const QImage expected = Reference(GetParam().reference);
    ASSERT_EQ(picture.size(), expected.size());
    EXPECT_LE(LargestDifference(picture, expected), GetParam().tolerance);
}

INSTANTIATE_TEST_SUITE_P(Files, HeifJxlReading,
                         ::testing::Values(Case{"photo.heic", "photo-heic.png", 0, QSize(64, 64)},
                                           Case{"deep.heic", "deep-heic.png", 1, QSize(64, 64)},
                                           Case{"photo.avif", "photo-avif.png", 0, QSize(40, 30)},
                                           Case{"alpha.avif", "alpha-avif.png", 0, QSize(40, 30)},
                                           Case{"photo.jxl", "photo-jxl.png", 0, QSize(40, 30)},
                                           Case{"alpha.jxl", "alpha-jxl.png", 0, QSize(40, 30)}));

TEST(HeifJxlReading, RefusesASizePastTheLimitBeforeDecoding)
{
    // 40 x 30 is 1200 pixels.
    EXPECT_FALSE(ReadHeif(FileBytes("photo.heic"), 1200).isNull());
    EXPECT_TRUE(ReadHeif(FileBytes("photo.heic"), 1199).isNull());
    EXPECT_FALSE(ReadJxl(FileBytes("photo.jxl"), 1200).isNull());
    EXPECT_TRUE(ReadJxl(FileBytes("photo.jxl"), 1199).isNull());
}

TEST(HeifJxlReading, RefusesFilesCutShort)
{
    for (const char* name : {"photo.heic", "photo.avif", "photo.jxl", "alpha.jxl"}) {
        const QByteArray bytes = FileBytes(name);
        for (const qsizetype keep : {qsizetype(12), bytes.size() / 2, bytes.size() - 1}) {
            PictureReadResult result = PictureReadResult::Ok;
            EXPECT_TRUE(ReadPictureData(bytes.left(keep), &result).isNull()) << name << " " << keep;
            EXPECT_EQ(result, PictureReadResult::Undecodable);
        }
    }
}

TEST(HeifJxlReading, TellsTheFormatsByTheirContentOnly)
{
    EXPECT_TRUE(IsHeifFile(QByteArray("\0\0\0\x18" "ftypheic", 12)));
    EXPECT_TRUE(IsHeifFile(QByteArray("\0\0\0\x1c" "ftypavif", 12)));
    EXPECT_TRUE(IsHeifFile(QByteArray("\0\0\0\x1c" "ftypmif1", 12)));
    // A video of the same container is no picture.
    EXPECT_FALSE(IsHeifFile(QByteArray("\0\0\0\x18" "ftypmp42", 12)));
    EXPECT_FALSE(IsHeifFile(QByteArray("\0\0\0\x18" "ftyphe", 10)));
    EXPECT_TRUE(IsJxlFile(QByteArray("\xff\x0a", 2)));
    EXPECT_TRUE(IsJxlFile(QByteArray("\0\0\0\x0cJXL \x0d\x0a\x87\x0a", 12)));
    EXPECT_FALSE(IsJxlFile(QByteArray("\xff\xd8\xff", 3)));
}

} // namespace
} // namespace cartelio
