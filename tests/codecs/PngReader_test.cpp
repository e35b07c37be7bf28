/*
 * Checks the PNG reader against pictures whose right pixels are worked out independently of it.
 * MakePng invents samples, packs them into rows, writes them with libpng and computes from the
 * same samples what each pixel should look like over white. The parameterised test stores that
 * file, reads it through ReadPictureFile and measures the gap with Difference, once plain and once
 * interlaced. Two further tests call ReadPng directly on a buffer, for the pixel limit and for
 * damaged files.
 */
#include "codecs/PictureCodec.h"
#include "codecs/PngReader.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <png.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace cartelio {
namespace {

// A PNG made sample by sample with libpng, and the picture it stands for: every pixel's
// colour as 8-bit RGB over white.
struct Made {
    QByteArray file;
    // Computed from the samples and never read back from `file`, so a reader's mistake cannot hide
    // in it.
    QImage expected;
};

struct PngCase {
    const char* name;
    int colourType;   // PNG_COLOR_TYPE_...
    int depth;
    // For grey and RGB it names one transparent colour; for a palette it gives alphas to the first
    // entries.
    bool keyed;       // a tRNS chunk: a transparent colour, or palette alphas
    int width;
    int height;
};

// Samples per pixel as stored in the file, so a palette picture counts one although it shows three
// colours.
int Channels(int colourType)
{
    switch (colourType) {
    case PNG_COLOR_TYPE_GRAY: return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
    default: return 1;   // palette index
    }
}

// An 8-bit value of a `depth`-bit sample: exact below 16 bits, rounded to nearest at 16.
int To8(int v, int depth)
{
    // Adding half of 65535 before dividing rounds to nearest: 128 gives 0 and 129 gives 1. The
    // largest product, 65535 * 255, still fits an int.
    if (depth == 16)
        return (v * 255 + 32767) / 65535;
    // Exact because 255 is a multiple of 1, 3, 15 and 255, the largest values at 1, 2, 4 and 8
    // bits. A 2-bit 2 becomes 170.
    return v * 255 / ((1 << depth) - 1);
}

void Append(png_structp png, png_bytep data, size_t length)
{
    // libpng hands over the file in portions, so each call appends. The pointer is the one given
    // to png_set_write_fn.
    static_cast<QByteArray*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data),
                                                          static_cast<qsizetype>(length));
}
// Nothing is buffered, yet the function is needed: given a null one, libpng falls back to its own
// flush, which takes the pointer for a stdio FILE.
void Flush(png_structp) {}

// Samples that differ from pixel to pixel and from channel to channel; with a key, pixel 0
// holds the transparent colour and pixel 1 the same colour but for the lowest bit of its
// first sample, which a reader that compares at 8 bits would take for the key as well.
Made MakePng(const PngCase& c, bool interlaced)
{
    const int channels = Channels(c.colourType);
    const int max = (1 << c.depth) - 1;
    const bool palette = c.colourType == PNG_COLOR_TYPE_PALETTE;
    const bool alpha = c.colourType & PNG_COLOR_MASK_ALPHA;

    std::vector<png_color> colours;
    std::vector<png_byte> paletteAlphas;
    if (palette) {
        // One colour for each possible index, so no sample can point outside the palette. The
        // remainders keep each channel within 0 to 255; entry 1 is (53, 226, 97).
        for (int i = 0; i <= max; ++i)
            colours.push_back({static_cast<png_byte>(i * 53 % 256), static_cast<png_byte>(255 - i * 29 % 256),
                               static_cast<png_byte>(i * 97 % 256)});
        // Fewer alphas than colours: entry 0 is transparent, 1 opaque, 2 about half, and the rest
        // count as opaque, as PNG defines.
        if (c.keyed)
            paletteAlphas = {0, 255, 128};
    }

    std::vector<std::vector<int>> samples(static_cast<size_t>(c.width * c.height));
    for (int i = 0; i < c.width * c.height; ++i)
        for (int k = 0; k < channels; ++k) {
            const bool isAlpha = alpha && k == channels - 1;
            // Alpha goes through opaque, transparent and just over half, which is 255, 0 and 128
            // at 8 bits. The other samples come from the pixel and channel numbers, cut to the
            // depth: pixel 0 of an 8-bit RGB picture is 17, 227, 181.
            const int v = isAlpha ? std::vector<int>{max, 0, max / 2 + 1}[static_cast<size_t>(i % 3)]
                                  : static_cast<int>((i * (7919 + 104 * k) + 1234 * k + 17) % (max + 1));
            samples[static_cast<size_t>(i)].push_back(v);
        }
    png_color_16 key{};
    if (c.keyed && !palette) {
        const std::vector<int> keyColour = samples[0];
        // The 1 x 1 case has no second pixel to change.
        if (samples.size() > 1) {
            samples[1] = keyColour;
            samples[1][0] ^= 1;
        }
        // libpng reads the key from `gray` for grey pictures and from the three colour fields for
        // RGB, so only the matching ones are set.
        if (channels == 1)
            key.gray = static_cast<png_uint_16>(keyColour[0]);
        else {
            key.red = static_cast<png_uint_16>(keyColour[0]);
            key.green = static_cast<png_uint_16>(keyColour[1]);
            key.blue = static_cast<png_uint_16>(keyColour[2]);
        }
    }

    // The rows as PNG stores them: samples packed from the high bit, 16-bit ones big-endian.
    const size_t rowBytes = (static_cast<size_t>(c.width) * channels * c.depth + 7) / 8;
    // Rows start as zeros because samples below 16 bits are ORed in. Their length is rounded up to
    // whole bytes: 13 pixels of 2 bits are 26 bits, or 4 bytes.
    std::vector<std::vector<png_byte>> rows(static_cast<size_t>(c.height), std::vector<png_byte>(rowBytes, 0));
    QImage expected(c.width, c.height, QImage::Format_RGB32);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            const std::vector<int>& s = samples[static_cast<size_t>(y * c.width + x)];
            for (int k = 0; k < channels; ++k) {
                // The sample's bit offset within its row; dividing by 8 gives the byte and the
                // remainder the place inside it.
                const size_t bit = (static_cast<size_t>(x) * channels + k) * c.depth;
                png_byte* row = rows[static_cast<size_t>(y)].data();
                if (c.depth == 16) {
                    row[bit / 8] = static_cast<png_byte>(s[k] >> 8);
                    row[bit / 8 + 1] = static_cast<png_byte>(s[k] & 0xFF);
                } else {
                    // At 2 bits, pixel 5 of a grey row starts at bit 10: byte 1, remainder 2, so
                    // it is shifted left by 8 - 2 - 2 = 4.
                    row[bit / 8] |= static_cast<png_byte>(s[k] << (8 - c.depth - bit % 8));
                }
            }
            int r, g, b, a = 255;
            if (palette) {
                const png_color& p = colours[static_cast<size_t>(s[0])];
                r = p.red, g = p.green, b = p.blue;
                // Indexes past the end of the alpha table keep the 255 set above.
                if (static_cast<size_t>(s[0]) < paletteAlphas.size())
                    a = paletteAlphas[static_cast<size_t>(s[0])];
            } else {
                // Grey pictures have one colour sample, which serves for red, green and blue; with
                // alpha, s[1] is the alpha and must not be taken for green.
                const bool grey = channels <= 2;
                r = To8(s[0], c.depth);
                g = To8(s[grey ? 0 : 1], c.depth);
                b = To8(s[grey ? 0 : 2], c.depth);
                if (alpha)
                    a = To8(s[static_cast<size_t>(channels - 1)], c.depth);
                // Compared at the file's full depth, before any reduction to 8 bits, so the
                // neighbour that differs by one bit stays opaque.
                if (c.keyed && s[0] == (grey ? key.gray : key.red) && (grey || (s[1] == key.green && s[2] == key.blue)))
                    a = 0;
            }
            // Blends with white, and the 127 rounds to nearest. A value of 100 at alpha 128 gives
            // (12800 + 32385 + 127) / 255 = 177; alpha 0 gives 255, and alpha 255 gives the value
            // itself.
            const auto over = [a](int v) { return (v * a + 255 * (255 - a) + 127) / 255; };
            expected.setPixel(x, y, qRgb(over(r), over(g), over(b)));
        }

    Made made;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this point. Ending the run is the only way out
    // here, as there would be no file to test with.
    if (setjmp(png_jmpbuf(png)))
        std::abort();
    png_set_write_fn(png, &made.file, Append, Flush);
    // The header, the palette and the transparency must all be set before png_write_info, which
    // writes them out ahead of the image data.
    png_set_IHDR(png, info, static_cast<png_uint_32>(c.width), static_cast<png_uint_32>(c.height), c.depth,
                 c.colourType, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (palette)
        png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
    // The two forms exclude each other: a palette passes its alphas and their number, other types
    // pass the key colour with a count of zero.
    if (c.keyed)
        png_set_tRNS(png, info, palette ? paletteAlphas.data() : nullptr,
                     palette ? static_cast<int>(paletteAlphas.size()) : 0, palette ? nullptr : &key);
    png_write_info(png, info);
    std::vector<png_bytep> pointers;
    for (auto& row : rows)
        pointers.push_back(row.data());
    // Takes whole rows and makes the Adam7 passes itself, so the same rows serve both layouts. The
    // pointers stay valid because `rows` is not resized after they are collected.
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    made.expected = expected;
    return made;
}

// Largest difference of any channel between two pictures of the same size.
int Difference(const QImage& a, const QImage& b)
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

class PngReaderTest : public ::testing::TestWithParam<PngCase> {};

// Every colour type at every bit depth, plain and interlaced, read from a file through
// ReadPictureFile. Partly transparent pixels may differ by one from the exact blend.
TEST_P(PngReaderTest, ReadsTheTruePixelsWithTransparencyWhite)
{
    const PngCase& c = GetParam();
    QTemporaryDir dir;
    for (bool interlaced : {false, true}) {
        SCOPED_TRACE(interlaced ? "interlaced" : "plain");
        const Made made = MakePng(c, interlaced);
        // Both rounds use one name; opening for writing empties the earlier file.
        const QString path = dir.filePath(QStringLiteral("p.png"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(made.file);
        // The reader opens the path by itself, so the bytes must be flushed to disk first.
        file.close();

        // Starts as a failure, so Ok can only come from the reader.
        PictureReadResult result = PictureReadResult::Undecodable;
        const QImage read = ReadPictureFile(path, &result);
        ASSERT_EQ(result, PictureReadResult::Ok);
        ASSERT_EQ(read.format(), QImage::Format_RGB32);
        ASSERT_EQ(read.size(), made.expected.size());
        // Alpha channels and palette alphas can be partial, where blends may round differently. A
        // key colour is either fully transparent or opaque, so those pictures must match exactly.
        const bool partial = (c.colourType & PNG_COLOR_MASK_ALPHA) || (c.keyed && c.colourType == PNG_COLOR_TYPE_PALETTE);
        EXPECT_LE(Difference(read, made.expected), partial ? 1 : 0);
        if (c.keyed && c.colourType != PNG_COLOR_TYPE_PALETTE) {
            EXPECT_EQ(read.pixel(0, 0), 0xFFFFFFFFu) << "the key colour is white";
            EXPECT_EQ(read.pixel(1, 0), made.expected.pixel(1, 0)) << "a colour one bit off the key is opaque";
        }
    }
}

// A width of 13 leaves rows below 8 bits ending inside a byte: 13, 26 and 52 bits. Five rows are
// just enough to put pixels in all seven Adam7 passes, one of which starts at row 4.
INSTANTIATE_TEST_SUITE_P(
    ColourTypesAndDepths, PngReaderTest,
    ::testing::Values(PngCase{"Gray1", PNG_COLOR_TYPE_GRAY, 1, false, 13, 5},
                      PngCase{"Gray2", PNG_COLOR_TYPE_GRAY, 2, false, 13, 5},
                      PngCase{"Gray4", PNG_COLOR_TYPE_GRAY, 4, false, 13, 5},
                      PngCase{"Gray8", PNG_COLOR_TYPE_GRAY, 8, false, 13, 5},
                      PngCase{"Gray16", PNG_COLOR_TYPE_GRAY, 16, false, 13, 5},
                      PngCase{"Gray8Key", PNG_COLOR_TYPE_GRAY, 8, true, 13, 5},
                      PngCase{"Gray16Key", PNG_COLOR_TYPE_GRAY, 16, true, 13, 5},
                      PngCase{"GrayAlpha8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, 13, 5},
                      PngCase{"GrayAlpha16", PNG_COLOR_TYPE_GRAY_ALPHA, 16, false, 13, 5},
                      PngCase{"Rgb8", PNG_COLOR_TYPE_RGB, 8, false, 13, 5},
                      PngCase{"Rgb16", PNG_COLOR_TYPE_RGB, 16, false, 13, 5},
                      PngCase{"Rgb8Key", PNG_COLOR_TYPE_RGB, 8, true, 13, 5},
                      PngCase{"Rgb16Key", PNG_COLOR_TYPE_RGB, 16, true, 32, 32},
                      PngCase{"Rgb16KeyOnePixel", PNG_COLOR_TYPE_RGB, 16, true, 1, 1},
                      PngCase{"Rgba8", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, 13, 5},
                      PngCase{"Rgba16", PNG_COLOR_TYPE_RGB_ALPHA, 16, false, 13, 5},
                      PngCase{"Palette1", PNG_COLOR_TYPE_PALETTE, 1, false, 13, 5},
                      PngCase{"Palette2", PNG_COLOR_TYPE_PALETTE, 2, false, 13, 5},
                      PngCase{"Palette4", PNG_COLOR_TYPE_PALETTE, 4, false, 13, 5},
                      PngCase{"Palette8", PNG_COLOR_TYPE_PALETTE, 8, false, 13, 5},
                      PngCase{"Palette8Alphas", PNG_COLOR_TYPE_PALETTE, 8, true, 13, 5}),
    [](const ::testing::TestParamInfo<PngCase>& info) { return info.param.name; });

TEST(PngReaderLimits, ASizeOverTheLimitIsRefusedBeforeDecoding)
{
    const Made made = MakePng({"", PNG_COLOR_TYPE_RGB, 8, false, 20, 10}, false);
    // The picture has 20 * 10 = 200 pixels, so the limit is inclusive: 200 is read and 199 is
    // refused.
    for (const auto& [limit, readable] : {std::pair{199, false}, std::pair{200, true}}) {
        QBuffer buffer;
        buffer.setData(made.file);
        buffer.open(QIODevice::ReadOnly);
        EXPECT_EQ(!ReadPng(buffer, limit).isNull(), readable) << limit;
    }
}

TEST(PngReaderLimits, ATruncatedOrDamagedFileGivesNoPicture)
{
    const QByteArray file = MakePng({"", PNG_COLOR_TYPE_RGB, 8, false, 20, 10}, false).file;
    QByteArray damagedImageData = file;
    // Four bytes of chunk type and two of zlib header come first, so the change falls in the
    // compressed data.
    damagedImageData[damagedImageData.indexOf("IDAT") + 6] ^= 0x55;   // its CRC no longer holds
    // The second file lacks only its 12-byte IEND chunk: the image data is all there, and it must
    // be refused nevertheless.
    for (const QByteArray& bytes : {file.left(file.size() / 2), file.left(file.size() - 12), damagedImageData}) {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        // The general limit is far from this size, so a null picture comes from the damage and not
        // from the limit.
        EXPECT_TRUE(ReadPng(buffer, kMaxPicturePixels).isNull()) << bytes.size();
    }
}

} // namespace
} // namespace cartelio
