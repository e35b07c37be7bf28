/*
 * Rebuilds a JPEG or PNG in memory from an allow-list of its parts, without decoding a pixel. The
 * file's first bytes choose the walker, which goes from segment to segment or chunk to chunk,
 * checks each declared length against the bytes left, and appends what it keeps to a new array.
 * Unlisted parts are stepped over. A walker succeeds only on reaching the format's end marker, so
 * a cut-off file gives none instead of a partial copy.
 */
#include "PictureStripping.h"

#include "codecs/ReadableFormat.h"

#include <cstring>

namespace cartelio {
namespace {

using Byte = unsigned char;

// The length is compared first, so memcmp stays inside the segment; `size` is passed because some
// of the texts contain a zero byte.
bool Starts(const Byte* at, qsizetype left, const char* text, qsizetype size)
{
    return left >= size && std::memcmp(at, text, static_cast<size_t>(size)) == 0;
}

void PutMarker(QByteArray& out, Byte marker, const Byte* data, qsizetype size)
{
    // The length field counts its own two bytes: 14 bytes of data are written as 00 10.
    const qsizetype length = size + 2;
    const char head[4] = {'\xFF', static_cast<char>(marker), static_cast<char>(length >> 8),
                          static_cast<char>(length & 0xFF)};
    out.append(head, 4);
    out.append(reinterpret_cast<const char*>(data), size);
}

// Markers whose segments carry the frame, its tables or a scan's header.
bool IsPixelMarker(Byte m)
{
    const bool frame = m >= 0xC0 && m <= 0xCF && m != 0xC8;   // SOFn, DHT (C4), DAC (CC)
    return frame || m == 0xDA || m == 0xDB || m == 0xDC || m == 0xDD || m == 0xDE || m == 0xDF;
}

std::optional<QByteArray> StrippedJpeg(const QByteArray& file)
{
    const auto* p = reinterpret_cast<const Byte*>(file.constData());
    const qsizetype n = file.size();
    QByteArray out("\xFF\xD8", 2);
    qsizetype at = 2;
    while (true) {
        if (at >= n || p[at] != 0xFF)
            return std::nullopt;
        while (at < n && p[at] == 0xFF)   // fill bytes
            ++at;
        if (at >= n)
            return std::nullopt;
        const Byte marker = p[at++];
        if (marker == 0xD9) {
            out.append("\xFF\xD9", 2);
            return out;
        }
        if (marker == 0x00 || marker == 0x01 || marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7))
            return std::nullopt;   // no segment of its own here
        if (n - at < 2)
            return std::nullopt;
        const qsizetype length = (qsizetype{p[at]} << 8) | p[at + 1];
        // Below 2 the data size would turn negative; the upper bound keeps the whole segment
        // inside the file.
        if (length < 2 || length > n - at)
            return std::nullopt;
        const Byte* data = p + at + 2;
        const qsizetype size = length - 2;
        // Moved on before the segment is judged, so a dropped one is skipped too; `data` still
        // points at its contents.
        at += length;
        if (IsPixelMarker(marker))
            PutMarker(out, marker, data, size);
        else if (marker == 0xE0 && Starts(data, size, "JFIF\0", 5) && size >= 14) {
            Byte jfif[14];
            std::memcpy(jfif, data, 14);
            jfif[12] = jfif[13] = 0;   // no thumbnail
            PutMarker(out, marker, jfif, 14);
        } else if (marker == 0xEE && Starts(data, size, "Adobe", 5) && size >= 12)
            PutMarker(out, marker, data, 12);
        else if (marker == 0xE2 && Starts(data, size, "ICC_PROFILE\0", 12))
            PutMarker(out, marker, data, size);
        if (marker != 0xDA)
            continue;
        // The entropy-coded data: up to the first marker that is neither a stuffed zero nor
        // a restart.
        const qsizetype start = at;
        while (at < n) {
            if (p[at] != 0xFF) {
                ++at;
                continue;
            }
            if (at + 1 >= n)
                return std::nullopt;
            const Byte next = p[at + 1];
            // Another 0xFF also ends the data here, and the outer loop then skips it as a fill
            // byte.
            if (next == 0x00 || (next >= 0xD0 && next <= 0xD7))
                at += 2;
            else
                break;
        }
        if (at >= n)
            return std::nullopt;
        // Copied in one run, stuffed zeros and restart markers included; `at` is left on the 0xFF
        // that the outer loop expects.
        out.append(file.constData() + start, at - start);
    }
}

std::uint32_t BigEndian32(const Byte* p)
{
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

std::optional<QByteArray> StrippedPng(const QByteArray& file)
{
    static constexpr const char* kKept[] = {"IHDR", "PLTE", "tRNS", "IDAT", "IEND", "gAMA", "cHRM", "sRGB", "iCCP"};
    const auto* p = reinterpret_cast<const Byte*>(file.constData());
    const qsizetype n = file.size();
    QByteArray out = file.left(8);
    qsizetype at = 8;
    // A chunk takes 12 bytes besides its data: length, type and CRC. IEND, which has no data, just
    // fits.
    while (n - at >= 12) {
        const qsizetype length = BigEndian32(p + at);
        // With 20 bytes left, a chunk may declare at most 8 bytes of data.
        if (length > n - at - 12)
            return std::nullopt;
        const char* type = file.constData() + at + 4;
        for (const char* kept : kKept)
            if (std::memcmp(type, kept, 4) == 0) {
                // The CRC covers only the chunk's own type and data, so it stays valid when
                // neighbours are dropped.
                out.append(file.constData() + at, length + 12);
                break;
            }
        at += length + 12;
        if (std::memcmp(type, "IEND", 4) == 0)
            return out;
    }
    return std::nullopt;
}

} // namespace

std::optional<QByteArray> StrippedPicture(const QByteArray& file)
{
    const std::optional<ReadableFormat> format = ReadableFormatOf(file.left(kFormatSignatureBytes));
    if (format == ReadableFormat::Jpeg)
        return StrippedJpeg(file);
    if (format == ReadableFormat::Png)
        return StrippedPng(file);
    return std::nullopt;
}

} // namespace cartelio
