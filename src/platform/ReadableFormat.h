#pragma once

#include <QByteArray>

#include <optional>

namespace cartelio {

// The picture formats a user's file is read in, told by their signatures alone; any other
// content (MNG, JNG, TGA, ICNS, WBMP, XPM, PBM, ...) is not handed to any decoder.
enum class ReadableFormat { Png, Jpeg, Gif, Bmp, Tiff, Ico, WebP };

// Bytes of a file's start that ReadableFormatOf needs to see.
inline constexpr int kFormatSignatureBytes = 12;

// The format whose signature `head` (the file's first bytes) starts with; none for anything
// else, a short head included.
std::optional<ReadableFormat> ReadableFormatOf(const QByteArray& head);

// The name of the Qt image plugin for `format` ("jpeg", "gif", "bmp", "tiff", "ico",
// "webp"); the picture reader decodes PNG with libpng (PngReader.h) instead.
const char* QtDecoderName(ReadableFormat format);

} // namespace cartelio
