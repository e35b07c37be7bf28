#include "codecs/FileRotation.h"

#include "FileTurnFixture.h"
#include "codecs/JpegTurn.h"
#include "codecs/Orientation.h"
#include "codecs/PictureCodec.h"
#include "codecs/PictureMetadata.h"
#include "codecs/PngWriter.h"
#include "support/ExifFixture.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <QtEndian>

namespace cartelio {
namespace {

using test::kAnticlockwise;
using test::kClockwise;
using test::kHalf;
using test::kMirror;
using test::TurnFile;
using test::Turned;

QByteArray Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool Save(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Flat 8 x 8 blocks: whole MCUs of a JPEG without subsampling, exact enough to tell turns.
QImage Blocks(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb((x / 8) * 40 + 20, (y / 8) * 60 + 10, ((x / 8 + y / 8) % 2) * 200 + 20));
    return image;
}

int MaxDifference(const QImage& a, const QImage& b)
{
    int most = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            most = std::max({most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                             std::abs(qBlue(p) - qBlue(q))});
        }
    return most;
}

const QByteArray kXmp = QByteArray("http://ns.adobe.com/xap/1.0/\0", 29) +
                        "<x:xmpmeta><rdf:Description tiff:Orientation=\"6\" xmp:CreateDate=\"2024-05-01\"/></x:xmpmeta>";
const QByteArray kIcc = QByteArray("ICC_PROFILE\0\1\1", 14) + QByteArray(140, 'p');   // copied, never parsed here

struct PhotoRotationTest : ::testing::TestWithParam<std::tuple<int, int>> {
    QTemporaryDir dir;

    // A phone photo: 48 x 32 stored, EXIF with the orientation, a 300 x 200 dpi resolution,
    // pixel dimensions and a thumbnail, then XMP and a profile.
    QString Photo(int orientation, QSize size = {48, 32})
    {
        const QString plain = dir.filePath("plain.jpg");
        EXPECT_TRUE(WritePictureFile(Blocks(size.width(), size.height()), plain, PictureFormat::Jpeg));
        QByteArray file = Bytes(plain);
        file = test::WithJpegSegment(file, 0xE2, kIcc);
        file = test::WithJpegSegment(file, 0xE1, kXmp);
        file = test::WithJpegSegment(
            file, 0xE1,
            test::ExifApp1(test::MakeExifBlock({orientation, false, 300, 200, 2, true, std::uint32_t(size.width()),
                                                std::uint32_t(size.height())})));
        const QString path = dir.filePath("photo.jpg");
        EXPECT_TRUE(Save(path, file));
        return path;
    }
};

// "Rotar Fichero Imagen" turns what the user sees: the upright picture turned by the turn,
// stored with orientation 1, in one lossless change of the stored coefficients, with the
// metadata kept.
TEST_P(PhotoRotationTest, JpegToJpegTurnsTheUprightPictureLosslesslyAndKeepsTheMetadata)
{
    const auto [orientation, turnCode] = GetParam();
    const QString source = Photo(orientation);
    const QString target = dir.filePath("Migrado.jpg");
    ASSERT_EQ(TurnFile(source, target, turnCode).result, FileTurnResult::Written);

    const QImage seen = ReadPictureFile(source);
    const QImage expected = Turned(seen, turnCode);
    const QImage written = ReadPictureFile(target);
    ASSERT_EQ(written.size(), expected.size());
    EXPECT_LE(MaxDifference(written, expected), 3);

    // The pixels are those of the stored coefficients changed once, exactly.
    const int change = FoldTurn(orientation, turnCode);
    const QByteArray file = Bytes(target);
    if (change != 1) {
        const QByteArray once = TurnJpegLosslessly(Bytes(source), [change] {
            switch (change) {
            case 2: return JpegTurn::Mirror;
            case 3: return JpegTurn::Half;
            case 4: return JpegTurn::FlipVertical;
            case 5: return JpegTurn::Transpose;
            case 6: return JpegTurn::Clockwise;
            case 7: return JpegTurn::Transverse;
            default: return JpegTurn::Anticlockwise;
            }
        }());
        ASSERT_FALSE(once.isEmpty());
        EXPECT_EQ(written, ReadPictureData(once));
    } else {
        EXPECT_EQ(written, ReadPictureData(Bytes(dir.filePath("plain.jpg"))));
    }

    // The tags: orientation 1, the resolution and the pixel dimensions following the sides,
    // no thumbnail; the XMP says 1 and keeps the rest, the profile is the source's.
    const PictureMetadata meta = ReadPictureMetadata(file, ReadableFormat::Jpeg);
    EXPECT_EQ(meta.exif.orientation, 1);
    const bool swaps = OrientationSwapsSides(change);
    ASSERT_TRUE(meta.exif.dotsPerInch.has_value());
    EXPECT_EQ(*meta.exif.dotsPerInch, swaps ? QSizeF(200, 300) : QSizeF(300, 200));
    EXPECT_FALSE(file.contains(QByteArray(16, test::kThumbnailByte)));
    EXPECT_TRUE(file.contains("tiff:Orientation=\"1\" xmp:CreateDate=\"2024-05-01\""));
    EXPECT_TRUE(file.contains(kIcc));
    EXPECT_EQ(file.count(QByteArray("ICC_PROFILE\0", 12)), 1);
    const QByteArray exif = QByteArray("Exif\0\0", 6);
    ASSERT_TRUE(file.contains(exif));
    const QByteArray block = file.mid(file.indexOf(exif) + 6, test::MakeExifBlock({1, false, 300, 200, 2, false, 48, 32}).size());
    EXPECT_EQ(block, test::MakeExifBlock({1, false, swaps ? 200u : 300u, swaps ? 300u : 200u, 2, false,
                                          swaps ? 32u : 48u, swaps ? 48u : 32u}));
}

INSTANTIATE_TEST_SUITE_P(EightWaysFourTurns, PhotoRotationTest,
                         ::testing::Combine(::testing::Range(1, 9),
                                            ::testing::Values(kClockwise, kHalf, kAnticlockwise, kMirror)),
                         [](const auto& info) {
                             const int turn = std::get<1>(info.param);
                             return "Orientation" + std::to_string(std::get<0>(info.param)) + "Turn" +
                                    (turn < 0 ? std::string("Mirror") : std::to_string(turn));
                         });

// The phone photo of the issue: stored sideways (6), turned "90 grados", is the stored
// picture turned 180.
TEST(PhotoRotation, OrientationSixTurnedNinetyIsAHalfTurnOfTheStoredPicture)
{
    EXPECT_EQ(FoldTurn(6, kClockwise), 3);
}

// A size that no exact turn takes is turned through the pixels: still upright, the metadata
// kept (but not the profile: the picture read is sRGB), the resolution turned with it.
TEST(PhotoRotation, AnInexactTurnIsUprightAndKeepsTheMetadata)
{
    QTemporaryDir dir;
    const QString plain = dir.filePath("plain.jpg");
    // 45 x 30 with 4:2:0 MCUs of 16: neither side whole.
    QImage picture = Blocks(45, 30);
    ASSERT_TRUE(WritePictureFile(WithDotsPerInch(picture, {300, 300}), plain, PictureFormat::Jpeg));
    const QByteArray file = test::WithJpegSegment(
        test::WithJpegSegment(Bytes(plain), 0xE1, kXmp), 0xE1,
        test::ExifApp1(test::MakeExifBlock({6, false, 300, 300, 2, true, 45, 30})));
    const QString source = dir.filePath("photo.jpg");
    ASSERT_TRUE(Save(source, file));
    for (const char* name : {"Migrado.jpg", "Migrado.png"}) {
        const QString target = dir.filePath(QLatin1String(name));
        ASSERT_EQ(TurnFile(source, target, kClockwise).result, FileTurnResult::Written) << name;
        const QImage expected = Turned(ReadPictureFile(source), kClockwise);
        const QImage written = ReadPictureFile(target);
        ASSERT_EQ(written.size(), expected.size()) << name;
        EXPECT_LE(MaxDifference(written, expected), 4) << name;
        EXPECT_EQ(DotsPerInchOf(written), QSizeF(300, 300)) << name;
    }
    const QByteArray jpeg = Bytes(dir.filePath("Migrado.jpg"));
    EXPECT_EQ(ReadPictureMetadata(jpeg, ReadableFormat::Jpeg).exif.orientation, 1);
    EXPECT_TRUE(jpeg.contains("tiff:Orientation=\"1\""));
    EXPECT_FALSE(jpeg.contains(QByteArray(16, test::kThumbnailByte)));
}

// The chunks of a PNG file in their order: type and data.
std::vector<std::pair<QByteArray, QByteArray>> ChunksOf(const QByteArray& png)
{
    std::vector<std::pair<QByteArray, QByteArray>> chunks;
    for (qsizetype at = 8; at + 12 <= png.size();) {
        const qsizetype length = qFromBigEndian<std::uint32_t>(png.constData() + at);
        chunks.emplace_back(png.mid(at + 4, 4), png.mid(at + 8, length));
        at += length + 12;
    }
    return chunks;
}

// Where a turn cannot stay JPEG, the metadata goes where the format has a place: a PNG gets
// the source's EXIF as an eXIf chunk and its XMP as an iTXt chunk, both before the image data,
// saying orientation 1, without the thumbnail, the dimensions and resolution following the
// sides; Qt's TIFF writer, BMP and GIF have no place and carry none. The written picture is
// the upright source turned, read back as it was written.
TEST(PhotoRotation, AnotherFormatKeepsTheMetadataWhereItHasAPlace)
{
    QTemporaryDir dir;
    const QSize stored(48, 32);
    const auto xmpSaying = [](int orientation) {
        return "<x:xmpmeta><rdf:Description tiff:Orientation=\"" + QByteArray::number(orientation) +
               "\" xmp:CreateDate=\"2024-05-01\"/></x:xmpmeta>";
    };
    const auto exifSaying = [stored](int orientation) {
        return test::MakeExifBlock({orientation, false, 300, 200, 2, true, std::uint32_t(stored.width()),
                                    std::uint32_t(stored.height())});
    };
    const QString plainJpeg = dir.filePath("plain.jpg");
    ASSERT_TRUE(WritePictureFile(Blocks(stored.width(), stored.height()), plainJpeg, PictureFormat::Jpeg));
    const QByteArray phone = test::WithJpegSegment(
        test::WithJpegSegment(Bytes(plainJpeg), 0xE1, QByteArray("http://ns.adobe.com/xap/1.0/\0", 29) + xmpSaying(6)),
        0xE1, test::ExifApp1(exifSaying(6)));
    const QByteArray plainPng = EncodePng(Blocks(stored.width(), stored.height()));
    const QByteArray xmpPng = EncodePng(Blocks(stored.width(), stored.height()),
                                        {{"eXIf", exifSaying(3), true},
                                         {"iTXt", QByteArray("XML:com.adobe.xmp\0\0\0\0\0", 22) + xmpSaying(3), true}});
    struct Source {
        const char* name;
        QByteArray file;
        bool metadata;
    };
    const Source sources[] = {{"phone.jpg", phone, true}, {"scan.png", xmpPng, true}, {"plain.png", plainPng, false}};
    for (const Source& source : sources) {
        const QString sourcePath = dir.filePath(QLatin1String(source.name));
        ASSERT_TRUE(Save(sourcePath, source.file));
        const QImage expected = Turned(ReadPictureFile(sourcePath), kClockwise);
        for (const char* extension : {".png", ".tif", ".bmp", ".gif"}) {
            SCOPED_TRACE(std::string(source.name) + " to " + extension);
            const QString target = dir.filePath(QStringLiteral("Migrado") + QLatin1String(extension));
            ASSERT_EQ(TurnFile(sourcePath, target, kClockwise).result, FileTurnResult::Written);
            const QByteArray file = Bytes(target);
            const bool png = QByteArray(extension) == ".png";
            const PictureMetadata meta = ReadPictureMetadata(file, png ? ReadableFormat::Png : ReadableFormat::Tiff);
            EXPECT_EQ(meta.exif.orientation, 1);
            EXPECT_FALSE(file.contains(QByteArray(16, test::kThumbnailByte)));
            if (png) {
                EXPECT_EQ(ReadPictureFile(target), expected);
            }
            const bool kept = png && source.metadata;
            EXPECT_EQ(file.contains("xmp:CreateDate=\"2024-05-01\""), kept);
            if (!kept) {
                EXPECT_TRUE(meta.exifBlock.isEmpty());
                continue;
            }
            // Both before the image data, the EXIF patched as the turned picture's.
            std::vector<QByteArray> order;
            for (const auto& [type, data] : ChunksOf(file))
                order.push_back(type);
            const auto at = [&order](const char* type) { return std::find(order.begin(), order.end(), type) - order.begin(); };
            EXPECT_LT(at("eXIf"), at("IDAT"));
            EXPECT_LT(at("iTXt"), at("IDAT"));
            // The thumbnail's IFD and bytes are zeroed in place: the block keeps its size.
            const bool swaps = expected.size() == stored.transposed();
            const QByteArray upright = test::MakeExifBlock({1, false, swaps ? 200u : 300u, swaps ? 300u : 200u, 2,
                                                            false, std::uint32_t(swaps ? stored.height() : stored.width()),
                                                            std::uint32_t(swaps ? stored.width() : stored.height())});
            EXPECT_EQ(meta.exifBlock.left(upright.size()), upright);
            EXPECT_EQ(meta.exifBlock.mid(upright.size()), QByteArray(meta.exifBlock.size() - upright.size(), '\0'));
            EXPECT_EQ(meta.xmpPacket, xmpSaying(1));
        }
    }
}

} // namespace
} // namespace cartelio
