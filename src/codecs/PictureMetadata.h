#pragma once

#include "codecs/Exif.h"
#include "ReadableFormat.h"

#include <QByteArray>
#include <QSizeF>

#include <array>
#include <optional>
#include <vector>

class QIODevice;

namespace cartelio {

// PNG colour facts used when a file has no profile.
struct PngColourChunks {
    bool srgb = false;                               // an sRGB chunk
    std::optional<double> gamma;                     // gAMA / 100000, the file's encoding exponent
    std::optional<std::array<double, 8>> primaries;  // cHRM: white x, y, red x, y, green x, y, blue x, y
};

// One segment of a JPEG header as stored: its marker and its data after the length.
struct JpegSegment {
    int marker = 0;
    QByteArray data;
};

// What a picture file says about itself beside its pixels, as far as it could be read.
struct PictureMetadata {
    ExifFacts exif;                       // from the EXIF block (JPEG APP1, PNG eXIf, WebP EXIF, TIFF IFD0)
    QByteArray iccProfile;                // the embedded profile as stored; empty when none or damaged
    std::optional<QSizeF> dotsPerInch;    // the format's own density (JFIF, pHYs), else EXIF's
    PngColourChunks png;
    // JPEG: the number of components of the frame and whether an Adobe APP14 segment is there
    // (whose CMYK values are stored inverted).
    int jpegComponents = 0;
    bool adobeMarker = false;
    // JPEG: the segments before the scan other than the JFIF and Adobe ones, in their order.
    std::vector<JpegSegment> jpegSegments;
    // The EXIF block as stored, TIFF-structured (JPEG APP1 after "Exif\0\0", PNG eXIf, WebP
    // EXIF), and the XMP packet (JPEG APP1 after its namespace, PNG iTXt "XML:com.adobe.xmp"
    // uncompressed); empty when none.
    QByteArray exifBlock;
    QByteArray xmpPacket;
};

// The namespace that starts a JPEG's XMP segment, its NUL included.
inline constexpr char kJpegXmpHeader[] = "http://ns.adobe.com/xap/1.0/";
inline constexpr qsizetype kJpegXmpHeaderBytes = sizeof kJpegXmpHeader;
// The keyword of a PNG iTXt chunk holding XMP, its NUL included.
inline constexpr char kPngXmpKeyword[] = "XML:com.adobe.xmp";
inline constexpr qsizetype kPngXmpKeywordBytes = sizeof kPngXmpKeyword;

// Largest embedded profile or EXIF block taken; a larger one is ignored.
inline constexpr qsizetype kMaxMetadataBlock = 16 * 1024 * 1024;

// Reads the metadata of the picture file `device` holds (from its start), in `format`, and
// puts the device back where it was. Bounded: every length is checked against the device's
// size before it is read, no block over kMaxMetadataBlock is taken, a compressed PNG profile
// inflates to at most that, and a malformed block is skipped. A sequential device gives
// no metadata.
PictureMetadata ReadPictureMetadata(QIODevice& device, ReadableFormat format);
PictureMetadata ReadPictureMetadata(const QByteArray& file, ReadableFormat format);
// The EXIF orientation (1..8) of a picture file of any readable format; 1 when it has none.
int StoredOrientation(const QByteArray& file);

} // namespace cartelio
