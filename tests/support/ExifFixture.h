/*
 * Builds small EXIF blocks byte by byte and puts them into JPEG and PNG files, so a test knows
 * every value it should read back. MakeExifBlock first works out where each part will stand and
 * then writes the parts through TiffBytes in that same order; a change in one half needs the same
 * change in the other. ExifApp1 and WithJpegSegment carry the block into a JPEG, and the chunk
 * functions add chunks to a PNG or drop them.
 */
#pragma once

// Small EXIF blocks and the files that carry them, made by the tests themselves.

#include <QByteArray>
#include <QtEndian>

#include <cstdint>
#include <vector>
#include <zlib.h>

namespace cartelio::test {

struct ExifSpec {
    int orientation = 0;          // 0: no orientation tag
    bool bigEndian = false;
    std::uint32_t xDpi = 0, yDpi = 0;   // 0: no resolution tags
    int unit = 2;                 // ResolutionUnit: 2 inches, 3 centimetres
    bool thumbnail = false;       // IFD1 with 16 bytes of thumbnail data
    std::uint32_t pixelX = 0, pixelY = 0;   // 0: no EXIF IFD
};

// The thumbnail is this byte 16 times, not a picture: enough to recognise the data that was found.
inline constexpr char kThumbnailByte = '\xAB';

class TiffBytes {
public:
    explicit TiffBytes(bool big) : m_big(big) {}
    void U16(std::uint16_t v)
    {
        // 0x1234 becomes 12 34 in big-endian order and 34 12 in little-endian order.
        const char b[2] = {char(m_big ? v >> 8 : v & 0xFF), char(m_big ? v & 0xFF : v >> 8)};
        bytes.append(b, 2);
    }
    void U32(std::uint32_t v)
    {
        // Only the order of the halves is decided here; U16 orders the bytes within each.
        if (m_big) {
            U16(std::uint16_t(v >> 16));
            U16(std::uint16_t(v & 0xFFFF));
        } else {
            U16(std::uint16_t(v & 0xFFFF));
            U16(std::uint16_t(v >> 16));
        }
    }
    void Entry(std::uint16_t tag, std::uint16_t type, std::uint32_t count, std::uint32_t value)
    {
        U16(tag);
        U16(type);
        U32(count);
        // A single short fills the first two bytes of the four-byte value field. Written as a
        // 32-bit number, orientation 6 would land in the last two in big-endian order; this way it
        // is 00 06 00 00.
        if (type == 3 && count == 1) {
            U16(std::uint16_t(value));
            U16(0);
        } else {
            U32(value);
        }
    }
    QByteArray bytes;

private:
    bool m_big;
};

// A TIFF-structured EXIF block: IFD0 at 8, then its values, the EXIF IFD and IFD1.
inline QByteArray MakeExifBlock(const ExifSpec& spec)
{
    struct Tag {
        std::uint16_t tag, type;
        std::uint32_t count, value;
    };
    std::vector<Tag> ifd0;
    if (spec.orientation)
        ifd0.push_back({0x0112, 3, 1, std::uint32_t(spec.orientation)});
    // Both numbers are needed: xDpi 300 with yDpi 0 gives no resolution tags.
    const bool resolution = spec.xDpi && spec.yDpi;
    const bool exifIfd = spec.pixelX && spec.pixelY;
    // Two bytes of count, 12 for each entry and 4 for the next IFD's offset. The entries still to
    // come are counted ahead because their values are offsets that depend on this size. With all
    // tags there are 5 entries and 66 bytes: the rationals start at 74, the EXIF IFD at 90, IFD1
    // at 120 and the thumbnail at 150.
    const std::uint32_t ifd0Size = 2 + 12 * std::uint32_t(ifd0.size() + (resolution ? 3 : 0) + (exifIfd ? 1 : 0)) + 4;
    std::uint32_t at = 8 + ifd0Size;
    const std::uint32_t rationals = at;
    if (resolution) {
        // TIFF wants the entries of an IFD in ascending tag order, so the order of these additions
        // matters.
        ifd0.push_back({0x011A, 5, 1, rationals});
        ifd0.push_back({0x011B, 5, 1, rationals + 8});
        ifd0.push_back({0x0128, 3, 1, std::uint32_t(spec.unit)});
        at += 16;
    }
    const std::uint32_t exifAt = at;
    if (exifIfd) {
        ifd0.push_back({0x8769, 4, 1, exifAt});
        at += 2 + 2 * 12 + 4;
    }
    // Zero, written as the next offset after IFD0, says that no IFD follows. thumbAt has a meaning
    // only with a thumbnail.
    const std::uint32_t ifd1At = spec.thumbnail ? at : 0;
    const std::uint32_t thumbAt = ifd1At + 2 + 2 * 12 + 4;

    TiffBytes out(spec.bigEndian);
    // The length is given because the literal holds a zero byte, which would cut it short.
    out.bytes = spec.bigEndian ? QByteArray("MM\0*", 4) : QByteArray("II*\0", 4);
    out.U32(8);
    out.U16(std::uint16_t(ifd0.size()));
    for (const Tag& t : ifd0)
        out.Entry(t.tag, t.type, t.count, t.value);
    out.U32(ifd1At);
    if (resolution) {
        // Each rational is a numerator over 1, 8 bytes in all, so the vertical one starts at
        // rationals + 8.
        out.U32(spec.xDpi);
        out.U32(1);
        out.U32(spec.yDpi);
        out.U32(1);
    }
    if (exifIfd) {
        out.U16(2);
        out.Entry(0xA002, 4, 1, spec.pixelX);
        out.Entry(0xA003, 4, 1, spec.pixelY);
        out.U32(0);
    }
    if (spec.thumbnail) {
        out.U16(2);
        out.Entry(0x0201, 4, 1, thumbAt);
        out.Entry(0x0202, 4, 1, 16);
        out.U32(0);
        out.bytes.append(16, kThumbnailByte);
    }
    return out.bytes;
}

inline QByteArray ExifApp1(const QByteArray& block) { return QByteArray("Exif\0\0", 6) + block; }

// `jpeg` with a segment of `marker` carrying `data` put right after its start marker.
inline QByteArray WithJpegSegment(const QByteArray& jpeg, int marker, const QByteArray& data)
{
    QByteArray segment(4, '\0');
    segment[0] = '\xFF';
    segment[1] = char(marker);
    // The segment's length counts its own two bytes but not the marker: 100 bytes of data give
    // 102. The field has 16 bits, so `data` may hold at most 65533 bytes.
    segment[2] = char((data.size() + 2) >> 8);
    segment[3] = char((data.size() + 2) & 0xFF);
    return jpeg.left(2) + segment + data + jpeg.mid(2);
}

// A PNG chunk of `type` and `data`, with its CRC.
inline QByteArray PngChunkBytes(const QByteArray& type, const QByteArray& data)
{
    QByteArray chunk(4, '\0');
    // The length covers the data alone, while the CRC covers type and data but not the length.
    qToBigEndian(std::uint32_t(data.size()), chunk.data());
    chunk += type + data;
    const QByteArray crced = type + data;
    char crc[4];
    qToBigEndian(std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(crced.constData()), uInt(crced.size()))), crc);
    return chunk + QByteArray(crc, 4);
}

// `png` with the chunk put right after IHDR.
inline QByteArray WithPngChunk(const QByteArray& png, const QByteArray& type, const QByteArray& data)
{
    // Signature 8, length and type 8, IHDR data 13 and CRC 4: the new chunk goes in at byte 33.
    constexpr int kAfterIhdr = 8 + 8 + 13 + 4;
    return png.left(kAfterIhdr) + PngChunkBytes(type, data) + png.mid(kAfterIhdr);
}

// `png` without its chunks of `type`.
inline QByteArray WithoutPngChunk(const QByteArray& png, const QByteArray& type)
{
    QByteArray out = png.left(8);
    // Length, type and CRC take 12 bytes around the data, so fewer than 12 left cannot be a chunk
    // and are not copied.
    for (qsizetype at = 8; at + 12 <= png.size();) {
        const qsizetype length = qFromBigEndian<std::uint32_t>(png.constData() + at);
        if (png.mid(at + 4, 4) != type)
            out += png.mid(at, length + 12);
        at += length + 12;
    }
    return out;
}

} // namespace cartelio::test
