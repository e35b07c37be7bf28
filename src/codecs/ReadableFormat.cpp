/*
 * Recognises a picture file's format from its first bytes and maps that format to a Qt decoder
 * name. ReadableFormatOf tries the fixed signatures first, then the RIFF form, then the HEIF and
 * JPEG XL tests, and the first match wins. QtDecoderName takes the result, and an empty name tells
 * its caller that no Qt plugin applies.
 */
#include "ReadableFormat.h"

#include "codecs/HeifReader.h"
#include "codecs/JxlReader.h"

#include <array>
#include <utility>

namespace cartelio {

std::optional<ReadableFormat> ReadableFormatOf(const QByteArray& head)
{
    // The TIFF and ICO entries need their explicit lengths because they hold zero bytes: without
    // one, the ICO start would be an empty array, which matches any head.
    static const std::array<std::pair<ReadableFormat, QByteArray>, 8> kStarts{{
        {ReadableFormat::Png, QByteArray(kPngSignature, kPngSignatureBytes)},
        {ReadableFormat::Jpeg, QByteArray("\xff\xd8\xff", 3)},
        {ReadableFormat::Gif, QByteArray("GIF87a")},
        {ReadableFormat::Gif, QByteArray("GIF89a")},
        {ReadableFormat::Bmp, QByteArray("BM")},
        {ReadableFormat::Tiff, QByteArray("II*\0", 4)},
        {ReadableFormat::Tiff, QByteArray("MM\0*", 4)},
        {ReadableFormat::Ico, QByteArray("\0\0\1\0", 4)},
    }};
    for (const auto& [format, start] : kStarts)
        if (head.startsWith(start))
            return format;
    // A RIFF container whose form type is "WEBP".
    if (head.startsWith("RIFF") && head.mid(8, 4) == "WEBP")
        return ReadableFormat::WebP;
    if (IsHeifFile(head))
        return ReadableFormat::Heif;
    if (IsJxlFile(head))
        return ReadableFormat::Jxl;
    return std::nullopt;
}

const char* QtDecoderName(ReadableFormat format)
{
    switch (format) {
    case ReadableFormat::Png: return "png";
    case ReadableFormat::Jpeg: return "jpeg";
    case ReadableFormat::Gif: return "gif";
    case ReadableFormat::Bmp: return "bmp";
    case ReadableFormat::Tiff: return "tiff";
    case ReadableFormat::Ico: return "ico";
    case ReadableFormat::WebP: return "webp";
    case ReadableFormat::Heif:
    case ReadableFormat::Jxl: return "";
    }
    // Reached only by a value outside the enumerators, since each of them returns above.
    return "";
}

} // namespace cartelio
