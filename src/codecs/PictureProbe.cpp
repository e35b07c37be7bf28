#include "PictureProbe.h"

#include "codecs/PictureLimits.h"
#include "platform/OrderedWork.h"

#include <QBuffer>
#include <QIODevice>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <vector>

namespace cartelio {
namespace {

using Int = std::int64_t;

// Bytes of raster a pixel costs: the decoded picture and at most one more while it is made.
constexpr Int kRasterBytesPerPixel = 2 * 4;
// Rows, tables and buffers of the decoders beside the rasters.
constexpr Int kWorkingBytes = Int(16) << 20;
// deflate codes a match of at most 258 bytes in no less than 2 bits.
constexpr Int kMaxDeflateRatio = 1032;

// Random access to `size` bytes of a device from `base`; the device is left where it was.
class Input {
public:
    Input(QIODevice& device, qint64 base, qint64 size) : m_device(device), m_start(device.pos()), m_base(base), m_size(size) {}
    ~Input() { m_device.seek(m_start); }
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    qint64 Size() const { return m_size; }
    // Up to `length` bytes at `at`, fewer at the end.
    QByteArray Read(qint64 at, qint64 length) const
    {
        if (at < 0 || at >= m_size || length <= 0 || !m_device.seek(m_base + at))
            return {};
        return m_device.read(std::min(length, m_size - at));
    }
    // Exactly `length` bytes at `at`, or none.
    QByteArray Exactly(qint64 at, qint64 length) const
    {
        QByteArray bytes = Read(at, length);
        return bytes.size() == length ? bytes : QByteArray();
    }
    QIODevice& Device() const { return m_device; }
    qint64 Base() const { return m_base; }

private:
    QIODevice& m_device;
    qint64 m_start, m_base, m_size;
};

unsigned Byte(const QByteArray& b, qsizetype at) { return static_cast<unsigned char>(b[at]); }
unsigned Be16(const QByteArray& b, qsizetype at) { return Byte(b, at) << 8 | Byte(b, at + 1); }
Int Be32(const QByteArray& b, qsizetype at) { return Int(Be16(b, at)) << 16 | Be16(b, at + 2); }
unsigned Le16(const QByteArray& b, qsizetype at) { return Byte(b, at) | Byte(b, at + 1) << 8; }
Int Le32(const QByteArray& b, qsizetype at) { return Int(Le16(b, at)) | Int(Le16(b, at + 2)) << 16; }
Int LeSigned32(const QByteArray& b, qsizetype at) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(Le32(b, at))); }

Int CeilDiv(Int a, Int b) { return (a + b - 1) / b; }

std::optional<PictureProbe> Probe(ReadableFormat format, Int width, Int height, Int coefficientBytes = 0,
                                  bool multiScan = false, Int scanBlocks = 0)
{
    if (width <= 0 || height <= 0 || width > std::numeric_limits<int>::max() ||
        height > std::numeric_limits<int>::max() || width * height > kMaxPicturePixels)
        return std::nullopt;
    PictureProbe probe;
    probe.format = format;
    probe.size = QSize(static_cast<int>(width), static_cast<int>(height));
    probe.coefficientBytes = coefficientBytes;
    probe.multiScan = multiScan;
    probe.scanBlocks = scanBlocks;
    probe.budgetBytes = width * height * kRasterBytesPerPixel + (multiScan ? coefficientBytes : 0) + kWorkingBytes;
    return probe;
}

// ---- PNG --------------------------------------------------------------------------------

std::optional<PictureProbe> ProbePng(const Input& in, ReadableFormat format = ReadableFormat::Png)
{
    const QByteArray header = in.Exactly(8, 8 + 13);
    if (header.isEmpty() || Be32(header, 0) != 13 || header.mid(4, 4) != "IHDR")
        return std::nullopt;
    const Int width = Be32(header, 8);
    const Int height = Be32(header, 12);
    const unsigned depth = Byte(header, 16);
    const unsigned colourType = Byte(header, 17);
    static const std::array<int, 7> kChannels{1, 0, 3, 1, 2, 0, 4};
    if (colourType >= kChannels.size() || kChannels[colourType] == 0 || depth == 0 || depth > 16 || (depth & (depth - 1)))
        return std::nullopt;
    std::optional<PictureProbe> probe = Probe(format, width, height);
    if (!probe)
        return std::nullopt;
    // The image data's length over every IDAT chunk, up to the end chunk or the file's end.
    Int data = 0;
    for (qint64 at = 8; at + 8 <= in.Size();) {
        const QByteArray chunk = in.Exactly(at, 8);
        if (chunk.isEmpty())
            break;
        const Int length = Be32(chunk, 0);
        if (length > 0x7FFFFFFF)
            return std::nullopt;
        if (chunk.mid(4, 4) == "IDAT")
            data += length;
        else if (chunk.mid(4, 4) == "IEND")
            break;
        at += 12 + length;
    }
    // Every row's samples, filter bytes left out: what the data inflates to at the least.
    const Int rowBytes = CeilDiv(width * kChannels[colourType] * depth, 8);
    if (rowBytes * height > data * kMaxDeflateRatio)
        return std::nullopt;
    return probe;
}

// ---- JPEG -------------------------------------------------------------------------------

struct JpegFrame {
    bool seen = false, progressive = false, arithmetic = false;
    Int width = 0, height = 0;
    int components = 0;
    std::array<int, 4> id{}, h{}, v{};
    int maxH = 1, maxV = 1;

    // Blocks of component c, those the picture's edges cut included.
    Int BlocksAcross(int c) const { return CeilDiv(CeilDiv(width * h[c], maxH), 8); }
    Int BlocksDown(int c) const { return CeilDiv(CeilDiv(height * v[c], maxV), 8); }
    Int Blocks(int c) const { return BlocksAcross(c) * BlocksDown(c); }
    // libjpeg's whole-image array of component c: rounded up to whole MCUs, 64 two-byte coefficients a block.
    Int CoefficientBytes(int c) const
    {
        return CeilDiv(BlocksAcross(c), h[c]) * h[c] * CeilDiv(BlocksDown(c), v[c]) * v[c] * 64 * 2;
    }
};

bool ReadFrame(const QByteArray& segment, unsigned marker, JpegFrame& frame)
{
    if (frame.seen || segment.size() < 6)
        return false;
    frame.seen = true;
    frame.progressive = marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
    frame.arithmetic = marker >= 0xC9;
    frame.height = Be16(segment, 1);
    frame.width = Be16(segment, 3);
    frame.components = static_cast<int>(Byte(segment, 5));
    if (frame.components < 1 || frame.components > 4 || segment.size() < 6 + 3 * frame.components)
        return false;
    for (int c = 0; c < frame.components; ++c) {
        frame.id[c] = static_cast<int>(Byte(segment, 6 + 3 * c));
        frame.h[c] = static_cast<int>(Byte(segment, 7 + 3 * c) >> 4);
        frame.v[c] = static_cast<int>(Byte(segment, 7 + 3 * c) & 15);
        if (frame.h[c] < 1 || frame.h[c] > 4 || frame.v[c] < 1 || frame.v[c] > 4)
            return false;
        frame.maxH = std::max(frame.maxH, frame.h[c]);
        frame.maxV = std::max(frame.maxV, frame.v[c]);
    }
    return true;
}

constexpr Int kChunk = Int(1) << 20;

// A piece [from, to) of a scan's data that starts at `start`: its bytes counted, and where the
// first marker that ends the data lies (-1 when none does). A pair that a 0xFF at the piece's
// end starts is the next piece's, and the pair that the byte before `from` may start is this one's.
struct ScanPiece {
    Int bytes = 0;
    Int marker = -1;
};

ScanPiece CountScanPiece(const unsigned char* data, Int start, Int from, Int to)
{
    ScanPiece piece;
    Int at = from;
    if (from > start && data[from - 1] == 0xFF) {
        const unsigned next = data[from];
        if (next == 0x00) {
            piece.bytes = 1;
            at = from + 1;
        } else if (next >= 0xD0 && next <= 0xD7) {
            at = from + 1;
        } else if (next != 0xFF) {
            piece.marker = from - 1;
            return piece;
        }
    }
    while (at < to) {
        const void* found = std::memchr(data + at, 0xFF, static_cast<std::size_t>(to - at));
        if (!found) {
            piece.bytes += to - at;
            break;
        }
        const Int j = static_cast<const unsigned char*>(found) - data;
        piece.bytes += j - at;
        if (j + 1 >= to)
            break;
        const unsigned next = data[j + 1];
        if (next == 0x00) {
            ++piece.bytes;
            at = j + 2;
        } else if (next == 0xFF) {
            at = j + 1;
        } else if (next >= 0xD0 && next <= 0xD7) {
            at = j + 2;
        } else {
            piece.marker = j;
            break;
        }
    }
    return piece;
}

} // namespace

Int JpegScanDataBytes(const char* bytes, Int size, Int& at, Int pieceBytes)
{
    const Int start = at;
    if (start < 0 || start >= size)
        return 0;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes);
    // A photo's scan is counted on every core; a small one here.
    constexpr Int kLargeScan = Int(4) << 20;
    if (pieceBytes <= 0)
        pieceBytes = size - start < kLargeScan
                         ? size - start
                         : std::max<Int>(kChunk, (size - start + UsableCores() - 1) / UsableCores());
    const Int pieces = (size - start + pieceBytes - 1) / pieceBytes;
    Int counted = 0;
    Int marker = -1;
    if (pieces == 1) {
        const ScanPiece piece = CountScanPiece(data, start, start, size);
        counted = piece.bytes;
        marker = piece.marker;
    } else {
        std::vector<ScanPiece> made(static_cast<std::size_t>(pieces));
        RunInOrderWhileTaken(
            static_cast<int>(pieces),
            [&]() -> OrderedJob {
                return [&](int k) {
                    const Int from = start + k * pieceBytes;
                    made[static_cast<std::size_t>(k)] = CountScanPiece(data, start, from, std::min(size, from + pieceBytes));
                    return true;
                };
            },
            [&](int k) {
                counted += made[static_cast<std::size_t>(k)].bytes;
                marker = made[static_cast<std::size_t>(k)].marker;
                return marker < 0;   // the pieces after the marker are not the scan's
            });
    }
    if (marker >= 0) {
        at = marker;
        return counted;
    }
    if (data[size - 1] != 0xFF) {
        at = size;
        return counted;
    }
    // Cut off after a 0xFF: where a reader of 1 MiB pieces, each read again from a 0xFF it
    // ends in, began its last one.
    for (at = start;;) {
        const Int n = std::min(kChunk, size - at);
        if (at + n >= size)
            return counted;
        at += data[at + n - 1] == 0xFF ? n - 1 : n;
    }
}

namespace {

// Bytes of entropy-coded data from `at` up to the next marker other than a restart (stuffed
// zero bytes counted once, restart markers not); `at` is left on that marker or the file's end.
Int ScanDataBytes(const Input& in, qint64& at)
{
    if (auto* buffer = qobject_cast<QBuffer*>(&in.Device())) {
        Int left = at;
        const Int bytes = JpegScanDataBytes(buffer->data().constData() + in.Base(), in.Size(), left);
        at = left;
        return bytes;
    }
    Int data = 0;
    while (at < in.Size()) {
        const QByteArray chunk = in.Read(at, kChunk);
        if (chunk.isEmpty())
            break;
        const char* const bytes = chunk.constData();
        const qsizetype n = chunk.size();
        qsizetype i = 0;
        for (;;) {
            const void* found = std::memchr(bytes + i, 0xFF, static_cast<std::size_t>(n - i));
            if (!found) {
                data += n - i;
                at += n;
                break;
            }
            const qsizetype j = static_cast<const char*>(found) - bytes;
            data += j - i;
            if (j + 1 == n) {
                if (at + n >= in.Size())
                    return data;   // the file ends in the middle of a marker
                at += j;           // read again from the 0xFF
                break;
            }
            const unsigned next = static_cast<unsigned char>(bytes[j + 1]);
            if (next == 0x00) {
                ++data;
                i = j + 2;
            } else if (next == 0xFF) {
                i = j + 1;
            } else if (next >= 0xD0 && next <= 0xD7) {
                i = j + 2;
            } else {
                at += j;
                return data;
            }
        }
    }
    return data;
}

std::optional<PictureProbe> ProbeJpeg(const Input& in)
{
    JpegFrame frame;
    Int scans = 0, scanBlocks = 0;
    bool multiScan = false;
    qint64 at = 2;
    while (at + 2 <= in.Size()) {
        const QByteArray mark = in.Read(at, 4);
        if (mark.size() < 2 || Byte(mark, 0) != 0xFF)
            return std::nullopt;
        const unsigned marker = Byte(mark, 1);
        if (marker == 0xFF) {   // fill byte
            ++at;
            continue;
        }
        if (marker == 0xD9)
            break;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;
            continue;
        }
        if (marker == 0xD8 || mark.size() < 4 || Be16(mark, 2) < 2)
            return std::nullopt;
        const qint64 length = Be16(mark, 2);
        const bool isFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        const bool isScan = marker == 0xDA;
        QByteArray segment;
        if (isFrame || isScan) {
            segment = in.Exactly(at + 4, length - 2);
            if (segment.isEmpty())
                return std::nullopt;
        }
        at += 2 + length;
        if (isFrame && !ReadFrame(segment, marker, frame))
            return std::nullopt;
        if (!isScan)
            continue;
        // A scan: its components, then its data.
        if (!frame.seen || frame.width == 0 || frame.height == 0 || segment.isEmpty())
            return std::nullopt;
        const int count = static_cast<int>(Byte(segment, 0));
        if (count < 1 || count > frame.components || segment.size() < 1 + 2 * count + 3)
            return std::nullopt;
        Int blocks = 0;
        for (int s = 0; s < count; ++s) {
            const int id = static_cast<int>(Byte(segment, 1 + 2 * s));
            const auto* c = std::find(frame.id.begin(), frame.id.begin() + frame.components, id);
            if (c == frame.id.begin() + frame.components)
                return std::nullopt;
            blocks += frame.Blocks(static_cast<int>(c - frame.id.begin()));
        }
        const bool carriesDc = !frame.progressive || Byte(segment, 1 + 2 * count) == 0;
        if (scans == 0)
            multiScan = frame.progressive || count < frame.components;
        ++scans;
        scanBlocks += blocks;
        const Int data = ScanDataBytes(in, at);
        // A Huffman code takes at least a bit for the DC value of every block.
        if (carriesDc && !frame.arithmetic && data * 8 < blocks)
            return std::nullopt;
        Int allBlocks = 0;
        for (int c = 0; c < frame.components; ++c)
            allBlocks += frame.Blocks(c);
        if (scanBlocks > allBlocks * kMaxScanBlocksPerBlock + kFreeScanBlocks)
            return std::nullopt;
    }
    if (scans == 0)
        return std::nullopt;
    Int coefficientBytes = 0;
    for (int c = 0; c < frame.components; ++c)
        coefficientBytes += frame.CoefficientBytes(c);
    return Probe(ReadableFormat::Jpeg, frame.width, frame.height, coefficientBytes, multiScan, scanBlocks);
}

// ---- GIF, BMP, TIFF, WebP, ICO ----------------------------------------------------------

// The logical screen, grown to the first image's extent where that passes it.
std::optional<PictureProbe> ProbeGif(const Input& in)
{
    const QByteArray screen = in.Exactly(0, 13);
    if (screen.isEmpty())
        return std::nullopt;
    Int width = Le16(screen, 6), height = Le16(screen, 8);
    qint64 at = 13;
    if (Byte(screen, 10) & 0x80)
        at += 3 * (Int(2) << (Byte(screen, 10) & 7));
    for (;;) {
        const QByteArray block = in.Exactly(at, 1);
        if (block.isEmpty())
            return std::nullopt;
        if (Byte(block, 0) == 0x2C) {
            const QByteArray image = in.Exactly(at + 1, 8);
            if (image.isEmpty())
                return std::nullopt;
            width = std::max<Int>(width, Int(Le16(image, 0)) + Le16(image, 4));
            height = std::max<Int>(height, Int(Le16(image, 2)) + Le16(image, 6));
            return Probe(ReadableFormat::Gif, width, height);
        }
        if (Byte(block, 0) != 0x21)
            return std::nullopt;
        // An extension: its label, then sub-blocks up to an empty one.
        at += 2;
        for (;;) {
            const QByteArray size = in.Exactly(at, 1);
            if (size.isEmpty())
                return std::nullopt;
            at += 1 + Byte(size, 0);
            if (Byte(size, 0) == 0)
                break;
        }
    }
}

// A device-independent bitmap's header at `at`: its size, and false when its uncompressed
// rows (`heightDivisor` 2 in an icon, which stacks a mask under them) do not fit in `end`.
bool ReadBitmapHeader(const Input& in, qint64 at, qint64 pixelsAt, qint64 end, int heightDivisor, Int& width, Int& height)
{
    const QByteArray size = in.Exactly(at, 4);
    if (size.isEmpty())
        return false;
    const Int headerBytes = Le32(size, 0);
    Int bits = 0, compression = 0;
    if (headerBytes == 12) {
        const QByteArray h = in.Exactly(at, 12);
        if (h.isEmpty())
            return false;
        width = Le16(h, 4);
        height = Le16(h, 6);
        bits = Le16(h, 10);
    } else if (headerBytes >= 40 && headerBytes <= 1024) {
        const QByteArray h = in.Exactly(at, 20);
        if (h.isEmpty())
            return false;
        width = LeSigned32(h, 4);
        height = LeSigned32(h, 8);
        bits = Le16(h, 14);
        compression = Le32(h, 16);
        if (height == std::numeric_limits<std::int32_t>::min())
            return false;
        height = height < 0 ? -height : height;
    } else {
        return false;
    }
    height /= heightDivisor;
    if (width <= 0 || height <= 0 || width * height > kMaxPicturePixels)
        return false;
    const bool uncompressed = compression == 0 || compression == 3 || compression == 6;
    if (!uncompressed || bits == 0 || bits > 32)
        return true;
    if (pixelsAt < 0) {   // the rows follow the header and its palette
        const Int paletteEntries = bits <= 8 ? (Int(1) << bits) : 0;
        pixelsAt = at + headerBytes + paletteEntries * (headerBytes == 12 ? 3 : 4) + (compression == 3 ? 12 : 0);
        if (headerBytes >= 40 && bits <= 8) {   // biClrUsed may give fewer colours
            const QByteArray used = in.Exactly(at + 32, 4);
            if (!used.isEmpty() && Le32(used, 0) > 0 && Le32(used, 0) < paletteEntries)
                pixelsAt = at + headerBytes + Le32(used, 0) * 4;
        }
    }
    const Int rowBytes = CeilDiv(width * bits, 32) * 4;
    return pixelsAt + rowBytes * height <= end;
}

std::optional<PictureProbe> ProbeBmp(const Input& in)
{
    const QByteArray file = in.Exactly(0, 14);
    if (file.isEmpty())
        return std::nullopt;
    Int width = 0, height = 0;
    if (!ReadBitmapHeader(in, 14, Le32(file, 10), in.Size(), 1, width, height))
        return std::nullopt;
    return Probe(ReadableFormat::Bmp, width, height);
}

// The size of the first directory's picture.
std::optional<PictureProbe> ProbeTiff(const Input& in)
{
    const QByteArray head = in.Exactly(0, 8);
    if (head.isEmpty())
        return std::nullopt;
    const bool big = head.startsWith("MM");
    const auto u16 = [big](const QByteArray& b, qsizetype at) { return big ? Be16(b, at) : Le16(b, at); };
    const auto u32 = [big](const QByteArray& b, qsizetype at) { return big ? Be32(b, at) : Le32(b, at); };
    const Int directory = u32(head, 4);
    const QByteArray count = in.Exactly(directory, 2);
    if (count.isEmpty())
        return std::nullopt;
    const QByteArray entries = in.Exactly(directory + 2, 12 * Int(u16(count, 0)));
    if (entries.isEmpty())
        return std::nullopt;
    Int width = 0, height = 0;
    for (qsizetype e = 0; e < entries.size(); e += 12) {
        const unsigned tag = u16(entries, e);
        if (tag != 256 && tag != 257)
            continue;
        const unsigned type = u16(entries, e + 2);
        const Int value = type == 3 ? u16(entries, e + 8) : type == 4 ? u32(entries, e + 8) : 0;
        (tag == 256 ? width : height) = value;
    }
    return Probe(ReadableFormat::Tiff, width, height);
}

std::optional<PictureProbe> ProbeWebP(const Input& in)
{
    const QByteArray head = in.Exactly(0, 30);
    if (head.isEmpty())
        return std::nullopt;
    const QByteArray kind = head.mid(12, 4);
    if (kind == "VP8X")
        // Canvas width and height less one, 24 bits each, the height in the header's last bytes.
        return Probe(ReadableFormat::WebP, (Le16(head, 24) | Int(Byte(head, 26)) << 16) + 1,
                     (Le16(head, 27) | Int(Byte(head, 29)) << 16) + 1);
    if (kind == "VP8L" && Byte(head, 20) == 0x2F) {
        const Int bits = Le32(head, 21);
        return Probe(ReadableFormat::WebP, (bits & 0x3FFF) + 1, ((bits >> 14) & 0x3FFF) + 1);
    }
    if (kind == "VP8 " && Byte(head, 23) == 0x9D && Byte(head, 24) == 0x01 && Byte(head, 25) == 0x2A)
        return Probe(ReadableFormat::WebP, Le16(head, 26) & 0x3FFF, Le16(head, 28) & 0x3FFF);
    return std::nullopt;
}

// The first icon, the one decoded, by its own header: a PNG or a bitmap with its mask.
std::optional<PictureProbe> ProbeIco(const Input& in)
{
    const QByteArray directory = in.Exactly(0, 6 + 16);
    if (directory.isEmpty() || Le16(directory, 4) == 0)
        return std::nullopt;
    const Int bytes = Le32(directory, 6 + 8);
    const Int offset = Le32(directory, 6 + 12);
    if (offset < 6 + 16 || offset >= in.Size())
        return std::nullopt;
    const qint64 end = std::min<qint64>(in.Size(), offset + bytes);
    const QByteArray start = in.Read(offset, 8);
    if (ReadableFormatOf(start) == ReadableFormat::Png) {
        const Input icon(in.Device(), in.Base() + offset, end - offset);
        return ProbePng(icon, ReadableFormat::Ico);
    }
    Int width = 0, height = 0;
    if (!ReadBitmapHeader(in, offset, -1, end, 2, width, height))
        return std::nullopt;
    return Probe(ReadableFormat::Ico, width, height);
}

// ---- HEIF (HEIC, AVIF) ------------------------------------------------------------------

// The largest size an image of the file declares (its 'ispe' properties, in meta / iprp /
// ipco): the primary picture, however it is cropped or turned, has no more pixels.
std::optional<PictureProbe> ProbeHeif(const Input& in)
{
    constexpr int kMaxBoxes = 4096;
    int boxes = 0;
    Int largest = 0, largestWidth = 0, largestHeight = 0;
    // Walks the boxes of [from, to), `depth` boxes down the chain meta, iprp, ipco.
    auto walk = [&](auto&& self, qint64 from, qint64 to, int depth) -> bool {
        static const char* const kPath[] = {"meta", "iprp", "ipco"};
        for (qint64 at = from; at + 8 <= to;) {
            if (++boxes > kMaxBoxes)
                return false;
            const QByteArray head = in.Exactly(at, 8);
            if (head.isEmpty())
                return false;
            Int size = Be32(head, 0);
            qint64 body = at + 8;
            if (size == 1) {
                const QByteArray large = in.Exactly(at + 8, 8);
                if (large.isEmpty() || Be32(large, 0) != 0)   // none of 4 GB or more is read
                    return false;
                size = Be32(large, 4);
                body = at + 16;
            } else if (size == 0) {
                size = to - at;
            }
            if (size < body - at || size > to - at)
                return false;
            const QByteArray type = head.mid(4, 4);
            const qint64 end = at + size;
            if (depth < 3 && type == kPath[depth]) {
                // meta is a full box: version and flags come first.
                if (!self(self, body + (depth == 0 ? 4 : 0), end, depth + 1))
                    return false;
            } else if (depth == 3 && type == "ispe") {
                const QByteArray property = in.Exactly(body, 12);
                if (property.isEmpty())
                    return false;
                const Int width = Be32(property, 4), height = Be32(property, 8);
                if (width > std::numeric_limits<std::int32_t>::max() || height > std::numeric_limits<std::int32_t>::max())
                    return false;
                if (width * height > largest) {
                    largest = width * height;
                    largestWidth = width;
                    largestHeight = height;
                }
            }
            at = end;
        }
        return true;
    };
    if (!walk(walk, 0, in.Size(), 0) || largest == 0)
        return std::nullopt;
    return Probe(ReadableFormat::Heif, largestWidth, largestHeight);
}

// ---- JPEG XL ----------------------------------------------------------------------------

// The codestream's size header: bits read from the lowest of each byte up.
class JxlBits {
public:
    explicit JxlBits(QByteArray bytes) : m_bytes(std::move(bytes)) {}
    bool Ok() const { return m_ok; }
    Int Read(int count)
    {
        Int value = 0;
        for (int i = 0; i < count; ++i, ++m_bit) {
            if (m_bit / 8 >= m_bytes.size()) {
                m_ok = false;
                return 0;
            }
            value |= Int((Byte(m_bytes, m_bit / 8) >> (m_bit % 8)) & 1) << i;
        }
        return value;
    }
    // U32(Bits(9), Bits(13), Bits(18), Bits(30)) + 1, as the size header codes a side.
    Int Side()
    {
        static const int kBits[] = {9, 13, 18, 30};
        return Read(kBits[Read(2)]) + 1;
    }

private:
    QByteArray m_bytes;
    qsizetype m_bit = 0;
    bool m_ok = true;
};

std::optional<PictureProbe> ProbeJxl(const Input& in)
{
    // A bare codestream, or the container's first codestream box (jxlc, or jxlp after its
    // 4-byte index).
    qint64 start = -1;
    if (in.Read(0, 2) == QByteArray("\xff\x0a", 2)) {
        start = 2;
    } else {
        for (qint64 at = 0; at + 8 <= in.Size();) {
            const QByteArray head = in.Exactly(at, 8);
            const Int size = Be32(head, 0);
            if (head.isEmpty() || size < 8)
                return std::nullopt;   // boxes of 64-bit or open size come only after the codestream's start
            if (head.mid(4, 4) == "jxlc" || head.mid(4, 4) == "jxlp") {
                start = at + 8 + (head.mid(4, 4) == "jxlp" ? 4 : 0);
                if (in.Read(start, 2) != QByteArray("\xff\x0a", 2))
                    return std::nullopt;
                start += 2;
                break;
            }
            at += size;
        }
    }
    if (start < 0)
        return std::nullopt;
    JxlBits bits(in.Read(start, 16));
    const bool small = bits.Read(1) != 0;
    const Int height = small ? (bits.Read(5) + 1) * 8 : bits.Side();
    const Int ratio = bits.Read(3);
    Int width = 0;
    if (ratio == 0) {
        width = small ? (bits.Read(5) + 1) * 8 : bits.Side();
    } else {
        static const Int kRatios[][2] = {{1, 1}, {12, 10}, {4, 3}, {3, 2}, {16, 9}, {5, 4}, {2, 1}};
        width = height * kRatios[ratio - 1][0] / kRatios[ratio - 1][1];
    }
    if (!bits.Ok())
        return std::nullopt;
    return Probe(ReadableFormat::Jxl, width, height);
}

} // namespace

std::optional<PictureProbe> ProbePicture(QIODevice& device)
{
    if (!device.isOpen() || device.isSequential())
        return std::nullopt;
    const Input in(device, device.pos(), device.size() - device.pos());
    const std::optional<ReadableFormat> format = ReadableFormatOf(in.Read(0, kFormatSignatureBytes));
    if (!format)
        return std::nullopt;
    switch (*format) {
    case ReadableFormat::Png: return ProbePng(in);
    case ReadableFormat::Jpeg: return ProbeJpeg(in);
    case ReadableFormat::Gif: return ProbeGif(in);
    case ReadableFormat::Bmp: return ProbeBmp(in);
    case ReadableFormat::Tiff: return ProbeTiff(in);
    case ReadableFormat::Ico: return ProbeIco(in);
    case ReadableFormat::WebP: return ProbeWebP(in);
    case ReadableFormat::Heif: return ProbeHeif(in);
    case ReadableFormat::Jxl: return ProbeJxl(in);
    }
    return std::nullopt;
}

std::optional<PictureProbe> ProbePicture(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return std::nullopt;
    return ProbePicture(buffer);
}

std::int64_t LosslessTurnBudget(const PictureProbe& probe, std::int64_t fileBytes)
{
    return 2 * fileBytes + 2 * probe.coefficientBytes + kWorkingBytes;
}

} // namespace cartelio
