#pragma once

#include <QByteArray>

#include <optional>

namespace cartelio {

// The picture formats a user's file is read in, told by their signatures alone (Heif: the
// HEIC, HEIF and AVIF brands of the ISO base media file; Jxl: JPEG XL); any other
// content (MNG, JNG, TGA, ICNS, WBMP, XPM, PBM, ...) is not handed to any decoder.
enum class ReadableFormat { Png, Jpeg, Gif, Bmp, Tiff, Ico, WebP, Heif, Jxl };

// The eight bytes every PNG file starts with.
inline constexpr char kPngSignature[] = "\x89PNG\r\n\x1a\n";
inline constexpr int kPngSignatureBytes = 8;

// Bytes of a file's start that ReadableFormatOf needs to see.
inline constexpr int kFormatSignatureBytes = 12;

// The format whose signature `head` (the file's first bytes) starts with; none for anything
// else, a short head included.
std::optional<ReadableFormat> ReadableFormatOf(const QByteArray& head);

// The name of the Qt image plugin for `format` ("jpeg", "gif", "bmp", "tiff", "ico",
// "webp"); empty for the formats the picture reader decodes with their own libraries
// instead: PNG (libpng, PngReader.h), HEIC/HEIF/AVIF (libheif) and JPEG XL (libjxl).
const char* QtDecoderName(ReadableFormat format);

} // namespace cartelio
