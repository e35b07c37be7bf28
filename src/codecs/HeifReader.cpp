/*
 * Recognises HEIF files by their first bytes and decodes their primary picture with libheif into
 * an opaque raster. Decoding goes from a context to the primary picture's handle and on to RGBA
 * bytes, which are then blended over white row by row. The pixel count is checked twice, once as
 * declared and once as decoded. Each libheif object passes to a unique_ptr as soon as its call
 * succeeds, so an early return with a null image frees what was made so far.
 */
#include "HeifReader.h"

#include <libheif/heif.h>

#include <QPainter>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

namespace cartelio {
namespace {

constexpr int kMaxSide = 65535;

// A deleter for unique_ptr, like the three after it: each libheif type has its own release
// function, and plain delete would be wrong for it.
struct ContextFree {
    void operator()(heif_context* context) const { heif_context_free(context); }
};
struct HandleRelease {
    void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};
struct ImageRelease {
    void operator()(heif_image* image) const { heif_image_release(image); }
};
struct OptionsFree {
    void operator()(heif_decoding_options* options) const { heif_decoding_options_free(options); }
};

} // namespace

bool IsHeifFile(const QByteArray& head)
{
    // An ISO base media file starts with a box: bytes 0 to 3 are its size, 4 to 7 its type and 8
    // to 11 the major brand. The list of compatible brands that follows is not looked at.
    if (head.size() < 12 || head.mid(4, 4) != "ftyp")
        return false;
    static const std::array<QByteArray, 12> kBrands{"heic", "heix", "hevc", "hevx", "heim", "heis",
                                                    "hevm", "hevs", "mif1", "msf1", "avif", "avis"};
    const QByteArray brand = head.mid(8, 4);
    for (const QByteArray& known : kBrands)
        if (brand == known)
            return true;
    return false;
}

QImage ReadHeif(const QByteArray& bytes, std::int64_t maxPixels, QByteArray* profile)
{
    // Emptied first, so that a profile left from an earlier call does not outlive an early return.
    if (profile)
        profile->clear();
    std::unique_ptr<heif_context, ContextFree> context(heif_context_alloc());
    if (!context)
        return {};
    heif_context_set_maximum_image_size_limit(context.get(), kMaxSide);
    // The context goes on reading from the caller's buffer, so `bytes` must stay alive and
    // unchanged until this function returns.
    if (heif_context_read_from_memory_without_copy(context.get(), bytes.constData(),
                                                   static_cast<std::size_t>(bytes.size()), nullptr)
            .code != heif_error_Ok)
        return {};
    heif_image_handle* primary = nullptr;
    if (heif_context_get_primary_image_handle(context.get(), &primary).code != heif_error_Ok || !primary)
        return {};
    std::unique_ptr<heif_image_handle, HandleRelease> handle(primary);
    const int declaredWidth = heif_image_handle_get_width(handle.get());
    const int declaredHeight = heif_image_handle_get_height(handle.get());
    // Widened before multiplying: two sides of 65535 give 4294836225, more than an int holds.
    if (declaredWidth <= 0 || declaredHeight <= 0 ||
        static_cast<std::int64_t>(declaredWidth) * declaredHeight > maxPixels)
        return {};

    std::unique_ptr<heif_decoding_options, OptionsFree> options(heif_decoding_options_alloc());
    if (!options)
        return {};
    options->convert_hdr_to_8bit = 1;
    heif_image* decodedImage = nullptr;
    if (heif_decode_image(handle.get(), &decodedImage, heif_colorspace_RGB, heif_chroma_interleaved_RGBA,
                          options.get())
                .code != heif_error_Ok ||
        !decodedImage)
        return {};
    std::unique_ptr<heif_image, ImageRelease> decoded(decodedImage);
    const int width = heif_image_get_width(decoded.get(), heif_channel_interleaved);
    const int height = heif_image_get_height(decoded.get(), heif_channel_interleaved);
    int stride = 0;
    const std::uint8_t* pixels = heif_image_get_plane_readonly(decoded.get(), heif_channel_interleaved, &stride);
    // The loop below relies on these measures and not on the declared ones: four bytes a pixel,
    // one byte a sample, and rows `stride` bytes apart, which may be wider than the pixels in
    // them.
    if (!pixels || width <= 0 || height <= 0 || static_cast<std::int64_t>(width) * height > maxPixels ||
        stride < width * 4 || heif_image_get_bits_per_pixel_range(decoded.get(), heif_channel_interleaved) != 8)
        return {};

    if (profile) {
        const std::size_t size = heif_image_handle_get_raw_color_profile_size(handle.get());
        const heif_color_profile_type type = heif_image_handle_get_color_profile_type(handle.get());
        // The size is capped at the file's own length before it is used to allocate. Only the two
        // ICC kinds are copied, and a failed copy empties the array again.
        if (size > 0 && size <= static_cast<std::size_t>(bytes.size()) &&
            (type == heif_color_profile_type_prof || type == heif_color_profile_type_rICC)) {
            profile->resize(static_cast<qsizetype>(size));
            if (heif_image_handle_get_raw_color_profile(handle.get(), profile->data()).code != heif_error_Ok)
                profile->clear();
        }
    }

    // RGBA bytes, not premultiplied: laid over white.
    QImage picture(width, height, QImage::Format_RGB32);
    if (picture.isNull())
        return {};
    const bool premultiplied = heif_image_handle_is_premultiplied_alpha(handle.get()) != 0;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* from = pixels + static_cast<std::ptrdiff_t>(stride) * y;
        auto* to = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x, from += 4) {
            const int alpha = from[3];
            const int blank = 255 - alpha;
            // Colour 100 at alpha 128 gives (100 * 128 + 255 * 127 + 127) / 255 = 177, the 127
            // rounding to nearest. The same colour premultiplied is stored as 50, and 50 + 127
            // gives 177 too; the cap at 255 catches a stored value larger than its alpha.
            auto over = [&](int value) {
                return premultiplied ? std::min(255, value + blank) : (value * alpha + 255 * blank + 127) / 255;
            };
            to[x] = qRgb(over(from[0]), over(from[1]), over(from[2]));
        }
    }
    return picture;
}

} // namespace cartelio
