/*
 * Turns or mirrors a JPEG with TurboJPEG by rearranging its compressed data, so nothing is lost to
 * decoding and encoding again. The header is checked first for positive sides and the pixel limit,
 * then a single transform runs. Failure at any step gives an empty array.
 */
#include "JpegTurn.h"

#include "PictureCodec.h"

#include <turbojpeg.h>

#include <limits>

namespace cartelio {

QByteArray TurnJpegLosslessly(const QByteArray& jpeg, JpegTurn turn)
{
    if (jpeg.isEmpty() || static_cast<unsigned long long>(jpeg.size()) > std::numeric_limits<unsigned long>::max())
        return {};
    const auto* source = reinterpret_cast<const unsigned char*>(jpeg.constData());
    const auto size = static_cast<unsigned long>(jpeg.size());
    tjhandle handle = tjInitTransform();
    if (!handle)
        return {};
    QByteArray turned;
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    if (tjDecompressHeader3(handle, source, size, &width, &height, &subsampling, &colourspace) == 0 && width > 0 &&
        height > 0 && static_cast<std::int64_t>(width) * height <= kMaxPicturePixels) {
        tjtransform transform{};
        switch (turn) {
        case JpegTurn::Clockwise: transform.op = TJXOP_ROT90; break;
        case JpegTurn::Half: transform.op = TJXOP_ROT180; break;
        case JpegTurn::Anticlockwise: transform.op = TJXOP_ROT270; break;
        case JpegTurn::Mirror: transform.op = TJXOP_HFLIP; break;
        }
        // PERFECT makes the call fail when partial blocks at an edge cannot be moved exactly.
        // COPYNONE drops extra markers such as Exif, whose orientation would otherwise turn the
        // picture a second time.
        transform.options = TJXOPT_PERFECT | TJXOPT_COPYNONE;
        // A null buffer lets the library allocate the output, which is why tjFree must release it
        // after the copy.
        unsigned char* output = nullptr;
        unsigned long outputSize = 0;
        // A warning (a damaged or truncated file) fails the call as an error does.
        if (tjTransform(handle, source, size, 1, &output, &outputSize, &transform, TJFLAG_STOPONWARNING) == 0 &&
            outputSize > 0 && outputSize <= static_cast<unsigned long>(std::numeric_limits<int>::max()))
            turned = QByteArray(reinterpret_cast<const char*>(output), static_cast<qsizetype>(outputSize));
        tjFree(output);
    }
    tjDestroy(handle);
    return turned;
}

} // namespace cartelio
