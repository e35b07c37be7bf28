/*
 * Gathers a picture's resolution, orientation, colour profile, EXIF and XMP by walking the file's
 * own structure, without decoding pixels. ReadPictureMetadata wraps the device in a FileWindow,
 * which puts its position back afterwards, and hands it to the reader of the given format to fill
 * one PictureMetadata. The JPEG, PNG and WebP readers step from block to block and stop at the
 * first that does not fit in the file, keeping what they found before it; TIFF and BMP are read at
 * fixed or stated offsets.
 */
#include "codecs/PictureMetadata.h"

#include "PayloadCarriage.h"

#include <QBuffer>
#include <QIODevice>

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <map>

namespace cartelio {
namespace {

// Random access to the file a device holds, every read checked against its size.
class FileWindow {
public:
    // Offsets count from where the device stands now, not from its start. A sequential device
    // cannot seek and gets size 0, so every read comes back empty.
    explicit FileWindow(QIODevice& device) : m_device(device), m_base(device.pos())
    {
        m_size = device.isSequential() ? 0 : std::max<qint64>(0, device.size() - m_base);
    }
    ~FileWindow() { m_device.seek(m_base); }
    FileWindow(const FileWindow&) = delete;
    FileWindow& operator=(const FileWindow&) = delete;

    qint64 Size() const { return m_size; }
    // Subtracting from the size rather than adding to the offset keeps a huge `at` from
    // overflowing: with size 100, 8 bytes fit at 92 but not at 93.
    bool Has(qint64 at, qint64 bytes) const { return at >= 0 && bytes >= 0 && at <= m_size - bytes; }

    // `bytes` bytes at `at`; empty when they are not all there.
    QByteArray Read(qint64 at, qint64 bytes)
    {
        if (!Has(at, bytes) || bytes == 0 || !m_device.seek(m_base + at))
            return {};
        QByteArray read = m_device.read(bytes);
        return read.size() == bytes ? read : QByteArray();
    }

private:
    QIODevice& m_device;
    qint64 m_base = 0;
    qint64 m_size = 0;
};

// These four check no bounds: the caller must hold all the bytes. The casts stop sign extension of
// bytes above 0x7F; 01 2C is 300 here, 11265 in Le16.
std::uint32_t Be16(const QByteArray& b, qsizetype at)
{
    return std::uint32_t(static_cast<unsigned char>(b[at])) << 8 | static_cast<unsigned char>(b[at + 1]);
}
std::uint32_t Be32(const QByteArray& b, qsizetype at) { return Be16(b, at) << 16 | Be16(b, at + 2); }
std::uint32_t Le16(const QByteArray& b, qsizetype at)
{
    return std::uint32_t(static_cast<unsigned char>(b[at + 1])) << 8 | static_cast<unsigned char>(b[at]);
}
std::uint32_t Le32(const QByteArray& b, qsizetype at) { return Le16(b, at + 2) << 16 | Le16(b, at); }

// `perInch` is how many of the file's units make an inch: 11811 dots per metre times 0.0254 gives
// 299.9994. An input below 1, or a result outside 1 to 100000 on either axis, counts as no
// density.
std::optional<QSizeF> Density(double x, double y, double perInch)
{
    if (x < 1 || y < 1)
        return std::nullopt;
    const QSizeF dpi(x * perInch, y * perInch);
    if (dpi.width() < 1 || dpi.height() < 1 || dpi.width() > 100000 || dpi.height() > 100000)
        return std::nullopt;
    return dpi;
}

// ---- JPEG ------------------------------------------------------------------------------

bool IsFrameMarker(int marker)
{
    // C4, C8 and CC lie inside the range of frame headers but are not frames: Huffman tables, a
    // reserved code and arithmetic coding conditions.
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

void ReadJpeg(FileWindow& file, PictureMetadata& meta)
{
    static const QByteArray kJfif("JFIF\0", 5);
    static const QByteArray kIcc("ICC_PROFILE\0", 12);
    static const QByteArray kAdobe("Adobe");
    std::optional<QSizeF> jfifDensity;
    bool exifRead = false;
    std::map<int, QByteArray> iccChunks;
    int iccCount = 0;
    bool iccBroken = false;
    qint64 at = 2;
    while (true) {
        const QByteArray head = file.Read(at, 2);
        if (head.size() != 2 || static_cast<unsigned char>(head[0]) != 0xFF)
            break;
        const int marker = static_cast<unsigned char>(head[1]);
        if (marker == 0xFF) {   // fill byte
            at += 1;
            continue;
        }
        // These markers stand alone with no length field; reading one would take the next marker's
        // bytes for a length.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
            at += 2;
            continue;
        }
        // After the start of scan comes entropy-coded data, which has no segment lengths to
        // follow, so metadata placed later is not looked for.
        if (marker == 0xD9 || marker == 0xDA)
            break;
        const QByteArray lengthBytes = file.Read(at + 2, 2);
        if (lengthBytes.size() != 2 || Be16(lengthBytes, 0) < 2)
            break;
        const qint64 length = Be16(lengthBytes, 0) - 2;
        const qint64 dataAt = at + 4;
        at = dataAt + length;
        if (!file.Has(dataAt, length))
            break;
        const bool app = marker >= 0xE0 && marker <= 0xEF;
        if (!app && marker != 0xFE && !IsFrameMarker(marker))
            continue;
        const QByteArray data = length ? file.Read(dataAt, length) : QByteArray();
        if (IsFrameMarker(marker)) {
            if (data.size() >= 6)
                meta.jpegComponents = static_cast<unsigned char>(data[5]);
            continue;
        }
        if (marker == 0xE0) {   // JFIF (and its thumbnail extensions): made again by the encoder
            if (data.startsWith(kJfif) && data.size() >= 12 && !jfifDensity) {
                const int unit = static_cast<unsigned char>(data[7]);
                // Unit 0 gives only a pixel aspect ratio, so it is passed over; unit 2 is dots per
                // centimetre, where 118 becomes 299.72 dots per inch.
                if (unit == 1 || unit == 2)
                    jfifDensity = Density(Be16(data, 8), Be16(data, 10), unit == 2 ? 2.54 : 1.0);
            }
            continue;
        }
        if (marker == 0xEE && data.startsWith(kAdobe)) {
            meta.adobeMarker = true;
            continue;
        }
        if (marker == kJpegPayloadMarker)
            continue;   // work carried by the file belongs to that file's picture only
        if (marker == 0xE1 && !exifRead) {
            const QByteArray block = ExifBlockOfApp1(data);
            if (!block.isEmpty()) {
                meta.exif = ReadExif(block);
                meta.exifBlock = block;
                exifRead = true;
            }
        }
        if (marker == 0xE1 && meta.xmpPacket.isEmpty() &&
            data.startsWith(QByteArrayView(kJpegXmpHeader, kJpegXmpHeaderBytes)))
            meta.xmpPacket = data.mid(kJpegXmpHeaderBytes);
        if (marker == 0xE2 && data.startsWith(kIcc) && data.size() > 14) {
            const int sequence = static_cast<unsigned char>(data[12]);
            const int count = static_cast<unsigned char>(data[13]);
            // Chunks are numbered from 1 and each repeats the total. After 1 of 3, another 1 of 3
            // or a 2 of 4 spoils the profile for good, as the pieces no longer agree.
            if (sequence < 1 || sequence > count || (iccCount && count != iccCount) || iccChunks.count(sequence))
                iccBroken = true;
            iccCount = count;
            iccChunks[sequence] = data.mid(14);
        }
        // EXIF, XMP and ICC segments already read above are kept here too, without their marker
        // and length bytes.
        meta.jpegSegments.push_back({marker, data});
    }
    // The map iterates by sequence number, so chunks stored out of order still join correctly; a
    // missing one leaves the profile empty rather than cut.
    if (!iccBroken && iccCount > 0 && static_cast<int>(iccChunks.size()) == iccCount) {
        for (const auto& [sequence, chunk] : iccChunks)
            meta.iccProfile += chunk;
        if (meta.iccProfile.size() > kMaxMetadataBlock)
            meta.iccProfile.clear();
    }
    meta.dotsPerInch = jfifDensity ? jfifDensity : meta.exif.dotsPerInch;
}

// ---- PNG -------------------------------------------------------------------------------

// The zlib stream of an iCCP chunk inflated; empty when damaged or larger than allowed.
QByteArray InflateProfile(const QByteArray& compressed)
{
    // Deflate shrinks by at most about 1032 to 1: the bound keeps a bomb from growing.
    const qint64 bound = std::min<qint64>(kMaxMetadataBlock, qint64(compressed.size()) * 1032 + 1024);
    QByteArray out;
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return {};
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.constData()));
    stream.avail_in = static_cast<uInt>(compressed.size());
    int status = Z_OK;
    while (status == Z_OK) {
        if (out.size() >= bound) {
            status = Z_BUF_ERROR;
            break;
        }
        const qsizetype done = out.size();
        // Room grows from 4096 bytes by doubling up to the bound, and total_out trims it to what
        // was really written. A stream still unfinished at the bound fails.
        out.resize(std::min<qint64>(bound, std::max<qint64>(4096, done * 2)));
        stream.next_out = reinterpret_cast<Bytef*>(out.data() + done);
        stream.avail_out = static_cast<uInt>(out.size() - done);
        status = inflate(&stream, Z_NO_FLUSH);
        out.resize(static_cast<qsizetype>(stream.total_out));
        if (status == Z_BUF_ERROR && stream.avail_in > 0)
            status = Z_OK;   // room was short: grow and go on
    }
    inflateEnd(&stream);
    return status == Z_STREAM_END ? out : QByteArray();
}

void ReadPng(FileWindow& file, PictureMetadata& meta)
{
    std::optional<QSizeF> density;
    bool exifRead = false;
    bool profileRead = false;
    qint64 at = 8;
    while (true) {
        const QByteArray head = file.Read(at, 8);
        if (head.size() != 8)
            break;
        const qint64 length = Be32(head, 0);
        const QByteArray type = head.mid(4, 4);
        const qint64 dataAt = at + 8;
        // The extra 4 bytes are the chunk's CRC, which must be present but is not checked. Lengths
        // above 2^31-1 are invalid in PNG.
        if (length > 0x7FFFFFFF || !file.Has(dataAt, length + 4) || type == "IEND")
            break;
        at = dataAt + length + 4;
        // Image data is stepped over, not treated as the end, so an eXIf or text chunk after it is
        // still found.
        if (type == "IDAT")
            continue;
        // Of the text chunks, XMP only: its keyword, no compression, no language or translation.
        static const QByteArray kXmpHead = QByteArray(kPngXmpKeyword, kPngXmpKeywordBytes) + QByteArray(4, '\0');
        const bool xmp = type == "iTXt" && meta.xmpPacket.isEmpty() && length >= kXmpHead.size() &&
                         file.Read(dataAt, kXmpHead.size()) == kXmpHead;
        const bool wanted = type == "iCCP" || type == "eXIf" || type == "cHRM" || type == "gAMA" ||
                            type == "sRGB" || type == "pHYs" || xmp;
        if (!wanted || length > kMaxMetadataBlock)
            continue;
        const QByteArray data = file.Read(dataAt, length);
        if (data.size() != length)
            continue;
        if (type == "iCCP" && !profileRead) {
            // Set before the checks, so a damaged first profile is not replaced by a later one.
            profileRead = true;
            const qsizetype nul = data.indexOf('\0');
            // A profile name of 1 to 79 bytes, its zero byte and compression method 0 (deflate)
            // precede the stream: with the name "sRGB" the stream starts at byte 6.
            if (nul >= 1 && nul <= 79 && data.size() > nul + 2 && data[nul + 1] == 0)
                meta.iccProfile = InflateProfile(data.mid(nul + 2));
        } else if (xmp) {
            meta.xmpPacket = data.mid(kXmpHead.size());
        } else if (type == "eXIf" && !exifRead) {
            exifRead = true;
            meta.exif = ReadExif(data);
            meta.exifBlock = data;
        } else if (type == "cHRM" && data.size() == 32) {
            // White point, red, green and blue as x and y pairs, stored times 100000, so 31270 is
            // 0.3127. One value out of range discards all eight.
            std::array<double, 8> values{};
            bool sound = true;
            for (int i = 0; i < 8; ++i) {
                values[static_cast<size_t>(i)] = Be32(data, i * 4) / 100000.0;
                sound = sound && values[static_cast<size_t>(i)] > 0 && values[static_cast<size_t>(i)] < 1.5;
            }
            if (sound)
                meta.png.primaries = values;
        } else if (type == "gAMA" && data.size() == 4) {
            const double gamma = Be32(data, 0) / 100000.0;
            if (gamma > 0.01 && gamma < 10)
                meta.png.gamma = gamma;
        } else if (type == "sRGB" && data.size() == 1) {
            meta.png.srgb = true;
        } else if (type == "pHYs" && data.size() == 9 && data[8] == 1) {
            // Only unit 1, the metre, gives a real density; unit 0 is just a ratio. A later pHYs
            // chunk in metres replaces an earlier one.
            density = Density(Be32(data, 0), Be32(data, 4), 0.0254);
        }
    }
    meta.dotsPerInch = density ? density : meta.exif.dotsPerInch;
}

// ---- WebP, TIFF, BMP -------------------------------------------------------------------

void ReadWebP(FileWindow& file, PictureMetadata& meta)
{
    qint64 at = 12;
    while (true) {
        const QByteArray head = file.Read(at, 8);
        if (head.size() != 8)
            break;
        const qint64 length = Le32(head, 4);
        const QByteArray type = head.left(4);
        const qint64 dataAt = at + 8;
        if (!file.Has(dataAt, length))
            break;
        // Chunks are padded to an even length that the length field leaves out: 5 bytes of data
        // are followed by one filler byte.
        at = dataAt + length + (length & 1);
        if ((type != "ICCP" && type != "EXIF") || length > kMaxMetadataBlock)
            continue;
        QByteArray data = file.Read(dataAt, length);
        if (type == "ICCP" && meta.iccProfile.isEmpty()) {
            meta.iccProfile = data;
        } else if (type == "EXIF") {
            const QByteArray app1 = ExifBlockOfApp1(data);   // some writers keep the APP1 header
            meta.exifBlock = app1.isEmpty() ? data : app1;
            meta.exif = ReadExif(meta.exifBlock);
        }
    }
    meta.dotsPerInch = meta.exif.dotsPerInch;
}

void ReadTiff(FileWindow& file, PictureMetadata& meta)
{
    const QByteArray header = file.Read(0, 8);
    if (header.size() != 8)
        return;
    const bool little = header[0] == 'I';
    auto u16 = [little](const QByteArray& b, qsizetype at) { return little ? Le16(b, at) : Be16(b, at); };
    auto u32 = [little](const QByteArray& b, qsizetype at) { return little ? Le32(b, at) : Be32(b, at); };
    const qint64 ifd = u32(header, 4);
    const QByteArray countBytes = file.Read(ifd, 2);
    if (countBytes.size() != 2)
        return;
    const qint64 count = u16(countBytes, 0);
    // Reads the whole first directory at once, 12 bytes an entry, so the loop below can index it
    // without further checks.
    const QByteArray entries = file.Read(ifd + 2, count * 12);
    if (entries.size() != count * 12)
        return;
    std::optional<double> x, y;
    std::uint32_t unit = 2;
    // A rational takes 8 bytes, too many for the entry's 4-byte value field, which holds its
    // offset instead: 3000000 over 10000 gives 300.
    auto rational = [&](qsizetype entry) -> std::optional<double> {
        if (u16(entries, entry + 2) != 5)
            return std::nullopt;
        const QByteArray value = file.Read(u32(entries, entry + 8), 8);
        if (value.size() != 8 || u32(value, 4) == 0)
            return std::nullopt;
        return double(u32(value, 0)) / u32(value, 4);
    };
    for (qint64 i = 0; i < count; ++i) {
        const qsizetype entry = static_cast<qsizetype>(i * 12);
        const std::uint32_t tag = u16(entries, entry);
        const std::uint32_t type = u16(entries, entry + 2);
        const std::uint32_t n = u32(entries, entry + 4);
        if (tag == 0x0112 && type == 3 && n >= 1) {
            // A single 16-bit value sits in the first two bytes of the value field in either byte
            // order, hence u16 and not u32.
            const std::uint32_t orientation = u16(entries, entry + 8);
            if (orientation >= 1 && orientation <= 8)
                meta.exif.orientation = static_cast<int>(orientation);
        } else if (tag == 0x011A) {
            x = rational(entry);
        } else if (tag == 0x011B) {
            y = rational(entry);
        } else if (tag == 0x0128 && type == 3) {
            unit = u16(entries, entry + 8);
        } else if (tag == 34675 && (type == 7 || type == 1) && n > 4 && n <= kMaxMetadataBlock) {
            meta.iccProfile = file.Read(u32(entries, entry + 8), n);
        }
    }
    // Unit 1 means no absolute unit, so the numbers are left unused then; both axes must be
    // present.
    if (x && y && (unit == 2 || unit == 3))
        meta.dotsPerInch = Density(*x, *y, unit == 3 ? 2.54 : 1.0);
}

void ReadBmp(FileWindow& file, PictureMetadata& meta)
{
    // The info header follows the 14-byte file header. A size under 40 means the older core
    // header, which has no resolution fields.
    const QByteArray header = file.Read(14, 32);
    if (header.size() != 32 || Le32(header, 0) < 40)
        return;
    // Read as unsigned, a negative resolution becomes huge and Density refuses it; 3780 dots per
    // metre give 96.012.
    meta.dotsPerInch = Density(Le32(header, 24), Le32(header, 28), 0.0254);
}

} // namespace

PictureMetadata ReadPictureMetadata(QIODevice& device, ReadableFormat format)
{
    PictureMetadata meta;
    FileWindow file(device);
    switch (format) {
    case ReadableFormat::Jpeg: ReadJpeg(file, meta); break;
    case ReadableFormat::Png: ReadPng(file, meta); break;
    case ReadableFormat::WebP: ReadWebP(file, meta); break;
    case ReadableFormat::Tiff: ReadTiff(file, meta); break;
    case ReadableFormat::Bmp: ReadBmp(file, meta); break;
    case ReadableFormat::Gif:
    case ReadableFormat::Ico:
    // HEIF turns itself by its container's boxes, not its EXIF; libheif and libjxl give the
    // profiles of their formats.
    case ReadableFormat::Heif:
    case ReadableFormat::Jxl: break;
    }
    return meta;
}

// Tells the format from the first bytes of the content. Content of no known format counts as
// orientation 1, which is upright.
int StoredOrientation(const QByteArray& file)
{
    const std::optional<ReadableFormat> format = ReadableFormatOf(file.left(kFormatSignatureBytes));
    return format ? ReadPictureMetadata(file, *format).exif.orientation : 1;
}

PictureMetadata ReadPictureMetadata(const QByteArray& file, ReadableFormat format)
{
    QBuffer buffer;
    buffer.setData(file);
    buffer.open(QIODevice::ReadOnly);
    return ReadPictureMetadata(buffer, format);
}

} // namespace cartelio
