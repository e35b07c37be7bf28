#pragma once

#include <QByteArray>

#include <optional>

namespace cartelio {

// `file` with only what its pixels need, kept by an allow-list of the format's parts:
//   JPEG: SOI to EOI with the frame, table, scan and restart markers, the JFIF APP0 segment
//         (its thumbnail dropped), the Adobe APP14 segment and the "ICC_PROFILE" APP2
//         segments; no other APPn segment (EXIF, XMP, IPTC, MPF, ...), no comment, nothing
//         after EOI.
//   PNG:  the chunks IHDR, PLTE, tRNS, IDAT, IEND, gAMA, cHRM, sRGB and iCCP, nothing after
//         IEND.
// None for any other format (GIF, TIFF, ICO, WebP, BMP: stored as rows instead) and for a
// file whose structure is not whole. The parts kept are copied as they are, so the picture
// decodes as before; callers that must be sure decode both.
std::optional<QByteArray> StrippedPicture(const QByteArray& file);

} // namespace cartelio
