/*
 * Recognises JPEG XL data by its first bytes and decodes a whole file held in memory through
 * libjxl into an opaque picture. The decoder runs as a loop of events: the size sets the limits
 * and the thread count, the colour event may fill the caller's profile, and the request for a
 * buffer allocates the RGBA pixels. Once the first full frame has arrived, those pixels are
 * blended over white. No colours are converted here: the profile is handed out beside the picture.
 */
#include "JxlReader.h"

#include <jxl/decode.h>
#include <jxl/resizable_parallel_runner.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace cartelio {
namespace {

struct DecoderDestroy {
    void operator()(JxlDecoder* decoder) const { JxlDecoderDestroy(decoder); }
};
// The runner is an untyped pointer, which a plain delete could not release.
struct RunnerDestroy {
    void operator()(void* runner) const { JxlResizableParallelRunnerDestroy(runner); }
};

} // namespace

bool IsJxlFile(const QByteArray& head)
{
    // The lengths are given because the second signature holds zero bytes, at which a plain C
    // string would end.
    return head.startsWith(QByteArray("\xff\x0a", 2)) ||
           head.startsWith(QByteArray("\x00\x00\x00\x0cJXL \x0d\x0a\x87\x0a", 12));
}

// A null image means failure; the profile may already be filled by then, so it counts only with a
// picture.
QImage ReadJxl(const QByteArray& bytes, std::int64_t maxPixels, QByteArray* profile)
{
    if (profile)
        profile->clear();
    std::unique_ptr<JxlDecoder, DecoderDestroy> decoder(JxlDecoderCreate(nullptr));
    std::unique_ptr<void, RunnerDestroy> runner(JxlResizableParallelRunnerCreate(nullptr));
    if (!decoder || !runner ||
        JxlDecoderSetParallelRunner(decoder.get(), JxlResizableParallelRunner, runner.get()) != JXL_DEC_SUCCESS ||
        JxlDecoderSubscribeEvents(decoder.get(), JXL_DEC_BASIC_INFO | JXL_DEC_COLOR_ENCODING | JXL_DEC_FULL_IMAGE) !=
            JXL_DEC_SUCCESS ||
        JxlDecoderSetInput(decoder.get(), reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                           static_cast<std::size_t>(bytes.size())) != JXL_DEC_SUCCESS)
        return {};
    // No more bytes will follow, so a truncated file ends the loop instead of waiting for input.
    JxlDecoderCloseInput(decoder.get());

    // Four 8-bit channels with no row padding: the size check and the pixel walk below rely on
    // this.
    const JxlPixelFormat format{4, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
    JxlBasicInfo info{};
    std::vector<std::uint8_t> rgba;
    int width = 0;
    int height = 0;
    for (;;) {
        const JxlDecoderStatus status = JxlDecoderProcessInput(decoder.get());
        if (status == JXL_DEC_BASIC_INFO) {
            if (JxlDecoderGetBasicInfo(decoder.get(), &info) != JXL_DEC_SUCCESS || info.xsize == 0 ||
                info.ysize == 0 || static_cast<std::int64_t>(info.xsize) * info.ysize > maxPixels)
                return {};
            // Orientations 5 to 8 swap the sides.
            const bool swapped = info.orientation >= JXL_ORIENT_TRANSPOSE;
            width = static_cast<int>(swapped ? info.ysize : info.xsize);
            height = static_cast<int>(swapped ? info.xsize : info.ysize);
            // The runner was made before the size was known, so its threads are set here.
            JxlResizableParallelRunnerSetThreads(runner.get(),
                                                 JxlResizableParallelRunnerSuggestThreads(info.xsize, info.ysize));
        } else if (status == JXL_DEC_COLOR_ENCODING) {
            // The pixels come in the colours the file was made in: a profile unless sRGB.
            JxlColorEncoding encoding{};
            // When no encoded profile can be had, this is false and the ICC profile is tried.
            const bool srgb =
                JxlDecoderGetColorAsEncodedProfile(decoder.get(), &format, JXL_COLOR_PROFILE_TARGET_DATA, &encoding) ==
                    JXL_DEC_SUCCESS &&
                encoding.color_space == JXL_COLOR_SPACE_RGB && encoding.white_point == JXL_WHITE_POINT_D65 &&
                encoding.primaries == JXL_PRIMARIES_SRGB && encoding.transfer_function == JXL_TRANSFER_FUNCTION_SRGB;
            std::size_t size = 0;
            // The claimed size is bounded before allocating: a 10,000-byte file may carry up to
            // 75,536 bytes of profile. A larger one is dropped and the picture still read.
            if (profile && !srgb &&
                JxlDecoderGetICCProfileSize(decoder.get(), &format, JXL_COLOR_PROFILE_TARGET_DATA, &size) ==
                    JXL_DEC_SUCCESS &&
                size > 0 && size <= static_cast<std::size_t>(bytes.size()) + (1 << 16)) {
                profile->resize(static_cast<qsizetype>(size));
                if (JxlDecoderGetColorAsICCProfile(decoder.get(), &format, JXL_COLOR_PROFILE_TARGET_DATA,
                                                   reinterpret_cast<std::uint8_t*>(profile->data()),
                                                   size) != JXL_DEC_SUCCESS)
                    profile->clear();
            }
        } else if (status == JXL_DEC_NEED_IMAGE_OUT_BUFFER) {
            std::size_t size = 0;
            if (width <= 0 || JxlDecoderImageOutBufferSize(decoder.get(), &format, &size) != JXL_DEC_SUCCESS ||
                size != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
                return {};
            rgba.resize(size);
            if (JxlDecoderSetImageOutBuffer(decoder.get(), &format, rgba.data(), size) != JXL_DEC_SUCCESS)
                return {};
        } else if (status == JXL_DEC_FULL_IMAGE) {
            break;   // the first frame is the picture
        } else {
            return {};   // an error, input cut short, or a file without a frame
        }
    }

    QImage picture(width, height, QImage::Format_RGB32);
    if (picture.isNull())
        return {};
    const std::uint8_t* from = rgba.data();
    for (int y = 0; y < height; ++y) {
        auto* to = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x, from += 4) {
            const int alpha = from[3];
            const int blank = 255 - alpha;
            // Adding 127 rounds to nearest: value 100 at alpha 128 gives (12800 + 32385 + 127) /
            // 255 = 177. Alpha 255 keeps the value, alpha 0 gives 255.
            auto over = [&](int value) { return (value * alpha + 255 * blank + 127) / 255; };
            to[x] = qRgb(over(from[0]), over(from[1]), over(from[2]));
        }
    }
    return picture;
}

} // namespace cartelio
