#include "PngReader.h"

#include "codecs/LargeRaster.h"

#include <QIODevice>

#include <png.h>

namespace cartelio {
namespace {

// libpng reports errors by longjmp back to the setjmp of the function that called it. Only
// plain values live in the frames it jumps over.

[[noreturn]] void PngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

void PngWarning(png_structp, png_const_charp) {}

void ReadFromDevice(png_structp png, png_bytep data, size_t length)
{
    auto* device = static_cast<QIODevice*>(png_get_io_ptr(png));
    const qint64 wanted = static_cast<qint64>(length);
    if (device->read(reinterpret_cast<char*>(data), wanted) != wanted)
        png_error(png, "truncated");
}

struct Header {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int passes = 1;
    bool transparent = false;
};

// Reads up to the image data and sets the transformations that make every row 4 bytes a
// pixel, B, G, R, then alpha (or 255): Format_RGB32's byte order once the alpha is gone.
bool ReadHeader(png_structp png, png_infop info, Header* header)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_info(png, info);
    header->width = png_get_image_width(png, info);
    header->height = png_get_image_height(png, info);
    const int colourType = png_get_color_type(png, info);
    header->transparent = (colourType & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);

    png_set_expand(png);   // palette to RGB, gray below 8 bits to 8, tRNS to alpha
    png_set_scale_16(png);
    if (!(colourType & PNG_COLOR_MASK_COLOR))
        png_set_gray_to_rgb(png);
    png_set_bgr(png);
    if (!(colourType & PNG_COLOR_MASK_ALPHA))
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);   // left alone where tRNS gives alpha
    header->passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    return png_get_rowbytes(png, info) == static_cast<size_t>(header->width) * 4;
}

// Decodes every pass into the rows of `image`; an interlaced pass fills in its own pixels
// of rows that earlier passes began.
bool ReadRows(png_structp png, int passes, QImage* image)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    const int height = image->height();
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < height; ++y)
            png_read_row(png, image->scanLine(y), nullptr);
    png_read_end(png, nullptr);
    return true;
}

// Each pixel with alpha a over white: c * a / 255 + 255 - a, rounded; alpha made 255.
void CompositeOnWhite(QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        uchar* p = image.scanLine(y);
        for (int x = 0; x < image.width(); ++x, p += 4) {
            const unsigned a = p[3];
            if (a == 255)
                continue;
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<uchar>((p[c] * a + 255 * (255 - a) + 127) / 255);
            p[3] = 255;
        }
    }
}

} // namespace

QImage ReadPng(QIODevice& device, std::int64_t maxPixels)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    if (!png)
        return {};
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return {};
    }
    png_set_read_fn(png, &device, ReadFromDevice);

    QImage image;
    Header header;
    if (ReadHeader(png, info, &header) &&
        static_cast<std::int64_t>(header.width) * header.height <= maxPixels) {
        image = NewLargeRaster(QSize(static_cast<int>(header.width), static_cast<int>(header.height)));
        if (!image.isNull() && !ReadRows(png, header.passes, &image))
            image = QImage();
    }
    png_destroy_read_struct(&png, &info, nullptr);
    if (!image.isNull() && header.transparent)
        CompositeOnWhite(image);
    return image;
}

} // namespace cartelio
