/*
 * Finds, removes and builds the program's payload inside PNG, JPEG and GIF files. The scanners
 * walk a file's blocks from the front, checking each length against the bytes left, and gather
 * both the payload and the ranges that carried it. Finding returns the payload only when the scan
 * calls it whole, while removal uses the ranges alone and so can also cut out an incomplete
 * payload. A scan that gives up with an empty result therefore makes the finder return nothing and
 * the remover return the file as it was.
 */
#include "PayloadCarriage.h"

#include "ReadableFormat.h"

#include <QtEndian>

#include <cstring>
#include <utility>

namespace cartelio {
namespace {

constexpr char kJpegSignature[9] = {'C', 'A', 'R', 'T', 'E', 'L', 'I', 'O', '\0'};
constexpr qsizetype kJpegHeader = sizeof kJpegSignature + 4;
constexpr qsizetype kPngSignatureBytes = 8;

using Range = std::pair<qsizetype, qsizetype>;   // start, length

// What a scan of a file found: the payload, whether it is whole, and where it was carried.
struct Carried {
    QByteArray payload;
    bool whole = false;
    bool found = false;
    // In file order and without overlap, which WithoutPicturePayload relies on. Each covers the
    // complete block, markers and lengths included.
    std::vector<Range> carriers;

    // Appends a part unless the payload would grow past the limit.
    bool Add(const char* data, qsizetype size)
    {
        // The payload never exceeds the limit, so the subtraction cannot go negative, and unlike a
        // sum it cannot overflow.
        if (size > kMaxCarriedPayload - payload.size())
            return false;
        payload.append(data, size);
        return true;
    }
};

const unsigned char* At(const QByteArray& file, qsizetype offset)
{
    return reinterpret_cast<const unsigned char*>(file.constData()) + offset;
}

Carried ScanPng(const QByteArray& file)
{
    Carried carried;
    qsizetype at = kPngSignatureBytes;
    // A chunk has 12 bytes besides its data: length, type and CRC. The CRC is not checked.
    while (file.size() - at >= 12) {
        const qsizetype length = qFromBigEndian<quint32>(At(file, at));
        // Returning here leaves `whole` false but keeps the ranges already found.
        if (length > file.size() - at - 12)
            return carried;   // runs past the end: nothing trusted
        const char* type = file.constData() + at + 4;
        if (std::memcmp(type, kPayloadChunk, 4) == 0) {
            // A second payload chunk makes it unclear which one counts, so both are disregarded.
            if (carried.found || !carried.Add(type + 4, length))
                return Carried{};
            carried.found = true;
            carried.carriers.push_back({at, length + 12});
        }
        if (std::memcmp(type, "IEND", 4) == 0)
            break;
        at += length + 12;
    }
    carried.whole = carried.found;
    return carried;
}

Carried ScanJpeg(const QByteArray& file)
{
    Carried carried;
    int count = 0;
    int next = 1;
    // Past the two-byte start-of-image marker.
    qsizetype at = 2;
    while (file.size() - at >= 2) {
        if (*At(file, at) != 0xFF)
            break;
        const qsizetype start = at;   // fill bytes included, so that taking it out joins nothing
        while (at < file.size() && *At(file, at) == 0xFF)
            ++at;
        if (at >= file.size())
            break;
        const int marker = *At(file, at);
        ++at;
        if (marker == 0xDA || marker == 0xD9)
            break;   // the image data starts: no segment after it is looked at
        // These markers stand alone, with no length field to read.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue;
        if (file.size() - at < 2)
            break;
        // The length counts its own two bytes, so less than 2 is malformed.
        const qsizetype length = qFromBigEndian<quint16>(At(file, at));
        if (length < 2 || length > file.size() - at)
            return Carried{};
        const char* data = file.constData() + at + 2;
        if (marker == kJpegPayloadMarker && length - 2 >= kJpegHeader &&
            std::memcmp(data, kJpegSignature, sizeof kJpegSignature) == 0) {
            const int number = qFromBigEndian<quint16>(data + sizeof kJpegSignature);
            const int total = qFromBigEndian<quint16>(data + sizeof kJpegSignature + 2);
            // Numbers must run 1, 2, 3 with the same total throughout; a repeat, a gap or a
            // changed total discards everything.
            if (number != next || total == 0 || (count != 0 && total != count) ||
                !carried.Add(data + kJpegHeader, length - 2 - kJpegHeader))
                return Carried{};
            count = total;
            ++next;
            carried.found = true;
            // `at` is still on the length field here, so the range runs from the first 0xFF to the
            // segment's end.
            carried.carriers.push_back({start, at + length - start});
        }
        at += length;
    }
    // Catches missing last segments: two of three leave `next` at 3 where 4 is needed.
    carried.whole = carried.found && next == count + 1;
    return carried;
}

// Skips GIF sub-blocks from `at` to past their terminator; -1 when they run past the end.
// With `carried`, their bytes are the payload.
qsizetype SkipSubBlocks(const QByteArray& file, qsizetype at, Carried* carried)
{
    while (at < file.size()) {
        const int length = *At(file, at);
        ++at;
        if (length == 0)
            return at;
        if (length > file.size() - at)
            return -1;
        if (carried && !carried->Add(file.constData() + at, length))
            return -1;
        at += length;
    }
    return -1;
}

Carried ScanGif(const QByteArray& file)
{
    Carried carried;
    if (file.size() < 13)
        return carried;
    // The 6-byte signature and the 7-byte screen descriptor, whose flags are at offset 10.
    qsizetype at = 13;
    const int screen = *At(file, 10);
    // The low three bits give the colour table's size: 7 means 256 entries, so 768 bytes are
    // skipped.
    if (screen & 0x80)
        at += 3 * (qsizetype{2} << (screen & 7));
    while (at < file.size()) {
        const int block = *At(file, at);
        if (block == 0x3B)
            break;
        if (block == 0x21) {
            if (file.size() - at < 2)
                return Carried{};
            const int label = *At(file, at + 1);
            const qsizetype start = at;
            at += 2;
            // Twelve bytes are the size byte, 11, and the identifier it announces.
            const bool ours = label == 0xFF && file.size() - at >= 12 && *At(file, at) == 11 &&
                              std::memcmp(file.constData() + at + 1, kGifPayloadApplication, 11) == 0;
            if (ours) {
                if (carried.found)
                    return Carried{};
                at += 12;
                carried.found = true;
            }
            // For a foreign extension `at` is on its first size byte, so its fixed header is
            // skipped as one more sub-block.
            at = SkipSubBlocks(file, at, ours ? &carried : nullptr);
            if (at < 0)
                return Carried{};
            if (ours)
                carried.carriers.push_back({start, at - start});
        } else if (block == 0x2C) {
            // Ten bytes of image descriptor and the LZW code size. A local colour table may carry
            // `at` past the end; SkipSubBlocks then returns -1.
            if (file.size() - at < 11)
                return Carried{};
            const int local = *At(file, at + 9);
            at += 10;
            if (local & 0x80)
                at += 3 * (qsizetype{2} << (local & 7));
            at = SkipSubBlocks(file, at + 1, nullptr);   // past the LZW code size
            if (at < 0)
                return Carried{};
        } else {
            break;
        }
    }
    carried.whole = carried.found;
    return carried;
}

Carried Scan(const QByteArray& file)
{
    const std::optional<ReadableFormat> format = ReadableFormatOf(file.left(kFormatSignatureBytes));
    if (format == ReadableFormat::Png)
        return ScanPng(file);
    if (format == ReadableFormat::Jpeg)
        return ScanJpeg(file);
    if (format == ReadableFormat::Gif)
        return ScanGif(file);
    return {};
}

} // namespace

qsizetype JpegPayloadSegmentCount(const QByteArray& payload)
{
    if (payload.isEmpty() || payload.size() > kMaxCarriedPayload)
        return 0;
    // Rounded up: a part holds 65520 bytes, so 65521 make two segments. The largest payload makes
    // 8195, which fits the 16-bit numbers.
    return (payload.size() + kJpegPayloadPart - 1) / kJpegPayloadPart;
}

std::array<char, kJpegPayloadHead> JpegPayloadSegmentHead(qsizetype index, qsizetype count)
{
    static_assert(kJpegHeader == kJpegPayloadHead);
    std::array<char, kJpegPayloadHead> head{};
    // The size includes the closing zero byte, which ScanJpeg compares too.
    std::memcpy(head.data(), kJpegSignature, sizeof kJpegSignature);
    qToBigEndian(static_cast<quint16>(index + 1), head.data() + sizeof kJpegSignature);
    qToBigEndian(static_cast<quint16>(count), head.data() + sizeof kJpegSignature + 2);
    return head;
}

std::vector<QByteArray> JpegPayloadSegments(const QByteArray& payload)
{
    std::vector<QByteArray> segments;
    const qsizetype count = JpegPayloadSegmentCount(payload);
    for (qsizetype i = 0; i < count; ++i) {
        const std::array<char, kJpegPayloadHead> head = JpegPayloadSegmentHead(i, count);
        QByteArray segment(head.data(), kJpegPayloadHead);
        // `mid` stops at the payload's end, so the last part may be shorter.
        segment.append(payload.mid(i * kJpegPayloadPart, kJpegPayloadPart));
        segments.push_back(std::move(segment));
    }
    return segments;
}

QByteArray FindPicturePayload(const QByteArray& file)
{
    Carried carried = Scan(file);
    return carried.whole ? std::move(carried.payload) : QByteArray();
}

QByteArray WithoutPicturePayload(const QByteArray& file)
{
    const Carried carried = Scan(file);
    if (carried.carriers.empty())
        return file;
    QByteArray rest;
    qsizetype at = 0;
    // Copies the gap before each carrier and jumps over it; the tail after the last one follows
    // the loop.
    for (const Range& carrier : carried.carriers) {
        rest.append(file.constData() + at, carrier.first - at);
        at = carrier.first + carrier.second;
    }
    rest.append(file.constData() + at, file.size() - at);
    return rest;
}

} // namespace cartelio
