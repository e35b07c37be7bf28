/*
 * Prepares a JPEG's metadata segments for a picture whose pixels are stored anew, and splices them
 * into the encoded file as it streams past. The segments are first filtered and edited as copies,
 * then laid out as file bytes, then held by a wrapping sink until the place for them is known.
 * After that the wrapper hands everything straight to the sink behind it.
 */
#include "codecs/JpegMetadata.h"

#include "codecs/Exif.h"

#include <memory>

namespace cartelio {
namespace {

// The lengths are given so that the closing zero byte, which is part of both signatures, is
// compared too.
const QByteArray kXmpHeader("http://ns.adobe.com/xap/1.0/\0", 29);
const QByteArray kIccHeader("ICC_PROFILE\0", 12);

} // namespace

void PatchXmpOrientation(QByteArray& packet)
{
    static const QByteArray kName("tiff:Orientation");
    for (qsizetype at = packet.indexOf(kName); at >= 0; at = packet.indexOf(kName, at + 1)) {
        // For tiff:Orientation="6" the name takes 16 bytes, so = is at 16, the quote at 17 and the
        // digit at 18. A closing tag also has > after the name, but what follows it is normally no
        // digit from 1 to 8 and stays as it is.
        qsizetype digit = at + kName.size();
        if (digit + 2 < packet.size() && packet[digit] == '=' && (packet[digit + 1] == '"' || packet[digit + 1] == '\''))
            digit += 2;
        else if (digit + 1 < packet.size() && packet[digit] == '>')
            digit += 1;
        else
            continue;
        if (packet[digit] >= '1' && packet[digit] <= '8')
            packet[digit] = '1';
    }
}

namespace {

void PutSegment(QByteArray& out, const JpegSegment& segment)
{
    // The length counts its own two bytes but not the marker, high byte first: 300 bytes of data
    // give 302, written 01 2E. Data over 65533 bytes would not fit the field.
    const qsizetype length = segment.data.size() + 2;
    const char head[4] = {'\xFF', static_cast<char>(segment.marker), static_cast<char>(length >> 8),
                          static_cast<char>(length & 0xFF)};
    out.append(head, 4);
    out.append(segment.data);
}

} // namespace

std::vector<JpegSegment> UprightJpegSegments(const std::vector<JpegSegment>& segments, bool quarterTurned,
                                             bool keepProfile)
{
    std::vector<JpegSegment> out;
    bool exifDone = false;
    for (const JpegSegment& segment : segments) {
        // 65535, the largest length a segment can state, less the two bytes of the length itself.
        if (segment.data.size() > 65533)
            continue;
        // A long profile is split over several APP2 segments, each with this header, so the test
        // drops all its parts.
        if (segment.marker == 0xE2 && segment.data.startsWith(kIccHeader) && !keepProfile)
            continue;
        JpegSegment kept = segment;
        if (segment.marker == 0xE1 && !exifDone) {
            QByteArray block = ExifBlockOfApp1(segment.data);
            if (!block.isEmpty()) {
                exifDone = true;
                if (!PatchExifUpright(block, quarterTurned))
                    continue;   // a block it cannot read would say the old orientation
                // What precedes the block in the segment, its EXIF signature, is put back in front
                // of the patched bytes.
                kept.data = segment.data.left(segment.data.size() - block.size()) + block;
            }
        } else if (segment.marker == 0xE1 && segment.data.startsWith(kXmpHeader)) {
            PatchXmpOrientation(kept.data);
        }
        out.push_back(std::move(kept));
    }
    return out;
}

QByteArray JpegSegmentBytes(const std::vector<JpegSegment>& segments)
{
    QByteArray bytes;
    for (const JpegSegment& segment : segments)
        PutSegment(bytes, segment);
    return bytes;
}

ByteSink WithJpegSegments(const ByteSink& sink, std::vector<JpegSegment> segments)
{
    return WithJpegSegments(sink, JpegSegmentBytes(segments));
}

ByteSink WithJpegSegments(const ByteSink& sink, QByteArray segmentBytes)
{
    struct State {
        ByteSink sink;
        QByteArray insert;
        QByteArray head;   // the first bytes, held until the JFIF segment is known whole
        bool done = false;
    };
    // Shared, so that copies of the returned sink go on from the same position in the stream.
    auto state = std::make_shared<State>();
    state->sink = sink;
    state->insert = std::move(segmentBytes);
    return [state](const void* data, std::size_t size) {
        State& s = *state;
        if (s.done)
            return s.sink(data, size);
        s.head.append(static_cast<const char*>(data), static_cast<qsizetype>(size));
        if (s.head.size() < 6)
            return true;
        // The start marker takes two bytes. With an APP0 segment next, its marker and stated
        // length are added: a length of 16 puts the split at 4 + 16 = 20. Until that many bytes
        // have come, they are held and success is reported.
        qsizetype split = 2;
        if (static_cast<unsigned char>(s.head[2]) == 0xFF && static_cast<unsigned char>(s.head[3]) == 0xE0) {
            split = 4 + (static_cast<unsigned char>(s.head[4]) << 8 | static_cast<unsigned char>(s.head[5]));
            if (s.head.size() < split)
                return true;
        }
        s.done = true;
        const QByteArray head = std::move(s.head);
        // The first write that fails stops the others, and its false goes back to the encoder.
        return s.sink(head.constData(), static_cast<std::size_t>(split)) &&
               s.sink(s.insert.constData(), static_cast<std::size_t>(s.insert.size())) &&
               s.sink(head.constData() + split, static_cast<std::size_t>(head.size() - split));
    };
}

} // namespace cartelio
