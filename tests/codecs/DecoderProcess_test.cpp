#include "codecs/DecoderProcess.h"
#include "codecs/DecoderProtocol.h"
#include "codecs/JpegMetadata.h"
#include "codecs/PictureCodec.h"
#include "platform/FileBytes.h"
#include "support/ExifFixture.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <sys/wait.h>

namespace cartelio {
namespace {

#ifndef __has_feature
#define __has_feature(x) 0
#endif
#if defined(__SANITIZE_ADDRESS__) || __has_feature(address_sanitizer)
constexpr bool kUnderAddressSanitizer = true;
#else
constexpr bool kUnderAddressSanitizer = false;
#endif

QImage Sample()
{
    QImage image(37, 23, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 7, y * 11, (x * y) % 256));
    return image;
}

QByteArray Encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    EXPECT_TRUE(writer.write(image)) << format;
    return bytes;
}

class DecoderProcessTest : public ::testing::TestWithParam<const char*> {};

TEST_P(DecoderProcessTest, GivesThePixelsTheProgramsOwnDecodingGives)
{
    ASSERT_FALSE(DecoderExecutable().isEmpty());
    const QByteArray bytes = Encoded(Sample(), GetParam());
    const QImage here = DecodePictureInProcess(bytes);
    ASSERT_FALSE(here.isNull());
    const SandboxedPicture there = DecodeInDecoderProcess(bytes);
    ASSERT_EQ(there.status, SandboxedDecode::Decoded);
    ASSERT_EQ(there.image.format(), QImage::Format_RGB32);
    EXPECT_EQ(there.image, here);
}

INSTANTIATE_TEST_SUITE_P(Formats, DecoderProcessTest, ::testing::Values("png", "jpeg", "bmp", "tiff", "webp", "ico"));

// A photo-sized picture is decoded straight into the memory handed back, in parts (a JPEG
// turned upright by its EXIF orientation into a second such raster); a small one is copied
// there. All come back whole.
TEST(DecoderProcess, GivesLargePicturesWhole)
{
    QImage large(2400, 1300, QImage::Format_RGB32);
    for (int y = 0; y < large.height(); ++y)
        for (int x = 0; x < large.width(); ++x)
            large.setPixel(x, y, qRgb(x % 251, y % 241, (x ^ y) % 256));
    const QByteArray jpeg = Encoded(large, "jpeg");
    const QByteArray turned = test::WithJpegSegment(jpeg, 0xE1, test::ExifApp1(test::MakeExifBlock({6})));
    // A BMP's bytes (12.5 MB) travel to the decoder in parts too.
    for (const QByteArray& bytes : {Encoded(large, "png"), jpeg, turned, Encoded(large, "bmp")}) {
        const SandboxedPicture there = DecodeInDecoderProcess(bytes);
        ASSERT_EQ(there.status, SandboxedDecode::Decoded) << bytes.left(4).toHex().constData();
        EXPECT_EQ(there.image, DecodePictureInProcess(bytes)) << bytes.left(4).toHex().constData();
    }
    EXPECT_EQ(DecodeInDecoderProcess(turned).image.size(), QSize(1300, 2400));
}

// A file is handed over as far as it went when opened, and the bytes kept are those: a file
// that grew since reads as it was, one that shrank is not read. A large one (a BMP of 12.5 MB,
// handed over in parts) is kept whole.
TEST(DecoderProcess, ReadsAFileAsOpenedAndKeepsTheBytesItWasHanded)
{
    const QByteArray bmp = Encoded(Sample().scaled(2400, 1300), "bmp");
    ASSERT_GT(bmp.size(), qsizetype(kPixelPartBytes));
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("p.bmp"));
        QFile write(path);
        ASSERT_TRUE(write.open(QIODevice::WriteOnly));
        write.write(bmp);
        write.close();
        RegularFile file(path);
        ASSERT_TRUE(file.open());
        QByteArray kept;
        const SandboxedPicture picture = DecodeInDecoderProcess(file, &kept);
        ASSERT_EQ(picture.status, SandboxedDecode::Decoded);
        EXPECT_EQ(picture.image, DecodePictureInProcess(bmp));
        EXPECT_TRUE(kept == bmp);
    }
    const QByteArray png = Encoded(Sample(), "png");
    for (const bool grows : {true, false}) {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("p.png"));
        QFile write(path);
        ASSERT_TRUE(write.open(QIODevice::WriteOnly));
        write.write(png);
        write.flush();
        RegularFile file(path);
        ASSERT_TRUE(file.open());
        if (grows)
            write.write("more bytes written while it is read");
        else
            write.resize(png.size() / 2);
        write.close();
        QByteArray kept("left from before");
        const SandboxedPicture picture = DecodeInDecoderProcess(file, &kept);
        if (grows) {
            ASSERT_EQ(picture.status, SandboxedDecode::Decoded);
            EXPECT_EQ(picture.image, Sample());
            EXPECT_EQ(kept, png);
        } else {
            EXPECT_NE(picture.status, SandboxedDecode::Decoded);
            EXPECT_TRUE(kept.isEmpty());
        }
    }
}

// Decoders are not waited for after their read, but none is left behind once they stop.
TEST(DecoderProcess, LeavesNoProcessBehind)
{
    const QByteArray bytes = Encoded(Sample(), "png");
    for (int read = 0; read < 3; ++read)
        ASSERT_EQ(DecodeInDecoderProcess(bytes).status, SandboxedDecode::Decoded);
    EXPECT_EQ(DecodeWithHookForTesting(bytes, DecoderHook::Hang, 300).status, SandboxedDecode::Failed);
    StopDecoderProcess();
    errno = 0;
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

// Also a large one, whose pages are being mapped in meanwhile.
TEST(DecoderProcess, ThePixelsMayBeDrawnOn)
{
    for (const QImage& sample : {Sample(), Sample().scaled(2400, 1300)}) {
        SandboxedPicture picture = DecodeInDecoderProcess(Encoded(sample, "png"));
        ASSERT_EQ(picture.status, SandboxedDecode::Decoded);
        const int last = sample.height() - 1;
        for (const int y : {4, last})
            picture.image.setPixel(3, y, qRgb(1, 2, 3));
        for (const int y : {4, last}) {
            EXPECT_EQ(picture.image.pixel(3, y), qRgb(1, 2, 3));
            EXPECT_EQ(picture.image.pixel(4, y), sample.pixel(4, y));
        }
    }
}

TEST(DecoderProcess, RefusesWhatIsNoPicture)
{
    EXPECT_EQ(DecodeInDecoderProcess(QByteArray("this is no picture at all")).status, SandboxedDecode::Undecodable);
    EXPECT_EQ(DecodeInDecoderProcess(QByteArray()).status, SandboxedDecode::Undecodable);
    // A PNG cut short.
    EXPECT_EQ(DecodeInDecoderProcess(Encoded(Sample(), "png").left(60)).status, SandboxedDecode::Undecodable);
}

// A JPEG of whole MCUs (4:2:0 at Qt's default), so that every change is exact.
QByteArray TurnableJpeg()
{
    QImage image(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 4, y * 5, (x / 8 + y / 8) % 2 * 200));
    return Encoded(image, "jpeg");
}

// What the sink of a turn was handed.
struct Collected {
    QByteArray bytes;
    int calls = 0;
    ByteSink Sink()
    {
        return [this](const void* data, std::size_t size) {
            ++calls;
            bytes.append(static_cast<const char*>(data), static_cast<qsizetype>(size));
            return true;
        };
    }
};

// The decoder process turns a JPEG byte for byte as this process does, the segments put in
// after the JFIF segment, whether the file takes one part of its input or several; a file of
// many slabs of rows is handed on in parts, in order.
TEST(DecoderProcess, TurnsAJpegLosslesslyAsThisProcessDoes)
{
    QImage noise(1536, 1536, QImage::Format_RGB32);
    std::uint32_t state = 12345;
    for (int y = 0; y < noise.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(noise.scanLine(y));
        for (int x = 0; x < noise.width(); ++x)
            row[x] = (state = state * 1664525u + 1013904223u) >> 8 | 0xFF000000u;
    }
    QByteArray large;
    QBuffer buffer(&large);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(95);
    ASSERT_TRUE(writer.write(noise));
    // Many slabs of rows: handed on in many parts.
    ASSERT_GT(large.size(), qsizetype(2) << 20);
    // Comments before the picture make the file longer than one part of the decoder's input:
    // the segments to keep follow the file in its last part.
    QByteArray padded = TurnableJpeg();
    const QByteArray comment = QByteArray("\xFF\xFE\xFF\xFF", 4) + QByteArray(0xFFFF - 2, 'c');
    while (padded.size() <= qsizetype(InputPartBytes(std::uint64_t(padded.size()))))
        padded.insert(2, comment);
    const std::vector<JpegSegment> segments = {{0xFE, QByteArray("un comentario")},
                                               {0xE1, QByteArray("http://ns.adobe.com/xap/1.0/\0<x/>", 33)}};
    struct Case {
        QByteArray jpeg;
        int calls;
    };
    const Case cases[] = {{TurnableJpeg(), 1}, {large, 3}, {padded, 1}};
    for (const Case& c : cases) {
        for (const JpegTurn turn : {JpegTurn::Clockwise, JpegTurn::Half, JpegTurn::Anticlockwise, JpegTurn::Mirror,
                                    JpegTurn::Transpose, JpegTurn::Transverse, JpegTurn::FlipVertical}) {
            SCOPED_TRACE(testing::Message() << c.jpeg.size() << " bytes, turn " << static_cast<int>(turn));
            QByteArray here;
            ASSERT_TRUE(TurnJpegLosslessly(c.jpeg, turn, WithJpegSegments(AppendingTo(here), segments)));
            Collected there;
            EXPECT_EQ(TurnJpegInDecoderProcess(c.jpeg, turn, JpegSegmentBytes(segments), there.Sink()),
                      SandboxedDecode::Decoded);
            EXPECT_EQ(there.bytes, here);
            EXPECT_GE(there.calls, c.calls);
            EXPECT_TRUE(there.bytes.contains("un comentario"));
        }
    }
}

// What allows no exact turn is refused, and the sink is handed nothing.
TEST(DecoderProcess, RefusesToTurnWhatAllowsNoExactTurn)
{
    QImage cut(37, 23, QImage::Format_RGB32);
    cut.fill(Qt::darkCyan);
    const QByteArray cases[] = {Encoded(cut, "jpeg"), Encoded(Sample(), "png"), TurnableJpeg().left(300), QByteArray()};
    for (const QByteArray& bytes : cases) {
        Collected there;
        EXPECT_EQ(TurnJpegInDecoderProcess(bytes, JpegTurn::Clockwise, {}, there.Sink()), SandboxedDecode::Undecodable)
            << &bytes - cases;
        EXPECT_EQ(there.calls, 0);
    }
}

// A turn whose sink refuses the file fails.
TEST(DecoderProcess, ATurnWhoseSinkRefusesFails)
{
    const ByteSink refusing = [](const void*, std::size_t) { return false; };
    EXPECT_EQ(TurnJpegInDecoderProcess(TurnableJpeg(), JpegTurn::Half, {}, refusing), SandboxedDecode::Failed);
}

struct FailureCase {
    const char* name;
    DecoderHook hook;
};

class DecoderFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(DecoderFailureTest, FailsAndTheNextFileIsReadAgain)
{
    if (GetParam().hook == DecoderHook::Exhaust && kUnderAddressSanitizer)
        GTEST_SKIP() << "no address-space limit under AddressSanitizer";
    const QByteArray bytes = Encoded(Sample(), "png");
    const int timeLimitMs = GetParam().hook == DecoderHook::Hang ? 1500 : 5000;
    const SandboxedPicture failed = DecodeWithHookForTesting(bytes, GetParam().hook, timeLimitMs);
    EXPECT_EQ(failed.status, SandboxedDecode::Failed);
    EXPECT_TRUE(failed.image.isNull());
    const SandboxedPicture next = DecodeInDecoderProcess(bytes);
    ASSERT_EQ(next.status, SandboxedDecode::Decoded);
    EXPECT_EQ(next.image, Sample());
}

// A picture of many parts (DecoderProtocol.h) with its last part unsealed, or announced a row
// larger than its parts hold, is refused as a small one is: decoded in memory (a PNG) or with
// its rows written into the parts (a JPEG).
TEST(DecoderProcess, RefusesPartsUnsealedOrShortOfTheSize)
{
    const QImage large = Sample().scaled(2400, 2000);
    ASSERT_GT(PixelParts(static_cast<std::size_t>(large.sizeInBytes())), 2u);
    for (const char* format : {"png", "jpeg"}) {
        const QByteArray bytes = Encoded(large, format);
        for (const DecoderHook hook : {DecoderHook::BadSeals, DecoderHook::BadSize}) {
            const SandboxedPicture failed = DecodeWithHookForTesting(bytes, hook, 5000);
            EXPECT_EQ(failed.status, SandboxedDecode::Failed) << format << " " << static_cast<int>(hook);
            EXPECT_TRUE(failed.image.isNull());
        }
        EXPECT_EQ(DecodeInDecoderProcess(bytes).image, DecodePictureInProcess(bytes)) << format;
    }
}

// The parts handed on ahead of the reply are mapped while the rest is decoded, but the
// picture is what the reply's own parts hold: a part handed on first with other bytes is not
// shown.
TEST(DecoderProcess, ThePictureIsThatOfTheReplysOwnParts)
{
    const QImage large = Sample().scaled(2400, 2000);
    const QByteArray bytes = Encoded(large, "jpeg");
    const SandboxedPicture there = DecodeWithHookForTesting(bytes, DecoderHook::StrayPart, 5000);
    ASSERT_EQ(there.status, SandboxedDecode::Decoded);
    EXPECT_EQ(there.image, DecodePictureInProcess(bytes));
}

TEST_P(DecoderFailureTest, TheTurnFailsHandsNothingOnAndTheNextFileIsTurnedAgain)
{
    if (GetParam().hook == DecoderHook::Exhaust && kUnderAddressSanitizer)
        GTEST_SKIP() << "no address-space limit under AddressSanitizer";
    const QByteArray jpeg = TurnableJpeg();
    HookNextDecoderRequestForTesting(GetParam().hook, GetParam().hook == DecoderHook::Hang ? 1500 : 5000);
    Collected failed;
    EXPECT_EQ(TurnJpegInDecoderProcess(jpeg, JpegTurn::Clockwise, {}, failed.Sink()), SandboxedDecode::Failed);
    EXPECT_EQ(failed.calls, 0);
    Collected next;
    EXPECT_EQ(TurnJpegInDecoderProcess(jpeg, JpegTurn::Clockwise, {}, next.Sink()), SandboxedDecode::Decoded);
    EXPECT_EQ(next.bytes, TurnJpegLosslessly(jpeg, JpegTurn::Clockwise));
}

INSTANTIATE_TEST_SUITE_P(Hooks, DecoderFailureTest,
                         ::testing::Values(FailureCase{"Crash", DecoderHook::Crash},
                                           FailureCase{"Killed", DecoderHook::Killed},
                                           FailureCase{"Hang", DecoderHook::Hang},
                                           FailureCase{"Exhaust", DecoderHook::Exhaust},
                                           FailureCase{"UnsealedPixels", DecoderHook::BadSeals},
                                           FailureCase{"SizeBeyondThePixels", DecoderHook::BadSize}),
                         [](const auto& info) { return std::string(info.param.name); });

// Nor write into its standard output at an offset, nor cut it: the program's may be a file.
TEST(DecoderProcess, CannotOpenAFileOrASocketNorCutItsOutput)
{
    for (const DecoderHook hook : {DecoderHook::OpenFile, DecoderHook::OpenSocket, DecoderHook::CutOutput}) {
        int probeErrno = 0;
        DecodeWithHookForTesting(QByteArray("x"), hook, 3000, &probeErrno);
        EXPECT_EQ(probeErrno, EACCES) << static_cast<int>(hook);
    }
}

// A hook armed for the next request serves that one only, whatever its kind.
TEST(DecoderProcess, AnArmedHookServesTheNextRequestOnly)
{
    const QByteArray png = Encoded(Sample(), "png");
    HookNextDecoderRequestForTesting(DecoderHook::Crash, 5000);
    EXPECT_EQ(DecodeInDecoderProcess(png).status, SandboxedDecode::Failed);
    EXPECT_EQ(DecodeInDecoderProcess(png).status, SandboxedDecode::Decoded);
}

} // namespace
} // namespace cartelio
