#pragma once

#include <QImage>
#include <QString>
#include <cstdint>

namespace cartelio {

// Pictures larger than this many pixels are refused when read.
inline constexpr std::int64_t kMaxPicturePixels = 250'000'000;

enum class PictureFormat { Png, Jpeg, Gif, Tiff, Bmp };

enum class PictureReadResult {
    Ok,
    Missing,     // no such file
    Undecodable, // not a picture the codecs can read, damaged, or too large
};

// Reads a picture at its natural size into Format_RGB32, transparent parts white.
// A null image with `result` set on failure.
QImage ReadPictureFile(const QString& path, PictureReadResult* result = nullptr);

// Writes `image` in `format` (JPEG at quality 100, GIF as 256 colours) to a temporary
// file in the same folder and renames it over `path`; on failure `path` is untouched.
bool WritePictureFile(const QImage& image, const QString& path, PictureFormat format);

// True when the codecs needed to read pictures and to write the five formats are there.
bool PictureCodecsAvailable();

} // namespace cartelio
