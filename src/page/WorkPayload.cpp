#include "WorkPayload.h"

#include "Page.h"
#include "PictureRules.h"
#include "codecs/ParallelDeflate.h"
#include "platform/PictureCodec.h"
#include "codecs/PictureStripping.h"

#include <QtEndian>

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>

namespace cartelio {
namespace {

constexpr char kMagic[8] = {'C', 'A', 'R', 'T', 'E', 'L', 'I', 'O'};
constexpr qsizetype kHeaderBytes = 24;             // magic, version, flags, checksum, records size, blob count
constexpr qsizetype kBlobHeaderBytes = 5;          // encoding, length
constexpr qsizetype kMaxRecordsBytes = 16 * 1024 * 1024;
constexpr std::uint32_t kMaxPatches = 65535;
constexpr std::uint32_t kNoBlob = 0xFFFFFFFFu;
// The records, the background, its changed areas and one picture per object.
constexpr std::uint32_t kMaxBlobs = 2 + kMaxPatches + (ObjectTable::kLastIndex - 1);
// Positions and box sizes beyond this are no page's: a picture is at most kMaxPicturePixels
// wide, and twice this still fits the renderers' 32-bit arithmetic.
constexpr std::int32_t kMaxCoordinate = 1 << 28;
// Every bitmap of a payload together: the background and the objects' pictures.
constexpr std::int64_t kMaxPayloadPixels = 2 * kMaxPicturePixels;

enum class Encoding : std::uint8_t { File = 0, Rows = 1, Records = 2 };

// ---- checksums and compression --------------------------------------------------------

// zlib's CRC-32, computed by libdeflate (several times faster on the rows of a photo).
std::uint32_t Crc(std::uint32_t crc, const char* data, qsizetype size)
{
    return libdeflate_crc32(crc, data, static_cast<size_t>(size));
}

// Pixels as 0xFFRRGGBB words whatever the unused byte holds.
void OpaqueRow(const QImage& image, int y, int x, int width, std::vector<QRgb>& row)
{
    const auto* source = reinterpret_cast<const QRgb*>(image.constScanLine(y)) + x;
    row.resize(static_cast<size_t>(width));
    for (int i = 0; i < width; ++i)
        row[static_cast<size_t>(i)] = source[i] | 0xFF000000u;
}

std::uint32_t PixelCrc(const QImage& image)
{
    std::vector<QRgb> row;
    std::uint32_t crc = 0;
    for (int y = 0; y < image.height(); ++y) {
        OpaqueRow(image, y, 0, image.width(), row);
        crc = Crc(crc, reinterpret_cast<const char*>(row.data()), static_cast<qsizetype>(row.size() * 4));
    }
    return crc;
}

// A zlib stream written piece by piece into a byte array.
class Deflater {
public:
    Deflater() { m_ok = deflateInit(&m_stream, Z_DEFAULT_COMPRESSION) == Z_OK; }
    ~Deflater() { deflateEnd(&m_stream); }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    void Add(const void* data, qsizetype size) { Run(data, size, Z_NO_FLUSH); }
    // The whole stream; empty when it failed or passed kMaxWorkPayloadBytes.
    QByteArray Finish()
    {
        Run(nullptr, 0, Z_FINISH);
        return m_ok ? m_out : QByteArray();
    }

private:
    void Run(const void* data, qsizetype size, int flush)
    {
        m_stream.next_in = static_cast<Bytef*>(const_cast<void*>(data));
        m_stream.avail_in = static_cast<uInt>(size);
        while (m_ok) {
            char chunk[65536];
            m_stream.next_out = reinterpret_cast<Bytef*>(chunk);
            m_stream.avail_out = sizeof chunk;
            const int status = deflate(&m_stream, flush);
            if (status == Z_STREAM_ERROR) {
                m_ok = false;
                break;
            }
            m_out.append(chunk, static_cast<qsizetype>(sizeof chunk - m_stream.avail_out));
            if (m_out.size() > kMaxWorkPayloadBytes)
                m_ok = false;
            if (flush == Z_FINISH ? status == Z_STREAM_END : m_stream.avail_in == 0 && m_stream.avail_out != 0)
                break;
        }
    }

    z_stream m_stream{};
    QByteArray m_out;
    bool m_ok = false;
};

// Inflates a whole zlib stream into exactly `size` bytes at `out`; false for anything else.
class Inflater {
public:
    explicit Inflater(const QByteArray& in) : m_in(in) { m_ok = inflateInit(&m_stream) == Z_OK; }
    ~Inflater() { inflateEnd(&m_stream); }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    // The next `size` bytes of the stream.
    bool Take(void* out, qsizetype size)
    {
        m_stream.next_out = static_cast<Bytef*>(out);
        m_stream.avail_out = static_cast<uInt>(size);
        while (m_ok && m_stream.avail_out > 0) {
            Refill();
            const int status = inflate(&m_stream, Z_NO_FLUSH);
            if (status == Z_STREAM_END) {
                m_ended = true;
                break;
            }
            if (status != Z_OK)
                m_ok = false;
        }
        return m_ok && m_stream.avail_out == 0;
    }
    // True when the stream ends right here, with all its input used.
    bool EndsHere()
    {
        if (!m_ended && m_ok) {
            char extra;
            m_stream.next_out = reinterpret_cast<Bytef*>(&extra);
            m_stream.avail_out = 1;
            Refill();
            m_ended = inflate(&m_stream, Z_NO_FLUSH) == Z_STREAM_END && m_stream.avail_out == 1;
        }
        return m_ok && m_ended && static_cast<qsizetype>(m_stream.total_in) == m_in.size();
    }

private:
    void Refill()
    {
        if (m_stream.avail_in != 0)
            return;
        const auto used = static_cast<qsizetype>(m_stream.total_in);
        m_stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(m_in.constData())) + used;
        m_stream.avail_in = static_cast<uInt>(std::min<qsizetype>(m_in.size() - used, 1 << 30));
    }

    const QByteArray& m_in;
    z_stream m_stream{};
    bool m_ok = false;
    bool m_ended = false;
};

// ---- byte writer and bounded reader ---------------------------------------------------

class Writer {
public:
    template <typename T> void Put(T value)
    {
        char bytes[sizeof(T)];
        qToLittleEndian(value, bytes);
        m_bytes.append(bytes, sizeof(T));
    }
    void PutUnits(const QString& text)
    {
        for (QChar unit : text)
            Put<std::uint16_t>(unit.unicode());
    }
    void PutBytes(const QByteArray& bytes) { m_bytes.append(bytes); }
    QByteArray& Bytes() { return m_bytes; }

private:
    QByteArray m_bytes;
};

class Reader {
public:
    explicit Reader(const QByteArray& bytes, qsizetype start = 0) : m_bytes(bytes), m_at(start) {}
    template <typename T> T Get()
    {
        if (!Has(sizeof(T))) {
            m_ok = false;
            return T{};
        }
        const T value = qFromLittleEndian<T>(m_bytes.constData() + m_at);
        m_at += sizeof(T);
        return value;
    }
    QString GetUnits(int count)
    {
        if (!Has(qsizetype{2} * count)) {
            m_ok = false;
            return {};
        }
        QString text(count, Qt::Uninitialized);
        for (int i = 0; i < count; ++i)
            text[i] = QChar(Get<std::uint16_t>());
        return text;
    }
    QByteArray GetBytes(qsizetype count)
    {
        if (!Has(count)) {
            m_ok = false;
            return {};
        }
        QByteArray part = m_bytes.mid(m_at, count);
        m_at += count;
        return part;
    }
    void Skip(qsizetype count)
    {
        if (!Has(count))
            m_ok = false;
        else
            m_at += count;
    }
    bool Has(qsizetype count) const { return m_ok && count >= 0 && m_bytes.size() - m_at >= count; }
    bool Ok() const { return m_ok; }
    bool AtEnd() const { return m_ok && m_at == m_bytes.size(); }
    void Fail() { m_ok = false; }

private:
    const QByteArray& m_bytes;
    qsizetype m_at;
    bool m_ok = true;
};

// ---- writing --------------------------------------------------------------------------

struct Blob {
    Encoding encoding;
    QByteArray bytes;
};

class BlobList {
public:
    // Blobs that together may take the payload to `limit` bytes.
    explicit BlobList(qsizetype limit) : m_limit(limit) {}
    // True while the blobs and `more` bytes stay within the limit.
    bool Within(qsizetype more = 0) const { return m_total + more <= m_limit; }
    // Index of a file blob holding `bytes`, shared with an equal one already there.
    std::uint32_t File(const QByteArray& bytes)
    {
        for (size_t i = 0; i < m_blobs.size(); ++i)
            if (m_blobs[i].encoding == Encoding::File && m_blobs[i].bytes == bytes)
                return static_cast<std::uint32_t>(i);
        return Add(Encoding::File, bytes);
    }
    // A file blob of `source` stripped to what its pixels need (PictureStripping.h), when
    // that still decodes to exactly `picture`; kNoBlob otherwise. A source is stripped and
    // decoded once however many pictures name it.
    std::uint32_t FileOf(const QByteArray& source, const QImage& picture)
    {
        auto known = std::find_if(m_stripped.begin(), m_stripped.end(),
                                  [&](const Stripped& entry) { return entry.source == source; });
        if (known == m_stripped.end()) {
            Stripped entry{source, StrippedPicture(source).value_or(QByteArray()), {}};
            if (!entry.file.isEmpty())
                entry.picture = ReadPictureData(entry.file);
            known = m_stripped.insert(m_stripped.end(), std::move(entry));
        }
        return !known->picture.isNull() && known->picture == picture ? File(known->file) : kNoBlob;
    }
    std::uint32_t Add(Encoding encoding, QByteArray bytes)
    {
        m_total += bytes.size() + kBlobHeaderBytes;
        m_blobs.push_back({encoding, std::move(bytes)});
        return static_cast<std::uint32_t>(m_blobs.size() - 1);
    }
    const std::vector<Blob>& All() const { return m_blobs; }
    qsizetype Total() const { return m_total; }

private:
    std::vector<Blob> m_blobs{{Encoding::Records, {}}};   // 0: the records, filled last
    struct Stripped {
        QByteArray source;
        QByteArray file;   // empty when it could not be stripped
        QImage picture;    // what it decodes to
    };
    std::vector<Stripped> m_stripped;
    qsizetype m_total = kBlobHeaderBytes;
    qsizetype m_limit;
};

// Raw bytes of the pieces a rows blob is deflated in (on all cores, each on its own).
constexpr std::int64_t kRowsPieceBytes = 256 << 10;
// libdeflate's fastest level: a covered photo's rows are mostly grain, which no level packs
// much better, and the save stays within 1.5 x the uncovered one (bench/README.md).
constexpr int kRowsLevel = 1;

// A rows blob of `bitmap`, deflated in parallel as the PNG writer deflates; kNoBlob when it
// failed or would take the payload past its limit.
std::uint32_t RowsBlob(BlobList& blobs, const QImage& bitmap)
{
    const int width = bitmap.width();
    const int rowsPerPiece = static_cast<int>(
        std::clamp<std::int64_t>(kRowsPieceBytes / (std::int64_t{width} * 4), 1, bitmap.height()));
    const int count = (bitmap.height() + rowsPerPiece - 1) / rowsPerPiece;
    const auto worker = [&bitmap, width, rowsPerPiece]() -> RawPiece {
        return [&bitmap, width, rowsPerPiece](int index, std::vector<std::uint8_t>& raw) {
            const int top = index * rowsPerPiece;
            const int bottom = std::min(top + rowsPerPiece, bitmap.height());
            raw.resize(static_cast<size_t>(bottom - top) * static_cast<size_t>(width) * 4);
            auto* out = reinterpret_cast<QRgb*>(raw.data());
            for (int y = top; y < bottom; ++y) {
                const auto* row = reinterpret_cast<const QRgb*>(bitmap.constScanLine(y));
                for (int x = 0; x < width; ++x)
                    *out++ = row[x] | 0xFF000000u;
            }
            return true;
        };
    };
    QByteArray rows;
    const bool ok = DeflateInOrder(count, worker, [&](const ZlibPiece& piece) {
        rows.append(reinterpret_cast<const char*>(piece.head), static_cast<qsizetype>(piece.headSize));
        rows.append(reinterpret_cast<const char*>(piece.data), static_cast<qsizetype>(piece.dataSize));
        rows.append(reinterpret_cast<const char*>(piece.tail), static_cast<qsizetype>(piece.tailSize));
        return blobs.Within(rows.size());
    }, kRowsLevel);
    return ok ? blobs.Add(Encoding::Rows, std::move(rows)) : kNoBlob;
}

// A bitmap's blob: its source file where that still gives exactly its picture, its rows
// otherwise.
std::uint32_t BitmapBlob(BlobList& blobs, const QImage& bitmap, const QByteArray& source)
{
    const std::uint32_t blob = source.isEmpty() ? kNoBlob : blobs.FileOf(source, bitmap);
    return blob != kNoBlob ? blob : RowsBlob(blobs, bitmap);
}

// The background: its source file while it is that file's picture (as read, or every
// drawing on it undone), its rows once drawn on, so that nothing under a cover is kept.
bool WriteBackground(const Page& page, BlobList& blobs, Writer& records)
{
    const QImage& background = page.backgroundBitmap.Image();
    records.Put<std::int32_t>(background.width());
    records.Put<std::int32_t>(background.height());
    records.Put<std::uint32_t>(PixelCrc(background));
    const bool maybeAsRead =
        page.BackgroundAsRead() || (page.backgroundSourceKey != 0 && !page.history.BackgroundDrawnOn());
    const std::uint32_t blob = BitmapBlob(blobs, background, maybeAsRead ? page.backgroundSource : QByteArray());
    if (blob == kNoBlob)
        return false;
    records.Put<std::uint32_t>(blob);
    records.Put<std::uint32_t>(0);   // no changed areas
    return blobs.Within();
}

bool WriteObject(const PageObject& o, BlobList& blobs, Writer& w)
{
    w.Put<std::int32_t>(o.x);
    w.Put<std::int32_t>(o.y);
    w.Put<std::int32_t>(o.width);
    w.Put<std::int32_t>(o.height);
    w.Put<std::int32_t>(o.backColour);
    w.Put<std::int32_t>(o.textColour);
    w.Put<std::int32_t>(static_cast<std::int32_t>(o.kind));
    std::uint32_t blob = kNoBlob;
    if (!o.bitmap.isNull() && (blob = BitmapBlob(blobs, o.bitmap, o.source)) == kNoBlob)
        return false;
    w.Put<std::uint32_t>(blob);
    w.Put<std::uint32_t>(o.bitmap.isNull() ? 0 : PixelCrc(o.bitmap));
    w.Put<std::int32_t>(o.year);
    w.Put<std::int32_t>(o.month);
    w.Put<std::int32_t>(o.borderColour);
    w.Put<std::int16_t>(o.pointSize);
    w.Put<std::int32_t>(o.includeHolidays);
    w.Put<std::int32_t>(o.transparentFill);
    w.Put<std::int32_t>(o.framed);
    w.Put<std::int16_t>(o.alignment);
    const QString face = o.faceName.left(kMaxFaceName);
    w.Put<std::uint8_t>(static_cast<std::uint8_t>(face.size()));
    w.PutUnits(face);
    w.Put<std::int32_t>(o.styleBits);
    const QString text = o.text.left(kMaxTextUnits);
    w.Put<std::uint16_t>(static_cast<std::uint16_t>(text.size()));
    w.PutUnits(text);
    w.Put<std::int32_t>(o.rotation);
    w.Put<std::int32_t>(o.rounded);
    w.Put<std::int32_t>(o.shapeType);
    w.Put<std::int32_t>(o.fillStyle);
    w.Put<std::int32_t>(o.penStyle);
    w.Put<std::int32_t>(o.penWidth);
    w.Put<std::int16_t>(o.cornerRounding);
    w.Put<std::int16_t>(o.arrow.length);
    w.Put<std::int32_t>(o.arrow.colour);
    w.Put<std::uint8_t>(o.arrow.heads);
    w.Put<std::int16_t>(o.arrow.penWidth);
    w.Put<std::int16_t>(o.arrow.direction);
    w.Put<std::int32_t>(o.arrow.closedHead);
    w.Put<std::int16_t>(o.arrow.headSize);
    w.Put<std::int32_t>(o.bubbleColour);
    const std::string glyph = o.glyph.substr(0, kMaxGlyph);
    w.Put<std::uint8_t>(static_cast<std::uint8_t>(glyph.size()));
    w.PutBytes(QByteArray(glyph.data(), static_cast<qsizetype>(glyph.size())));
    w.Put<std::int16_t>(o.glyphSize);
    w.Put<std::int32_t>(o.frameFill);
    w.Put<std::int32_t>(o.frameColour);
    w.Put<std::int32_t>(o.frameOn);
    return blobs.Within();
}

// ---- reading --------------------------------------------------------------------------

struct BlobView {
    Encoding encoding;
    qsizetype start;
    qsizetype size;
};

// The blob directory of a payload whose header and checksum have been checked.
class Blobs {
public:
    Blobs(const QByteArray& payload, std::vector<BlobView> views) : m_payload(payload), m_views(std::move(views)) {}

    const BlobView* Find(std::uint32_t index, Encoding encoding) const
    {
        if (index >= m_views.size() || m_views[index].encoding != encoding)
            return nullptr;
        return &m_views[index];
    }
    // The blob's bytes, valid while the payload is.
    QByteArray Bytes(const BlobView& view) const
    {
        return QByteArray::fromRawData(m_payload.constData() + view.start, view.size);
    }
    // A copy of them, to keep.
    QByteArray Copy(const BlobView& view) const { return QByteArray(m_payload.constData() + view.start, view.size); }

    // The picture a bitmap reference names, `size` and `crc` checked; null when it is not
    // that picture. A file blob is decoded once, whoever names it again shares the result.
    QImage Picture(std::uint32_t index, QSize size, std::uint32_t crc, QByteArray* source)
    {
        if (index >= m_views.size() || size.isEmpty())
            return {};
        QImage picture;
        const BlobView& view = m_views[index];
        if (view.encoding == Encoding::File) {
            auto known = m_decoded.find(index);
            if (known == m_decoded.end())
                known = m_decoded.emplace(index, ReadPictureData(Bytes(view))).first;
            picture = known->second;
            if (source && !picture.isNull())
                *source = Copy(view);
        } else if (view.encoding == Encoding::Rows) {
            picture = QImage(size, QImage::Format_RGB32);
            if (!picture.isNull() && !InflateRows(view, picture, picture.rect(), false))
                picture = QImage();
        }
        if (picture.size() != size || PixelCrc(picture) != crc)
            return {};
        return picture;
    }

    // Reads rows of `area` of `target` from a rows blob, XOR-ing them into the pixels there
    // or replacing them.
    bool InflateRows(const BlobView& view, QImage& target, const QRect& area, bool xorInto) const
    {
        const QByteArray bytes = Bytes(view);
        Inflater in(bytes);
        std::vector<QRgb> row(static_cast<size_t>(area.width()));
        for (int y = area.top(); y <= area.bottom(); ++y) {
            if (!in.Take(row.data(), static_cast<qsizetype>(row.size() * 4)))
                return false;
            auto* pixels = reinterpret_cast<QRgb*>(target.scanLine(y)) + area.left();
            for (int x = 0; x < area.width(); ++x)
                pixels[x] = (xorInto ? pixels[x] ^ row[static_cast<size_t>(x)] : row[static_cast<size_t>(x)]) |
                            0xFF000000u;
        }
        return in.EndsHere();
    }

private:
    const QByteArray& m_payload;
    std::vector<BlobView> m_views;
    std::map<std::uint32_t, QImage> m_decoded;
};

bool ValidPictureSize(std::int32_t width, std::int32_t height, std::int64_t& budget)
{
    if (width <= 0 || height <= 0)
        return false;
    const std::int64_t pixels = std::int64_t{width} * height;
    if (pixels > kMaxPicturePixels || pixels > budget)
        return false;
    budget -= pixels;
    return true;
}

// The fixed fields of one object record; the bitmap's reference and checksum in `blob`, `crc`.
bool ReadObject(Reader& r, PageObject& o, std::uint32_t& blob, std::uint32_t& crc)
{
    o.x = r.Get<std::int32_t>();
    o.y = r.Get<std::int32_t>();
    o.width = r.Get<std::int32_t>();
    o.height = r.Get<std::int32_t>();
    o.backColour = r.Get<std::int32_t>();
    o.textColour = r.Get<std::int32_t>();
    const auto kind = r.Get<std::int32_t>();
    if (kind < 1 || kind >= kObjectKindCount)
        return false;
    for (const std::int32_t value : {o.x, o.y, o.width, o.height})
        if (value < -kMaxCoordinate || value > kMaxCoordinate)
            return false;
    o.kind = static_cast<ObjectKind>(kind);
    blob = r.Get<std::uint32_t>();
    crc = r.Get<std::uint32_t>();
    if ((blob != kNoBlob) != IsPictureKind(o.kind))
        return false;
    o.year = r.Get<std::int32_t>();
    o.month = r.Get<std::int32_t>();
    o.borderColour = r.Get<std::int32_t>();
    o.pointSize = r.Get<std::int16_t>();
    o.includeHolidays = r.Get<std::int32_t>();
    o.transparentFill = r.Get<std::int32_t>();
    o.framed = r.Get<std::int32_t>();
    o.alignment = r.Get<std::int16_t>();
    const int faceLength = r.Get<std::uint8_t>();
    if (faceLength > kMaxFaceName)
        return false;
    o.faceName = r.GetUnits(faceLength);
    o.styleBits = r.Get<std::int32_t>();
    const int textLength = r.Get<std::uint16_t>();
    if (textLength > kMaxTextUnits)
        return false;
    o.text = r.GetUnits(textLength);
    o.rotation = r.Get<std::int32_t>();
    o.rounded = r.Get<std::int32_t>();
    o.shapeType = r.Get<std::int32_t>();
    o.fillStyle = r.Get<std::int32_t>();
    o.penStyle = r.Get<std::int32_t>();
    o.penWidth = r.Get<std::int32_t>();
    if (o.penWidth < std::numeric_limits<std::int16_t>::min() || o.penWidth > std::numeric_limits<std::int16_t>::max())
        return false;   // the shapes dialog keeps it to 16 bits
    o.cornerRounding = r.Get<std::int16_t>();
    o.arrow.length = r.Get<std::int16_t>();
    o.arrow.colour = r.Get<std::int32_t>();
    o.arrow.heads = r.Get<std::uint8_t>();
    o.arrow.penWidth = r.Get<std::int16_t>();
    o.arrow.direction = r.Get<std::int16_t>();
    o.arrow.closedHead = r.Get<std::int32_t>();
    o.arrow.headSize = r.Get<std::int16_t>();
    o.bubbleColour = r.Get<std::int32_t>();
    const int glyphLength = r.Get<std::uint8_t>();
    if (glyphLength > kMaxGlyph)
        return false;
    const QByteArray glyph = r.GetBytes(glyphLength);
    o.glyph.assign(glyph.constData(), static_cast<size_t>(glyph.size()));
    o.glyphSize = r.Get<std::int16_t>();
    o.frameFill = r.Get<std::int32_t>();
    o.frameColour = r.Get<std::int32_t>();
    o.frameOn = r.Get<std::int32_t>();
    return r.Ok();
}

std::optional<std::vector<BlobView>> ReadDirectory(const QByteArray& payload, std::uint32_t count)
{
    Reader r(payload, kHeaderBytes);
    std::vector<BlobView> views;
    views.reserve(count);
    qsizetype at = kHeaderBytes;
    for (std::uint32_t i = 0; i < count; ++i) {
        const auto encoding = r.Get<std::uint8_t>();
        const auto size = static_cast<qsizetype>(r.Get<std::uint32_t>());
        if (encoding > static_cast<std::uint8_t>(Encoding::Records) || !r.Has(size))
            return std::nullopt;
        at += kBlobHeaderBytes;
        views.push_back({static_cast<Encoding>(encoding), at, size});
        r.Skip(size);
        at += size;
    }
    if (!r.AtEnd())
        return std::nullopt;
    return views;
}

} // namespace

QByteArray MakeWorkPayload(const Page& page, qsizetype limit)
{
    if (page.backgroundBitmap.IsNull())
        return {};
    BlobList blobs(limit);
    Writer records;
    if (!WriteBackground(page, blobs, records))
        return {};
    const int count = page.objects.Count() - 1;
    records.Put<std::uint32_t>(static_cast<std::uint32_t>(count));
    for (int i = 2; i <= page.objects.Count(); ++i)
        if (!WriteObject(page.objects[i], blobs, records))
            return {};
    if (records.Bytes().size() > kMaxRecordsBytes)
        return {};

    Deflater packed;
    packed.Add(records.Bytes().constData(), records.Bytes().size());
    const QByteArray packedRecords = packed.Finish();
    if (packedRecords.isEmpty() || !blobs.Within(packedRecords.size() + kHeaderBytes))
        return {};

    Writer out;
    out.PutBytes(QByteArray(kMagic, sizeof kMagic));
    out.Put<std::uint16_t>(kWorkPayloadVersion);
    out.Put<std::uint16_t>(0);   // flags
    out.Put<std::uint32_t>(0);   // checksum, below
    out.Put<std::uint32_t>(static_cast<std::uint32_t>(records.Bytes().size()));
    out.Put<std::uint32_t>(static_cast<std::uint32_t>(blobs.All().size()));
    for (size_t i = 0; i < blobs.All().size(); ++i) {
        const Blob& blob = blobs.All()[i];
        const QByteArray& bytes = i == 0 ? packedRecords : blob.bytes;
        out.Put<std::uint8_t>(static_cast<std::uint8_t>(blob.encoding));
        out.Put<std::uint32_t>(static_cast<std::uint32_t>(bytes.size()));
        out.PutBytes(bytes);
    }
    QByteArray& bytes = out.Bytes();
    const std::uint32_t crc = Crc(0, bytes.constData() + 16, bytes.size() - 16);
    qToLittleEndian(crc, bytes.data() + 12);
    return bytes;
}

std::optional<RebuiltWork> ReadWorkPayload(const QByteArray& payload)
{
    if (payload.size() < kHeaderBytes || payload.size() > kMaxWorkPayloadBytes ||
        std::memcmp(payload.constData(), kMagic, sizeof kMagic) != 0)
        return std::nullopt;
    Reader header(payload, sizeof kMagic);
    const auto version = header.Get<std::uint16_t>();
    const auto flags = header.Get<std::uint16_t>();
    const auto crc = header.Get<std::uint32_t>();
    const auto recordsSize = static_cast<qsizetype>(header.Get<std::uint32_t>());
    const auto blobCount = header.Get<std::uint32_t>();
    if (version != kWorkPayloadVersion || flags != 0 || recordsSize > kMaxRecordsBytes || blobCount == 0 ||
        blobCount > kMaxBlobs || 
        Crc(0, payload.constData() + 16, payload.size() - 16) != crc)
        return std::nullopt;
    std::optional<std::vector<BlobView>> views = ReadDirectory(payload, blobCount);
    if (!views || (*views)[0].encoding != Encoding::Records)
        return std::nullopt;
    Blobs blobs(payload, std::move(*views));

    QByteArray recordBytes(recordsSize, Qt::Uninitialized);
    {
        const QByteArray packed = blobs.Bytes(*blobs.Find(0, Encoding::Records));
        Inflater in(packed);
        if (!in.Take(recordBytes.data(), recordsSize) || !in.EndsHere())
            return std::nullopt;
    }
    Reader r(recordBytes);
    std::int64_t budget = kMaxPayloadPixels;

    RebuiltWork work;
    const auto width = r.Get<std::int32_t>();
    const auto height = r.Get<std::int32_t>();
    const auto backgroundCrc = r.Get<std::uint32_t>();
    const auto backgroundBlob = r.Get<std::uint32_t>();
    const auto patchCount = r.Get<std::uint32_t>();
    if (!r.Ok() || !ValidPictureSize(width, height, budget) || patchCount > kMaxPatches)
        return std::nullopt;
    struct Patch {
        QRect area;
        const BlobView* blob;
    };
    std::vector<Patch> patches;
    const QRect bounds(0, 0, width, height);
    for (std::uint32_t i = 0; i < patchCount; ++i) {
        const auto x = r.Get<std::int32_t>();
        const auto y = r.Get<std::int32_t>();
        const auto w = r.Get<std::int32_t>();
        const auto h = r.Get<std::int32_t>();
        const BlobView* blob = blobs.Find(r.Get<std::uint32_t>(), Encoding::Rows);
        if (!r.Ok() || !blob || w <= 0 || h <= 0 || x < 0 || y < 0 || w > width - x || h > height - y)
            return std::nullopt;
        patches.push_back({QRect(x, y, w, h), blob});
    }
    const auto objectCount = r.Get<std::uint32_t>();
    if (!r.Ok() || objectCount > ObjectTable::kLastIndex - 1)
        return std::nullopt;
    struct Reference {
        std::uint32_t blob;
        std::uint32_t crc;
    };
    std::vector<Reference> references;
    for (std::uint32_t i = 0; i < objectCount; ++i) {
        PageObject object;
        Reference reference{};
        if (!ReadObject(r, object, reference.blob, reference.crc))
            return std::nullopt;
        if (IsPictureKind(object.kind) && !ValidPictureSize(object.width, object.height, budget))
            return std::nullopt;
        work.objects.push_back(std::move(object));
        references.push_back(reference);
    }
    if (!r.AtEnd())
        return std::nullopt;

    // Only now that every record is known to be sound are the pictures decoded.
    if (patches.empty()) {
        QImage background = blobs.Picture(backgroundBlob, bounds.size(), backgroundCrc, &work.backgroundSource);
        if (background.isNull())
            return std::nullopt;
        work.backgroundAsRead = !work.backgroundSource.isEmpty();
        work.background = Surface(background);
    } else {
        // The source file's picture with the changed rows put back.
        const BlobView* source = blobs.Find(backgroundBlob, Encoding::File);
        if (!source)
            return std::nullopt;
        QImage background = ReadPictureData(blobs.Bytes(*source));
        if (background.size() != bounds.size())
            return std::nullopt;
        for (const Patch& patch : patches)
            if (!blobs.InflateRows(*patch.blob, background, patch.area, true))
                return std::nullopt;
        if (PixelCrc(background) != backgroundCrc)
            return std::nullopt;
        // Earlier versions stored a background drawn on this way; its file is not kept, so
        // that it is stored as rows from now on.
        work.background = Surface(background);
    }
    for (size_t i = 0; i < work.objects.size(); ++i) {
        PageObject& object = work.objects[i];
        if (!IsPictureKind(object.kind))
            continue;
        object.bitmap = blobs.Picture(references[i].blob, QSize(object.width, object.height), references[i].crc,
                                      &object.source);
        if (object.bitmap.isNull())
            return std::nullopt;
    }
    return work;
}

void RebuildPage(Page& page, RebuiltWork work)
{
    page.objects.Reset();
    page.history.Clear();
    for (PageObject& object : work.objects)
        page.objects[page.objects.Append()] = std::move(object);
    page.history.ResetToInsertions(static_cast<int>(work.objects.size()));
    page.pageBitmap = Surface();
    page.backgroundBitmap = std::move(work.background);
    page.backgroundSource = std::move(work.backgroundSource);
    page.backgroundSourceKey = work.backgroundAsRead ? page.backgroundBitmap.Image().cacheKey() : 0;
    page.pageBitmap = page.backgroundBitmap;
    page.Recompose();
}

} // namespace cartelio
