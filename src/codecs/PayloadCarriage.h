#pragma once

#include <QByteArray>
#include <array>
#include <vector>

namespace cartelio {

// How the program's own payload travels inside picture files, where every other reader
// skips it. The codecs carry the bytes only; what they mean is the caller's business.
//   PNG:  one chunk kPayloadChunk (private, ancillary and not safe to copy, so that an
//         editor that changes the pixels drops it), after the image data.
//   JPEG: APP15 segments, each "CARTELIO\0", its number (1-based) and the number of
//         segments (16 bits each, big-endian), then up to kJpegPayloadPart bytes; after JFIF.
//   GIF:  an application extension kGifPayloadApplication ("CARTELIO" "1.0") before the
//         image, the bytes in sub-blocks.
// TIFF and BMP carry nothing.

// The type of the PNG chunk that carries a payload.
inline constexpr char kPayloadChunk[] = "caRT";
// The identifier and authentication code of the GIF application extension (11 bytes).
inline constexpr char kGifPayloadApplication[] = "CARTELIO1.0";
inline constexpr int kJpegPayloadMarker = 0xEF;   // APP15
inline constexpr int kJpegPayloadHead = 13;   // signature and numbers before each part
inline constexpr int kJpegPayloadPart = 65533 - kJpegPayloadHead;
// No payload larger than this is looked for or carried.
inline constexpr qsizetype kMaxCarriedPayload = 512 * 1024 * 1024;

// The JPEG segments' contents (signature, numbers and part) for `payload`; none when it is
// empty or larger than kMaxCarriedPayload.
std::vector<QByteArray> JpegPayloadSegments(const QByteArray& payload);
// The same one at a time, for writers that write them straight from the payload: their
// count (0 when none), and the head of segment `index` (from 0) of `count`, which is
// followed by the payload's bytes from index x kJpegPayloadPart, kJpegPayloadPart of them
// or the rest.
qsizetype JpegPayloadSegmentCount(const QByteArray& payload);
std::array<char, kJpegPayloadHead> JpegPayloadSegmentHead(qsizetype index, qsizetype count);

// The payload carried by the picture file `file` (PNG, JPEG or GIF, found by content), or
// an empty array when there is none or it is not whole: every segment present once and in
// order, nothing past the file's end, at most kMaxCarriedPayload bytes. Reads the file's
// structure only, never its pixels; allocates nothing beyond the payload it returns.
QByteArray FindPicturePayload(const QByteArray& file);

// `file` without any payload it carries (the same bytes when it carries none).
QByteArray WithoutPicturePayload(const QByteArray& file);

} // namespace cartelio
