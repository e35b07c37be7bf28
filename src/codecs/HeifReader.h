#pragma once

#include <QByteArray>
#include <QImage>

#include <cstdint>

namespace cartelio {

// True when `head` (a file's first 12 bytes) starts an ISO base media file of a HEIF brand:
// HEIC, HEIF or AVIF.
bool IsHeifFile(const QByteArray& head);

// Decodes the primary picture of a HEIC, HEIF or AVIF file with libheif, its container's
// turns and mirrors (irot, imir) and crop applied: Format_RGB32, transparent parts white,
// deeper samples reduced to 8 bits. Read from `bytes` without a copy; a size over
// `maxPixels` (or a side over 65535) is refused before anything is decoded. Null when the
// file cannot be decoded. With `profile`, the picture's ICC profile is left there (empty
// when it has none, or describes its colours by numbers only).
QImage ReadHeif(const QByteArray& bytes, std::int64_t maxPixels, QByteArray* profile = nullptr);

} // namespace cartelio
