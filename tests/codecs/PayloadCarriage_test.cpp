/*
 * Writes pictures with a payload of bytes inside the file and checks that FindPicturePayload gives
 * it back whole or not at all, and that the picture stays the same. The parameterised tests go
 * through WritePictureFile for PNG, JPEG and GIF, then compare the file with one written without a
 * payload, or cut it short. The JPEG tests take the file apart into segments, or build segments by
 * hand, to try wrong orders and stray bytes. The last ones cover formats that leave the payload
 * out and bytes that hold none.
 */
#include "codecs/PayloadCarriage.h"
#include "codecs/PictureCodec.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

namespace cartelio {
namespace {

QImage Gradient(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x * 255 / w, y * 255 / h, (x + y) % 256));
    return image;
}

// Bytes no signature or marker is made of by chance, longer than three JPEG segments.
QByteArray Payload(qsizetype size)
{
    // The bytes start uninitialised because the loop sets each of them. The start state is fixed,
    // so a size always gives the same payload, and the unsigned product simply wraps at 32 bits.
    // The top byte is used because the low bits of such a generator repeat after short periods.
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 state = 12345;
    for (char& byte : bytes) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

struct Carrier {
    const char* name;
    PictureFormat format;
};

class CarriedPayload : public ::testing::TestWithParam<Carrier> {
protected:
    // Both kinds of file go to the same path, so the bytes are read back before the next call
    // writes over them. The name has no extension: the format comes from the parameter alone. The
    // checks are EXPECT because ASSERT cannot be used in a function that returns a value.
    QByteArray Written(const QByteArray& payload)
    {
        const QString path = m_dir.filePath(QStringLiteral("picture"));
        EXPECT_TRUE(WritePictureFile(m_image, path, GetParam().format, payload));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    QTemporaryDir m_dir;
    QImage m_image = Gradient(64, 40);
};

TEST_P(CarriedPayload, IsFoundWholeAndTheFileIsTheSamePictureForEveryReader)
{
    // The sizes sit on the limits of the containers: 255 bytes is the most one GIF sub-block
    // holds, kJpegPayloadPart fills one JPEG segment, and 200,000 needs at least four segments, as
    // a segment's length field ends at 65,535.
    for (qsizetype size : {qsizetype{1}, qsizetype{255}, qsizetype{kJpegPayloadPart}, qsizetype{200'000}}) {
        SCOPED_TRACE(size);
        const QByteArray payload = Payload(size);
        const QByteArray with = Written(payload);
        const QByteArray without = Written({});
        EXPECT_EQ(FindPicturePayload(with), payload);
        EXPECT_TRUE(FindPicturePayload(without).isEmpty());
        EXPECT_TRUE(ReadPictureData(with) == ReadPictureData(without));
        EXPECT_TRUE(FindPicturePayload(WithoutPicturePayload(with)).isEmpty());
        EXPECT_TRUE(ReadPictureData(WithoutPicturePayload(with)) == ReadPictureData(without));
        if (GetParam().format != PictureFormat::Gif) {   // a GIF with an extension is GIF89a
            EXPECT_EQ(WithoutPicturePayload(with), without);
        }
    }
}

TEST_P(CarriedPayload, ATruncatedFileCarriesNothing)
{
    const QByteArray payload = Payload(150'000);
    const QByteArray with = Written(payload);
    // The payload lies unencoded in the file, so its first 64 bytes give its place. Framing
    // between the pieces only moves its end further on, so even the last cut loses at least one
    // payload byte.
    const qsizetype start = with.indexOf(payload.left(64));
    ASSERT_GT(start, 0);
    for (qsizetype cut : {start + 10, start + payload.size() / 2, start + payload.size() - 1}) {
        SCOPED_TRACE(cut);
        EXPECT_TRUE(FindPicturePayload(with.left(cut)).isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, CarriedPayload,
                         ::testing::Values(Carrier{"Png", PictureFormat::Png}, Carrier{"Jpeg", PictureFormat::Jpeg},
                                           Carrier{"Gif", PictureFormat::Gif}),
                         [](const auto& info) { return std::string(info.param.name); });

// The JPEG segments of a payload, as the file holds them, for cutting and reordering.
struct JpegFile {
    QByteArray head;                 // up to the first payload segment
    std::vector<QByteArray> parts;   // each whole segment, marker included
    QByteArray tail;
};

// Expects a file with at least one payload segment. Head, parts and tail put together again give
// the file byte for byte, which the "all" case relies on.
JpegFile SplitJpeg(const QByteArray& file)
{
    JpegFile split;
    qsizetype at = file.indexOf(QByteArray("\xff\xef", 2));
    split.head = file.left(at);
    while (file.mid(at, 2) == QByteArray("\xff\xef", 2)) {
        // The length field counts itself but not the two marker bytes, hence the + 2 to reach the
        // next segment.
        const qsizetype length = qFromBigEndian<quint16>(file.constData() + at + 2) + 2;
        split.parts.push_back(file.mid(at, length));
        at += length;
    }
    split.tail = file.mid(at);
    return split;
}

TEST(JpegPayloadSegments, OnlyEverySegmentOnceAndInOrderMakesThePayload)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("carta.jpg"));
    // Three full parts and ten bytes over make the four segments that the cases below index.
    const QByteArray payload = Payload(3 * kJpegPayloadPart + 10);
    ASSERT_TRUE(WritePictureFile(Gradient(32, 32), path, PictureFormat::Jpeg, payload));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const JpegFile split = SplitJpeg(file.readAll());
    ASSERT_EQ(split.parts.size(), 4u);
    const auto& p = split.parts;

    const struct {
        const char* name;
        std::vector<QByteArray> parts;
        bool whole;
    } cases[] = {
        {"all", {p[0], p[1], p[2], p[3]}, true},
        {"the last missing", {p[0], p[1], p[2]}, false},
        {"a middle one missing", {p[0], p[1], p[3]}, false},
        {"two swapped", {p[0], p[2], p[1], p[3]}, false},
        {"one twice", {p[0], p[1], p[1], p[2], p[3]}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = split.head;
        for (const QByteArray& part : c.parts)
            bytes += part;
        bytes += split.tail;
        // A set that is not whole must give nothing, not the part that could still be joined.
        EXPECT_EQ(FindPicturePayload(bytes), c.whole ? payload : QByteArray());
    }
}

// A JPEG payload segment in hand-made bytes: signature, numbers, data.
QByteArray JpegSegment(const QByteArray& data)
{
    // The signature's nine bytes take in the literal's closing NUL. For "first" the body is 9 + 4
    // + 5 = 18 bytes, the length field 20 and the whole segment 22.
    QByteArray body = QByteArray("CARTELIO", 9) + QByteArray("\x00\x01\x00\x01", 4) + data;
    char length[2];
    qToBigEndian(static_cast<quint16>(body.size() + 2), length);
    return QByteArray("\xff\xef", 2) + QByteArray(length, 2) + body;
}

TEST(PayloadCarriage, TakingACarrierOutJoinsNothingThatWasNotASegment)
{
    // Fill bytes before the carrier; after it, bytes that are no segment (the scan stops
    // there) and behind them another payload, which is not part of the file's structure.
    const QByteArray file = QByteArray("\xff\xd8\xff\xff\xff", 5) + JpegSegment("first") +
                            QByteArray("\xe9\x00\x04zz", 5) + JpegSegment("second") + QByteArray("\xff\xd9", 2);
    EXPECT_EQ(FindPicturePayload(file), QByteArray("first"));
    const QByteArray rest = WithoutPicturePayload(file);
    // The three fill bytes have to go with the carrier. Were one left, it would join the E9 behind
    // it into the marker FF E9 with length 4, a valid segment, and the scan would go on to find
    // "second".
    EXPECT_EQ(rest, QByteArray("\xff\xd8", 2) + file.mid(file.indexOf("\xe9")));
    EXPECT_TRUE(FindPicturePayload(rest).isEmpty());
}

TEST(PayloadCarriage, TiffAndBmpAreWrittenWithoutIt)
{
    QTemporaryDir dir;
    for (PictureFormat format : {PictureFormat::Tiff, PictureFormat::Bmp}) {
        const QString with = dir.filePath(QStringLiteral("with"));
        const QString without = dir.filePath(QStringLiteral("without"));
        // The write succeeds although the format takes no payload; the caller learns of it only by
        // looking for the payload.
        ASSERT_TRUE(WritePictureFile(Gradient(20, 10), with, format, Payload(1000)));
        ASSERT_TRUE(WritePictureFile(Gradient(20, 10), without, format));
        QFile a(with);
        QFile b(without);
        ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        EXPECT_EQ(a.readAll(), b.readAll());
    }
}

TEST(PayloadCarriage, BytesThatAreNoCarrierCarryNothing)
{
    // Beginnings of files that stop early: a bare PNG signature, a JPEG segment whose length 1 is
    // less than the field's own two bytes, and a GIF that ends inside its screen descriptor. They
    // must come back unchanged.
    for (const QByteArray& bytes : {QByteArray(), QByteArray("BM\0\0", 4), QByteArray("\x89PNG\r\n\x1a\n", 8),
                                    QByteArray("\xff\xd8\xff\xef\x00\x01", 6), QByteArray("GIF89a\x01\x00", 8)}) {
        EXPECT_TRUE(FindPicturePayload(bytes).isEmpty());
        EXPECT_EQ(WithoutPicturePayload(bytes), bytes);
    }
}

} // namespace
} // namespace cartelio
