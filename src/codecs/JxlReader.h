#pragma once

#include <QByteArray>
#include <QImage>

#include <cstdint>

namespace cartelio {

// True when `head` (a file's first 12 bytes) starts a JPEG XL codestream or container.
bool IsJxlFile(const QByteArray& head);

// Decodes the first frame of a JPEG XL file with libjxl, on all cores, turned upright by
// its own orientation: Format_RGB32 in the colour space the file was made in (as libjxl's
// own djxl gives it), transparent parts white. A size over
// `maxPixels` is refused as soon as the header tells it, before any pixel is decoded. Null
// when the file cannot be decoded. With `profile`, the ICC profile of the colours given is
// left there when they are not sRGB (empty otherwise).
QImage ReadJxl(const QByteArray& bytes, std::int64_t maxPixels, QByteArray* profile = nullptr);

} // namespace cartelio
