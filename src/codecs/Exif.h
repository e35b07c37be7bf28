#pragma once

#include <QByteArray>
#include <QSizeF>

#include <optional>

namespace cartelio {

// What a picture's EXIF says that changes how it is shown and printed.
struct ExifFacts {
    int orientation = 1;                      // tag 0x0112, 1..8; 1 when absent or out of range
    std::optional<QSizeF> dotsPerInch;        // XResolution, YResolution with ResolutionUnit
};

// Reads a TIFF-structured block ("II*\0" or "MM\0*" first, as an EXIF APP1 after its
// "Exif\0\0", a PNG eXIf chunk, a WebP EXIF chunk or a whole TIFF file). Only IFD0 is read;
// every offset is checked against the block, so a damaged block gives what could be read
// (orientation 1 and no resolution for what could not), and no memory is allocated.
ExifFacts ReadExif(const char* data, qsizetype size);
inline ExifFacts ReadExif(const QByteArray& block) { return ReadExif(block.constData(), block.size()); }

// The TIFF-structured block of a JPEG APP1 segment's data (after its length): the data
// after "Exif\0\0"; empty when the segment is not EXIF.
QByteArray ExifBlockOfApp1(const QByteArray& segment);

// Patches `block` in place for a picture made upright: the orientation is set to 1, the
// thumbnail (IFD1) is dropped (its link cut and its bytes, the IFD and the thumbnail data,
// zeroed) and, with `quarterTurned`, the pixel dimensions of the EXIF IFD (0xA002, 0xA003)
// and the resolutions across and down are exchanged. Every other byte stays as it was.
// False, and the block unchanged, when its header or IFD0 cannot be read.
bool PatchExifUpright(QByteArray& block, bool quarterTurned);

} // namespace cartelio
