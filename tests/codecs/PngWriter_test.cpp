/*
 * Tests the PNG writer from the outside: generated pictures are encoded, split into CRC-checked
 * chunks and decoded with libpng and Qt to compare pixels. Heights are stated in bands, the groups
 * of rows the writer works in, and that number is asked of the writer itself, so the tests keep
 * hitting band edges when the band size changes. Byte equality with EncodePng ties the streaming,
 * file and row-callback routes to one output. The failure tests break a write part way and look at
 * what was started, reported and left on disk.
 */
#include "codecs/PngWriter.h"

#include "platform/AtomicWrite.h"
#include "platform/AtomicWriteFault.h"
#include "platform/OrderedWork.h"
#include "codecs/PayloadCarriage.h"
#include "codecs/PictureCodec.h"

#include "support/FileSizeLimit.h"
#include "support/TempHome.h"

#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <random>
#include <thread>

namespace cartelio {
namespace {

struct Chunk {
    QByteArray type;
    QByteArray data;
};

// The chunks of a PNG after its signature, each with its CRC checked; empty when the
// bytes are not a well-formed chunk sequence.
std::vector<Chunk> ChunksOf(const QByteArray& png)
{
    std::vector<Chunk> chunks;
    if (!png.startsWith("\x89PNG\r\n\x1a\n"))
        return {};
    qsizetype at = 8;
    // Reads four bytes as a big-endian number, the order PNG uses for lengths and CRCs. Each byte
    // passes through uint8_t because a negative char would sign-extend into the higher bits. The
    // caller has to make sure that i + 3 is inside the data.
    auto word = [&](qsizetype i) {
        return static_cast<std::uint32_t>(static_cast<std::uint8_t>(png[i])) << 24 |
               static_cast<std::uint32_t>(static_cast<std::uint8_t>(png[i + 1])) << 16 |
               static_cast<std::uint32_t>(static_cast<std::uint8_t>(png[i + 2])) << 8 |
               static_cast<std::uint8_t>(png[i + 3]);
    };
    // A chunk takes 12 bytes besides its data, 4 each for length, type and CRC, so an empty IEND
    // still fits exactly.
    while (at + 12 <= png.size()) {
        const qsizetype length = word(at);
        if (at + 12 + length > png.size())
            return {};
        const auto* typeAndData = reinterpret_cast<const Bytef*>(png.constData() + at + 4);
        // The CRC covers type and data but not the length field, hence length + 4 bytes from at +
        // 4; the stored value follows them at at + 8 + length.
        if (crc32(0, typeAndData, static_cast<uInt>(length + 4)) != word(at + 8 + length))
            return {};
        chunks.push_back({png.mid(at + 4, 4), png.mid(at + 8, length)});
        at += 12 + length;
    }
    return at == png.size() ? chunks : std::vector<Chunk>{};
}

// IDAT chunks are pieces of one zlib stream and may be cut at any byte, so they have to be joined
// in file order before inflating.
QByteArray ImageData(const std::vector<Chunk>& chunks)
{
    QByteArray joined;
    for (const Chunk& chunk : chunks)
        if (chunk.type == "IDAT")
            joined += chunk.data;
    return joined;
}

// libpng's own decoding (simplified API), opaque pixels as Format_RGB32.
QImage DecodeWithLibpng(const QByteArray& png)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.constData(), static_cast<size_t>(png.size())))
        return {};
    image.format = PNG_FORMAT_BGRA;   // the bytes of 0xAARRGGBB on a little-endian machine
    QImage decoded(static_cast<int>(image.width), static_cast<int>(image.height), QImage::Format_RGB32);
    // If the QImage could not be allocated, png_image_finish_read does not run, so the state set
    // up by the begin call has to be released here.
    if (decoded.isNull() ||
        !png_image_finish_read(&image, nullptr, decoded.bits(), static_cast<png_int_32>(decoded.bytesPerLine()),
                               nullptr)) {
        png_image_free(&image);
        return {};
    }
    return decoded;
}

// Qt's decoding, without the sRGB colour space it takes from the file's sRGB chunk.
QImage DecodeWithQt(const QByteArray& png)
{
    QImage image = QImage::fromData(png, "png").convertToFormat(QImage::Format_RGB32);
    image.setColorSpace(QColorSpace());
    return image;
}

// Noise, gradients and flat runs, so that every filter wins somewhere.
QImage Pattern(int w, int h, unsigned seed)
{
    std::mt19937 random(seed);
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        // Rows come in groups of 7 that cycle through four kinds: rows 0 to 6 are noise, 7 to 13 a
        // gradient, 14 to 20 flat, 21 to 27 a ramp with 3 bits of noise, and row 28 is noise
        // again.
        const int kind = (y / 7) % 4;
        for (int x = 0; x < w; ++x) {
            switch (kind) {
            case 0: row[x] = random() | 0xFF000000u; break;
            case 1: row[x] = qRgb(x & 255, y & 255, (x + y) & 255); break;
            case 2: row[x] = qRgb(200, 30, 90); break;
            default: row[x] = qRgb((x * 3 + (random() & 7)) & 255, (y * 5) & 255, 255 - (x & 255)); break;
            }
        }
    }
    return image;
}

// Rows in a full band at this width. The height of 16,777,216 is there to be far taller than a
// band, so that the answer does not come from a short picture.
int RowsPerBand(int width) { return PngBandsFor(QSize(width, 1 << 24)).rowsPerBand; }

struct SizeCase {
    const char* name;
    int width;
    int fullBands;   // height: this many bands of rows ...
    int extraRows;   // ... and these rows more
};

class PngSizes : public ::testing::TestWithParam<SizeCase> {};

TEST_P(PngSizes, DecodeToThePicturePixelForPixel)
{
    const SizeCase& c = GetParam();
    const int height = c.fullBands * RowsPerBand(c.width) + c.extraRows;
    const QImage picture = Pattern(c.width, height, 7);
    const QByteArray png = EncodePng(picture);
    ASSERT_FALSE(png.isEmpty());
    const std::vector<Chunk> chunks = ChunksOf(png);
    ASSERT_GE(chunks.size(), 3u);
    EXPECT_EQ(chunks.front().type, "IHDR");
    EXPECT_EQ(chunks.back().type, "IEND");
    const QImage byLibpng = DecodeWithLibpng(png);
    const QImage byQt = DecodeWithQt(png);
    ASSERT_EQ(byLibpng.size(), picture.size());
    ASSERT_EQ(byQt.size(), picture.size());
    EXPECT_TRUE(byLibpng == picture);
    EXPECT_TRUE(byQt == picture);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PngSizes,
                         ::testing::Values(SizeCase{"OnePixel", 1, 0, 1}, SizeCase{"OneHigh", 4001, 0, 1},
                                         SizeCase{"OneWide", 1, 0, 333}, SizeCase{"OneWideOverTwoBands", 1, 1, 1},
                                         SizeCase{"OddUnderOneBand", 37, 0, 53},
                                         SizeCase{"OneBandExactly", 1000, 1, 0},
                                         SizeCase{"ThreeBandsExactly", 1000, 3, 0},
                                         SizeCase{"ThreeBandsAndOneRow", 1000, 3, 1},
                                         SizeCase{"RowsWiderThanABand", 800000, 0, 3}),
                         [](const ::testing::TestParamInfo<SizeCase>& info) { return std::string(info.param.name); });

// The filter type of each row, read from the inflated image data.
std::vector<int> FilterTypes(const QByteArray& png, QSize size)
{
    const QByteArray deflated = ImageData(ChunksOf(png));
    // An RGB row is stored as one filter byte and then 3 bytes a pixel; at 64 pixels that is 193
    // bytes, so row y starts at 193 * y.
    const std::size_t rowBytes = static_cast<std::size_t>(size.width()) * 3 + 1;
    std::vector<Bytef> raw(rowBytes * static_cast<std::size_t>(size.height()));
    uLongf length = static_cast<uLongf>(raw.size());
    // length goes in as the buffer size and comes back as the inflated size, so comparing it
    // catches a stream with too few rows; one with too many does not return Z_OK.
    if (uncompress(raw.data(), &length, reinterpret_cast<const Bytef*>(deflated.constData()),
                   static_cast<uLong>(deflated.size())) != Z_OK ||
        length != raw.size())
        return {};
    std::vector<int> types;
    for (int y = 0; y < size.height(); ++y)
        types.push_back(raw[rowBytes * static_cast<std::size_t>(y)]);
    return types;
}

// In each checked row one filter leaves the smallest sum of residues, and on a tie the lower
// filter number is expected. Rows 3 and 5 are raw material for the rows below them, so their own
// filters are not checked.
TEST(PngWriter, EachRowTakesTheFilterWithTheLeastSumOfAbsoluteDifferences)
{
    constexpr int w = 64;
    std::mt19937 random(3);
    QImage picture(w, 8, QImage::Format_RGB32);
    // Bytes of one channel, as the filters see them (3 bytes a pixel).
    auto at = [&](int x, int y, int c) {
        const QRgb p = picture.pixel(x, y);
        return c == 0 ? qRed(p) : c == 1 ? qGreen(p) : qBlue(p);
    };
    auto fill = [&](int y, const std::function<int(int x, int c)>& value) {
        for (int x = 0; x < w; ++x) {
            int rgb[3];
            for (int c = 0; c < 3; ++c)
                rgb[c] = value(x, c);
            picture.setPixel(x, y, qRgb(rgb[0], rgb[1], rgb[2]));
        }
    };
    auto noise = [&](int, int) { return static_cast<int>(random() & 255); };
    auto left = [&](int x, int y, int c) { return x > 0 ? at(x - 1, y, c) : 0; };
    // Sub leaves 80 in the three bytes of the first pixel and 0 after it, a sum of 240, while None
    // leaves 80 * 192 = 15360. Paeth also reaches 240, so the tie goes to Sub.
    fill(0, [](int, int) { return 80; });                             // Sub: flat
    fill(1, [](int, int) { return 80; });                             // Up: the row above again
    // None sums to 32 * 3 * 2 = 192. Sub sees a step of 2 at 63 pixels, which makes 378, and Up
    // has the 80s above to subtract.
    fill(2, [](int x, int) { return x % 2 * 2; });                    // None: small values that alternate
    fill(3, noise);
    // left reads pixels of row 4 that fill has just set, so this depends on fill going from left
    // to right. Each value is the rounded-down mean of left and above, which Average predicts
    // exactly.
    fill(4, [&](int x, int c) { return (left(x, 4, c) + at(x, 3, c)) / 2; });   // Average
    // Paeth: left half a flat run under a ramp (Paeth takes the left byte), right half the
    // noise above again (Paeth takes the upper byte); Sub and Up each fail on one half.
    fill(5, [&](int x, int c) { return x < w / 2 ? 2 * x : noise(x, c); });
    // After the first pixel of each half Paeth predicts exactly. On the left its estimate is 200 +
    // 2x - 2(x - 1) = 202, nearest to the left byte; on the right, left and upper-left are the
    // same byte and cancel, which leaves the upper one.
    fill(6, [&](int x, int c) { return x < w / 2 ? 200 : at(x, 5, c); });
    fill(7, [](int, int) { return 0; });                              // None and Sub both 0: None first
    const QByteArray png = EncodePng(picture);
    const std::vector<int> types = FilterTypes(png, picture.size());
    ASSERT_EQ(types.size(), 8u);
    // These are PNG's filter type numbers: 0 None, 1 Sub, 2 Up, 3 Average, 4 Paeth.
    EXPECT_EQ((std::vector<int>{types[0], types[1], types[2], types[4], types[6], types[7]}),
              (std::vector<int>{1, 2, 0, 3, 4, 0}));
    EXPECT_TRUE(DecodeWithLibpng(png) == picture);
}

TEST(PngWriter, ExtraChunksFollowTheImageDataInTheirOrder)
{
    const QImage picture = Pattern(300, 2 * RowsPerBand(300) + 5, 11);
    // The length is passed because the data starts with a NUL, where a C string would end.
    const QByteArray binary("\x00\x01\xFFzz", 5);
    const QByteArray png = EncodePng(picture, {{"teSt", "uno"}, {"caRT", binary}, {"emPt", {}}});
    const std::vector<Chunk> chunks = ChunksOf(png);
    // IHDR, at least one IDAT, the three extras and IEND make 6. Indexing from the end avoids
    // depending on the number of IDATs.
    ASSERT_GE(chunks.size(), 6u);
    const std::size_t n = chunks.size();
    EXPECT_EQ(chunks[n - 5].type, "IDAT");
    EXPECT_EQ(chunks[n - 4].type, "teSt");
    EXPECT_EQ(chunks[n - 4].data, "uno");
    EXPECT_EQ(chunks[n - 3].type, "caRT");
    EXPECT_EQ(chunks[n - 3].data, binary);
    EXPECT_EQ(chunks[n - 2].type, "emPt");
    EXPECT_TRUE(chunks[n - 2].data.isEmpty());
    EXPECT_EQ(chunks[n - 1].type, "IEND");
    EXPECT_TRUE(DecodeWithLibpng(png) == picture);   // readers skip chunks they do not know
}

TEST(PngWriter, RefusesWhatItCannotWrite)
{
    const QImage picture = Pattern(8, 8, 1);
    // A chunk type is four ASCII letters; these are too short, too long, hold a digit or are
    // empty.
    for (const char* type : {"abc", "abcde", "ab1d", ""})
        EXPECT_TRUE(EncodePng(picture, {{type, "x"}}).isEmpty()) << type;
    EXPECT_TRUE(EncodePng(QImage()).isEmpty());
    EXPECT_TRUE(EncodePng(QSize(0, 5), [](int, int, QRgb*) {}).isEmpty());
}

TEST(PngWriter, TheSameBytesOnAnyNumberOfCores)
{
    const QImage picture = Pattern(700, 3 * RowsPerBand(700) + 2, 5);
    const QByteArray png = EncodePng(picture);
    // The affinity mask belongs to a thread and new threads inherit it, so pinning the calling
    // thread also pins the workers it starts afterwards.
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &all)) {
            CPU_SET(cpu, &one);
            break;
        }
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    // An EXPECT and not an ASSERT, so that the mask is put back below even when this fails;
    // otherwise later tests in the process would stay on one core.
    EXPECT_EQ(UsableCores(), 1);
    const QByteArray alone = EncodePng(picture);
    sched_setaffinity(0, sizeof all, &all);
    EXPECT_EQ(alone, png);
}

// Bands at the largest sizes a page may have: every row in exactly one band, no band's
// bytes over what one band holds unless it is a single row.
TEST(PngWriter, BandsCoverTheLargestPagesInBoundedPieces)
{
    // A 1000 pixel row is 3001 bytes, and the band limit is inferred from how many such rows fit.
    // Rounding down loses less than one row, which the 3001 added in the last check gives back.
    const std::int64_t bandBytes = static_cast<std::int64_t>(RowsPerBand(1000)) * 3001;
    for (const QSize size : {QSize(15811, 15811), QSize(static_cast<int>(kMaxPicturePixels), 1),
                             QSize(1, static_cast<int>(kMaxPicturePixels)), QSize(25000, 10000), QSize(1, 1)}) {
        const PngBands bands = PngBandsFor(size);
        const std::int64_t rowBytes = static_cast<std::int64_t>(size.width()) * 3 + 1;
        ASSERT_GT(bands.rowsPerBand, 0);
        // count bands reach the last row and count - 1 do not, so no row is left out and no band
        // is empty. The products are made in 64 bits.
        EXPECT_GE(static_cast<std::int64_t>(bands.rowsPerBand) * bands.count, size.height());
        EXPECT_LT(static_cast<std::int64_t>(bands.rowsPerBand) * (bands.count - 1), size.height());
        EXPECT_TRUE(bands.rowsPerBand == 1 || bands.rowsPerBand * rowBytes <= bandBytes + 3001)
            << size.width() << " x " << size.height();
    }
}

// The largest page written from rows made on the fly and read back row by row by libpng,
// so that neither side holds its 250 million pixels.
TEST(PngWriter, TheLargestPageIsWrittenWhole)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "a quarter of a gigapixel is minutes under the sanitizers; the bands test covers its cut";
#endif
    const QSize size(15811, 15811);   // 249 987 721 pixels
    // Depends on x and y alone, so rows can be made in whatever order they are asked for, and the
    // reading side can work out the expected value again.
    auto pixel = [](int x, int y) { return qRgb((x * 7 + y) & 255, (y * 3) & 255, (x ^ y) & 255); };
    const QByteArray png = EncodePng(size, [&](int top, int count, QRgb* out) {
        for (int r = 0; r < count; ++r)
            for (int x = 0; x < size.width(); ++x)
                *out++ = pixel(x, top + r);
    });
    ASSERT_FALSE(png.isEmpty());

    png_structp reader = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(reader);
    struct Source {
        const QByteArray* bytes;
        qsizetype at;
    } source{&png, 0};
    // png_error does not return but jumps back to the setjmp below, so the copy is not reached
    // when the bytes run out.
    png_set_read_fn(reader, &source, [](png_structp p, png_bytep out, png_size_t length) {
        auto* s = static_cast<Source*>(png_get_io_ptr(p));
        if (s->at + static_cast<qsizetype>(length) > s->bytes->size())
            png_error(p, "past the end");
        std::memcpy(out, s->bytes->constData() + s->at, length);
        s->at += static_cast<qsizetype>(length);
    });
    std::vector<png_byte> row(static_cast<std::size_t>(size.width()) * 3);
    int wrong = 0;
    // libpng reports errors by a longjmp to this point with a non-zero value, which leads to the
    // else branch.
    if (setjmp(png_jmpbuf(reader)) == 0) {
        png_read_info(reader, info);
        ASSERT_EQ(png_get_image_width(reader, info), static_cast<png_uint_32>(size.width()));
        ASSERT_EQ(png_get_image_height(reader, info), static_cast<png_uint_32>(size.height()));
        for (int y = 0; y < size.height(); ++y) {
            png_read_row(reader, row.data(), nullptr);
            // Each row is decoded in full, but compared at 16 columns, 0, 997 and so on up to
            // 14955, which keeps the comparison cheap.
            for (int x = 0; x < size.width(); x += 997) {
                const QRgb want = pixel(x, y);
                const png_byte* p = &row[static_cast<std::size_t>(x) * 3];
                wrong += p[0] != qRed(want) || p[1] != qGreen(want) || p[2] != qBlue(want);
            }
        }
        // Reads on through IEND, so damage after the last row is noticed too.
        png_read_end(reader, nullptr);
    } else {
        ADD_FAILURE() << "libpng could not read the page";
    }
    png_destroy_read_struct(&reader, &info, nullptr);
    EXPECT_EQ(wrong, 0);
}

// The same picture is written twice, so the two files should differ by one chunk, the payload,
// which sits just before IEND.
TEST(PngWriter, APayloadTravelsInItsChunkAndNoneLeavesTheFileWithout)
{
    QTemporaryDir dir;
    const QImage picture = Pattern(120, 90, 2);
    const QString plain = dir.filePath(QStringLiteral("a.png"));
    const QString carrying = dir.filePath(QStringLiteral("b.png"));
    ASSERT_TRUE(WritePictureFile(picture, plain, PictureFormat::Png));
    ASSERT_TRUE(WritePictureFile(picture, carrying, PictureFormat::Png, QByteArray("objetos")));
    auto read = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const std::vector<Chunk> without = ChunksOf(read(plain));
    const std::vector<Chunk> with = ChunksOf(read(carrying));
    ASSERT_FALSE(without.empty());
    ASSERT_EQ(with.size(), without.size() + 1);
    for (const Chunk& chunk : without)
        EXPECT_NE(chunk.type, kPayloadChunk);
    EXPECT_EQ(with[with.size() - 2].type, kPayloadChunk);
    EXPECT_EQ(with[with.size() - 2].data, "objetos");
    EXPECT_TRUE(ReadPictureFile(carrying) == picture);
    EXPECT_TRUE(ReadPictureFile(plain) == picture);
}

// The marker keeps a missing file from comparing equal to an empty one.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

TEST(PngWriter, TheSinkGetsTheEncodedBytes)
{
    const QImage picture = Pattern(500, 3 * RowsPerBand(500) + 4, 9);
    const std::vector<PngChunk> chunks{{"teSt", "uno"}};
    QByteArray streamed;
    // Returning true asks for more. Pieces are appended as they come, so bytes delivered out of
    // order would break the comparison.
    ASSERT_TRUE(WritePng(picture, [&](const void* data, std::size_t size) {
        streamed.append(static_cast<const char*>(data), static_cast<qsizetype>(size));
        return true;
    }, chunks));
    EXPECT_EQ(streamed, EncodePng(picture, chunks));
}

// Once the sink refuses the first band's image data, nothing more is handed to it and no
// band starts: the rows of the bands after the first wait for the refusal and then linger, so
// that only the bands already started when it came are made, one a worker.
TEST(PngWriter, ARefusingSinkStopsTheBands)
{
    const int width = 300;
    const int rowsPerBand = RowsPerBand(width);
    // With 4 usable cores this makes 6 bands: the first feeds the sink, 4 workers may each be
    // waiting with another, and the sixth shows whether work goes on after the refusal.
    const int bands = UsableCores() + 2;
    const QSize size(width, bands * rowsPerBand);
    std::mutex mutex;
    std::condition_variable refusal;
    bool refused = false;
    std::atomic<int> lowestRowAsked{0};
    std::atomic<int> highestRowAsked{0};
    const PictureRows rows = [&](int top, int count, QRgb* out) {
        // The first band must not wait, because the refusal depends on its data arriving.
        if (top >= rowsPerBand) {
            std::unique_lock lock(mutex);
            refusal.wait_for(lock, std::chrono::seconds(10), [&] { return refused; });
            // Unlocked before sleeping so that the sink and the other row callbacks can take the
            // mutex meanwhile.
            lock.unlock();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        int highest = highestRowAsked;
        // Raises an atomic maximum. When another thread changes the value first, the failed
        // exchange loads the new one into highest and the condition is tested again.
        while (top + count - 1 > highest && !highestRowAsked.compare_exchange_weak(highest, top + count - 1)) {
        }
        std::fill(out, out + static_cast<std::ptrdiff_t>(count) * width, qRgb(top & 255, 40, 90));
    };
    qsizetype handed = 0;
    int callsAfterRefusal = 0;
    const bool written = WritePng(size, rows, [&](const void*, std::size_t length) {
        std::lock_guard lock(mutex);
        if (refused) {
            ++callsAfterRefusal;
            return false;
        }
        handed += static_cast<qsizetype>(length);
        if (handed > 100) {   // the signature, IHDR and the first IDAT's start are in
            refused = true;
            refusal.notify_all();
            return false;
        }
        return true;
    });
    EXPECT_FALSE(written);
    EXPECT_EQ(callsAfterRefusal, 0);
    // size.height() - rowsPerBand is the first row of the last band; had that band started, its
    // callback would have recorded size.height() - 1.
    EXPECT_LT(highestRowAsked.load(), size.height() - rowsPerBand);   // the last band never started
}

TEST(PngWriter, TheFileWrittenIsTheEncodedPng)
{
    QTemporaryDir dir;
    const QImage picture = Pattern(400, 2 * RowsPerBand(400) + 3, 4);
    const QString fromPicture = dir.filePath(QStringLiteral("a.png"));
    ASSERT_TRUE(WritePictureFile(picture, fromPicture, PictureFormat::Png, QByteArray("objetos")));
    EXPECT_EQ(ReadAll(fromPicture), EncodePng(picture, {{QByteArray(kPayloadChunk), QByteArray("objetos")}}));

    const PictureRows rows = [&picture](int top, int count, QRgb* out) {
        for (int r = 0; r < count; ++r, out += picture.width())
            std::memcpy(out, picture.constScanLine(top + r), static_cast<std::size_t>(picture.width()) * 4);
    };
    const QString fromRows = dir.filePath(QStringLiteral("b.png"));
    ASSERT_TRUE(WritePictureRows(picture.size(), rows, fromRows, PictureFormat::Png));
    // Rows carry no pixel density, so the expected bytes are given the picture's dots per metre by
    // hand; picture sets none, which makes this QImage's default.
    EXPECT_EQ(ReadAll(fromRows), EncodePng(picture.size(), rows, {}, QSize(picture.dotsPerMeterX(), picture.dotsPerMeterY())));
}

struct StreamedFaultCase {
    const char* name;
    bool fileSizeLimit;   // a real EFBIG, or else a fault injected into the atomic writer
};

class StreamedPngFault : public ::testing::TestWithParam<StreamedFaultCase> {};

// A write that fails half way through a PNG of several bands leaves the old file as it was and
// no temporary file beside it.
TEST_P(StreamedPngFault, HalfWayLeavesTheOldFile)
{
    testing::TempHome home;
    const QString path = home.File("carta.png");
    ASSERT_TRUE(WriteFileAtomically(path, "old contents"));
    const QImage picture = Pattern(600, 6 * RowsPerBand(600) + 1, 6);
    const qint64 half = EncodePng(picture).size() / 2;
    bool written = true;
    // The injected fault counts its failed writes; for the file size limit the initial 1 stands
    // and the check below is met as it is.
    int failures = 1;
    if (GetParam().fileSizeLimit) {
        // The limit object lives in this block, so it is gone before the checks below read the
        // folder.
        testing::FileSizeLimit limit(static_cast<rlim_t>(half));
        ASSERT_TRUE(limit.Active());
        written = WritePictureFile(picture, path, PictureFormat::Png);
    } else {
        AtomicWriteFault fault(half);
        written = WritePictureFile(picture, path, PictureFormat::Png);
        failures = fault.FailedWrites();
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(ReadAll(path), QByteArray("old contents"));
    // Hidden entries are listed as well, because a temporary file whose name starts with a dot
    // would otherwise go unseen.
    EXPECT_EQ(QDir(home.Folder()).entryList(QDir::Files | QDir::Hidden), QStringList{"carta.png"});
}

INSTANTIATE_TEST_SUITE_P(Faults, StreamedPngFault,
                         ::testing::Values(StreamedFaultCase{"Injected", false}, StreamedFaultCase{"FileSizeLimit", true}),
                         [](const ::testing::TestParamInfo<StreamedFaultCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace cartelio
