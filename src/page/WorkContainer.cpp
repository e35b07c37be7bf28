/*
 * Packs pictures and records into one checksummed payload and reads them back. Writing collects
 * the picture blobs first, a stripped file where it still gives the same pixels and deflated rows
 * otherwise, and fills the reserved blob 0 with the records last. Reading checks header, checksum
 * and directory before it inflates the records; pictures are decoded on demand from offsets into
 * the shared payload. Pixels are hashed, stored as rows and restored with a top byte of 0xFF, so
 * both sides compare the same bytes.
 */
#include "WorkContainer.h"

#include "codecs/Orientation.h"
#include "codecs/ParallelDeflate.h"
#include "codecs/PictureProbe.h"
#include "codecs/PictureStripping.h"
#include "codecs/PictureCodec.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace cartelio::work {
namespace {

// zlib's CRC-32, computed by libdeflate (several times faster on the rows of a photo).
std::uint32_t Crc(std::uint32_t crc, const char* data, qsizetype size)
{
    // `crc` is the value so far, 0 at the start, so feeding consecutive runs gives the CRC of all
    // of them joined.
    return libdeflate_crc32(crc, data, static_cast<size_t>(size));
}

// Pixels as 0xFFRRGGBB words whatever the unused byte holds.
void OpaqueRow(const QImage& image, int y, int x, int width, std::vector<QRgb>& row)
{
    // The image must have 32-bit pixels, as its scan line is read as QRgb words. 0x00123456 and
    // 0xFF123456 both come out as 0xFF123456, so pictures of equal colours get equal checksums.
    const auto* source = reinterpret_cast<const QRgb*>(image.constScanLine(y)) + x;
    row.resize(static_cast<size_t>(width));
    for (int i = 0; i < width; ++i)
        row[static_cast<size_t>(i)] = source[i] | 0xFF000000u;
}

} // namespace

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

namespace {

// A zlib stream written piece by piece into a byte array.
class Deflater {
public:
    Deflater() { m_ok = deflateInit(&m_stream, Z_DEFAULT_COMPRESSION) == Z_OK; }
    ~Deflater() { deflateEnd(&m_stream); }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    void Add(const void* data, qsizetype size) { Run(data, size, Z_NO_FLUSH); }
    // The whole stream; empty when it failed or passed kMaxPayloadBytes.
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
        // Used-up input alone does not end a plain Add: a full chunk may mean that deflate still
        // holds output, so the loop goes on until a chunk has room left. Finish goes on until
        // Z_STREAM_END. Z_BUF_ERROR, which deflate gives when it can make no progress, does not
        // count as a failure.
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
            // Checked after each chunk, so the output grows at most 64 KiB past the maximum. m_ok
            // then stays false: later calls do nothing and Finish returns an empty array.
            if (m_out.size() > kMaxPayloadBytes)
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
        // A stream that ends early leaves room in `out` and so gives false. Input that runs out
        // makes inflate return Z_BUF_ERROR, which is a failure here, so a truncated stream cannot
        // loop for ever.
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
        // Take stops once its output is full, often before inflate has read the stream's closing
        // checksum. One more call with a spare byte reaches the end; if that byte gets written,
        // the stream held more than was asked for. The comparison with total_in then refuses bytes
        // that follow the stream.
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
        // avail_in is narrower than qsizetype, so at most 1 GiB is handed over at a time; total_in
        // tells where the next part starts.
        m_stream.avail_in = static_cast<uInt>(std::min<qsizetype>(m_in.size() - used, 1 << 30));
    }

    // Only a reference is kept: the array must outlive the Inflater, which is why callers hold it
    // in a named local.
    const QByteArray& m_in;
    z_stream m_stream{};
    bool m_ok = false;
    bool m_ended = false;
};

// Raw bytes of the pieces a rows blob is deflated in (on all cores, each on its own).
constexpr std::int64_t kRowsPieceBytes = 256 << 10;
// libdeflate's fastest level: a covered photo's rows are mostly grain, which no level packs
// much better, and the save stays within 1.5 x the uncovered one (bench/README.md).
constexpr int kRowsLevel = 1;

// The rows of `bitmap` as one zlib stream, deflated in parallel as the PNG writer deflates;
// empty when it failed or `fits` refused its size so far.
template <typename Fits> QByteArray DeflatedRows(const QImage& bitmap, const Fits& fits)
{
    const int width = bitmap.width();
    // Whole rows only, and at least one: a width of 1000 takes 4000 bytes a row, so 262144 / 4000
    // gives 65 rows a piece. A height of 200 then makes (200 + 64) / 65 = 4 pieces, the last with
    // 5 rows.
    const int rowsPerPiece = static_cast<int>(
        std::clamp<std::int64_t>(kRowsPieceBytes / (std::int64_t{width} * 4), 1, bitmap.height()));
    const int count = (bitmap.height() + rowsPerPiece - 1) / rowsPerPiece;
    const auto worker = [&bitmap, width, rowsPerPiece]() -> RawPiece {
        // Each call depends on its index alone and writes only to the buffer it is given, so
        // pieces can be filled in any order. constScanLine does not detach the shared image, as
        // scanLine could.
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
    // Head, data and tail have to be joined in piece order to give one zlib stream. Returning
    // false from here, when the size so far no longer fits, makes the whole result empty.
    const bool ok = DeflateInOrder(count, worker, [&](const ZlibPiece& piece) {
        rows.append(reinterpret_cast<const char*>(piece.head), static_cast<qsizetype>(piece.headSize));
        rows.append(reinterpret_cast<const char*>(piece.data), static_cast<qsizetype>(piece.dataSize));
        rows.append(reinterpret_cast<const char*>(piece.tail), static_cast<qsizetype>(piece.tailSize));
        return fits(rows.size());
    }, kRowsLevel);
    return ok ? rows : QByteArray();
}

} // namespace

// ---- bytes ----------------------------------------------------------------------------

void ByteWriter::PutUnits(const QString& text)
{
    // No length is written: the caller has to store the count that GetUnits will need.
    for (QChar unit : text)
        Put<std::uint16_t>(unit.unicode());
}

QString ByteReader::GetUnits(int count)
{
    // The whole run is checked before the string is allocated, so a damaged count cannot ask for a
    // huge one. The product is taken in qsizetype because 2 * count could overflow an int; a
    // negative count fails in Has.
    if (!Has(qsizetype{2} * count)) {
        m_ok = false;
        return {};
    }
    QString text(count, Qt::Uninitialized);
    for (int i = 0; i < count; ++i)
        text[i] = QChar(Get<std::uint16_t>());
    return text;
}

QByteArray ByteReader::GetBytes(qsizetype count)
{
    if (!Has(count)) {
        m_ok = false;
        return {};
    }
    QByteArray part = m_bytes.mid(m_at, count);
    m_at += count;
    return part;
}

void ByteReader::Skip(qsizetype count)
{
    if (!Has(count))
        m_ok = false;
    else
        m_at += count;
}

// ---- writing --------------------------------------------------------------------------

std::uint32_t ContainerWriter::Add(Encoding encoding, QByteArray bytes)
{
    // Starts at 1 because blob 0 is kept for the records. Only file blobs are shared; rows are
    // appended even when equal ones exist.
    for (size_t i = 1; i < m_blobs.size(); ++i)
        if (m_blobs[i].encoding == encoding && encoding == Encoding::File && m_blobs[i].bytes == bytes)
            return static_cast<std::uint32_t>(i);
    // The limit is not looked at here. File blobs are added unchecked, and Finish makes the final
    // check on the total.
    m_total += bytes.size() + kBlobHeaderBytes;
    m_blobs.push_back({encoding, std::move(bytes)});
    return static_cast<std::uint32_t>(m_blobs.size() - 1);
}

std::uint32_t ContainerWriter::AddFileOf(QByteArray source, const QImage& picture, int orientation)
{
    // Sources are told apart by size and CRC-32: one taken for another would still have to
    // decode to the very pixels of its picture below.
    const qsizetype size = source.size();
    const std::uint32_t crc = Crc(0, source.constData(), size);
    auto known = std::find_if(m_stripped.begin(), m_stripped.end(),
                              [&](const Stripped& entry) { return entry.size == size && entry.crc == crc; });
    if (known == m_stripped.end()) {
        // A source that cannot be stripped is remembered as well, with an empty file and a null
        // picture, so naming it again is refused without another attempt. Size and CRC were taken
        // above because `source` is emptied next.
        Stripped entry{size, crc, StrippedPicture(source).value_or(QByteArray()), {}};
        source = QByteArray();   // let go before the check decodes the stripped file
        if (!entry.file.isEmpty())
            entry.picture = ReadPictureData(entry.file);
        known = m_stripped.insert(m_stripped.end(), std::move(entry));
    }
    // The entry keeps the picture as decoded, and the orientation is applied for each caller. One
    // source can therefore match one picture and be refused for another.
    if (known->picture.isNull() || UprightPicture(known->picture, orientation) != picture)
        return kNoBlob;
    return Add(Encoding::File, known->file);
}

std::uint32_t ContainerWriter::AddRows(const QImage& picture)
{
    // The limit is tested while the pieces arrive, on top of the blobs already added, so a picture
    // that is too large is given up early.
    QByteArray rows = DeflatedRows(picture, [this](qsizetype size) { return Within(size); });
    return rows.isEmpty() ? kNoBlob : Add(Encoding::Rows, std::move(rows));
}

std::uint32_t ContainerWriter::AddPicture(const QImage& picture, QByteArray source, int orientation)
{
    const std::uint32_t blob = source.isEmpty() ? kNoBlob : AddFileOf(std::move(source), picture, orientation);
    return blob != kNoBlob ? blob : AddRows(picture);
}

QByteArray ContainerWriter::Finish(std::uint16_t version, const QByteArray& records)
{
    m_stripped.clear();
    if (records.size() > kMaxRecordsBytes)
        return {};
    Deflater packed;
    packed.Add(records.constData(), records.size());
    const QByteArray packedRecords = packed.Finish();
    // Even empty records deflate to a few bytes, so an empty array can only mean failure. m_total
    // has counted blob 0's own header from the start; its bytes and the payload header are added
    // here.
    if (packedRecords.isEmpty() || !Within(packedRecords.size() + kHeaderBytes))
        return {};

    ByteWriter out;
    out.PutBytes(QByteArray(kMagic, sizeof kMagic));
    out.Put<std::uint16_t>(version);
    out.Put<std::uint16_t>(0);   // flags
    out.Put<std::uint32_t>(0);   // checksum, below
    out.Put<std::uint32_t>(static_cast<std::uint32_t>(records.size()));
    out.Put<std::uint32_t>(static_cast<std::uint32_t>(m_blobs.size()));
    for (size_t i = 0; i < m_blobs.size(); ++i) {
        // Blob 0 in m_blobs is a placeholder without bytes; its encoding is used, but the content
        // comes from packedRecords.
        const QByteArray& bytes = i == 0 ? packedRecords : m_blobs[i].bytes;
        out.Put<std::uint8_t>(static_cast<std::uint8_t>(m_blobs[i].encoding));
        out.Put<std::uint32_t>(static_cast<std::uint32_t>(bytes.size()));
        out.PutBytes(bytes);
    }
    QByteArray& bytes = out.Bytes();
    // The checksum sits at offset 12, after 8 bytes of magic and 2 each of version and flags. It
    // covers everything from offset 16, which starts with the records size, so it can be filled in
    // once the rest is written. Open computes it over the same range.
    const std::uint32_t crc = Crc(0, bytes.constData() + 16, bytes.size() - 16);
    qToLittleEndian(crc, bytes.data() + 12);
    return bytes;
}

// ---- reading --------------------------------------------------------------------------

std::optional<ContainerReader> ContainerReader::Open(const QByteArray& payload, std::uint16_t latestVersion,
                                                     std::uint32_t maxBlobs)
{
    if (payload.size() < kHeaderBytes || payload.size() > kMaxPayloadBytes ||
        std::memcmp(payload.constData(), kMagic, sizeof kMagic) != 0)
        return std::nullopt;
    ByteReader header(payload, sizeof kMagic);
    const auto version = header.Get<std::uint16_t>();
    const auto flags = header.Get<std::uint16_t>();
    const auto crc = header.Get<std::uint32_t>();
    const auto recordsSize = static_cast<qsizetype>(header.Get<std::uint32_t>());
    const auto blobCount = header.Get<std::uint32_t>();
    // The CRC comes last because it reads the whole payload, while the other tests are cheap. The
    // bounds on records size and blob count also cap the allocations made from them below.
    if (version < 1 || version > latestVersion || flags != 0 || recordsSize > kMaxRecordsBytes || blobCount == 0 ||
        blobCount > maxBlobs ||
        Crc(0, payload.constData() + 16, payload.size() - 16) != crc)
        return std::nullopt;

    ByteReader r(payload, kHeaderBytes);
    std::vector<View> views;
    views.reserve(blobCount);
    for (std::uint32_t i = 0; i < blobCount; ++i) {
        const auto encoding = r.Get<std::uint8_t>();
        const auto size = static_cast<qsizetype>(r.Get<std::uint32_t>());
        // A read past the end leaves the reader failed, and Has is then false for any size, so
        // this one test also catches a cut-off blob header.
        if (encoding > static_cast<std::uint8_t>(Encoding::Records) || !r.Has(size))
            return std::nullopt;
        // The start is an offset past the 5 header bytes. With 100 bytes of packed records, blob 0
        // starts at 29 and blob 1 at 24 + 5 + 100 + 5 = 134.
        views.push_back({static_cast<Encoding>(encoding), r.At(), size});
        r.Skip(size);
    }
    if (!r.AtEnd() || views[0].encoding != Encoding::Records)
        return std::nullopt;

    ContainerReader container(payload, version, std::move(views));
    container.m_records = QByteArray(recordsSize, Qt::Uninitialized);
    // This array only points into container.m_payload and copies nothing.
    const QByteArray packed = container.Bytes(container.m_views[0]);
    Inflater in(packed);
    if (!in.Take(container.m_records.data(), recordsSize) || !in.EndsHere())
        return std::nullopt;
    return container;
}

bool ContainerReader::Holds(std::uint32_t index, Encoding encoding) const
{
    // The range test comes first, so kNoBlob and other indexes outside the directory give false.
    return index < m_views.size() && m_views[index].encoding == encoding;
}

bool ContainerReader::MayHold(std::uint32_t index, QSize size)
{
    if (size.isEmpty())
        return false;
    if (Holds(index, Encoding::Rows)) {
        constexpr std::int64_t kMaxDeflateRatio = 1032;
        // A picture of 1000 x 1000 needs 4,000,000 bytes, so its blob must have at least 3876. A
        // caller can thus refuse an impossible size before memory is set aside for the pixels.
        return std::int64_t{size.width()} * size.height() * 4 <= m_views[index].size * kMaxDeflateRatio;
    }
    if (!Holds(index, Encoding::File))
        return false;
    auto known = m_declared.find(index);
    if (known == m_declared.end()) {
        const std::optional<PictureProbe> probe = ProbePicture(Bytes(m_views[index]));
        // A failed probe is stored as an empty size. It never equals `size`, which was found not
        // to be empty above, so a damaged file is probed once and refused from then on.
        known = m_declared.emplace(index, probe ? probe->size : QSize()).first;
    }
    return known->second == size;
}

QImage ContainerReader::FilePicture(std::uint32_t index, QSize size, PictureReading reading, int orientation)
{
    if (!Holds(index, Encoding::File))
        return {};
    // `size` is that of the upright picture, whereas m_decoded holds pictures before `orientation`
    // is applied. Both comparisons therefore use the stored size.
    const QSize stored = UprightSize(size, orientation);
    auto known = m_decoded.find(index);
    if (known == m_decoded.end()) {
        QImage picture = ReadPictureData(Bytes(m_views[index]), nullptr, reading);
        if (picture.size() != stored)
            return {};
        // The key is the index alone, so the reading used for the first kept decode also holds for
        // later calls.
        known = m_decoded.emplace(index, std::move(picture)).first;
    }
    return known->second.size() == stored ? UprightPicture(known->second, orientation) : QImage();
}

QImage ContainerReader::Picture(std::uint32_t index, QSize size, std::uint32_t crc, QByteArray* source,
                                PictureReading reading, int orientation)
{
    if (index >= m_views.size() || size.isEmpty())
        return {};
    QImage picture;
    if (Holds(index, Encoding::File)) {
        picture = FilePicture(index, size, reading, orientation);
        // This is a real copy, so it stays valid after the reader is gone. It is made before the
        // CRC test below, so callers should go by the returned picture.
        if (source && !picture.isNull())
            *source = QByteArray(m_payload.constData() + m_views[index].start, m_views[index].size);
    } else if (Holds(index, Encoding::Rows)) {
        picture = QImage(size, QImage::Format_RGB32);
        if (!picture.isNull() && !InflateRows(index, picture, picture.rect(), false))
            picture = QImage();
    }
    // The size test also catches a null picture, left by a failed decode, a failed allocation or a
    // blob of records, since `size` is not empty here.
    if (picture.size() != size || PixelCrc(picture) != crc)
        return {};
    return picture;
}

std::optional<std::pair<qsizetype, qsizetype>> ContainerReader::FileSpan(std::uint32_t index) const
{
    if (!Holds(index, Encoding::File))
        return std::nullopt;
    // Counted from the first byte of the payload given to Open, without the blob's own 5 header
    // bytes.
    return std::pair(m_views[index].start, m_views[index].size);
}

bool ContainerReader::InflateRows(std::uint32_t index, QImage& target, const QRect& area, bool xorInto) const
{
    if (!Holds(index, Encoding::Rows))
        return false;
    const QByteArray bytes = Bytes(m_views[index]);
    Inflater in(bytes);
    std::vector<QRgb> row(static_cast<size_t>(area.width()));
    // `area` must lie inside `target`, which needs 32-bit pixels. Rows are written as they are
    // inflated, so after a false result the upper part of the area may already have changed.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        if (!in.Take(row.data(), static_cast<qsizetype>(row.size() * 4)))
            return false;
        auto* pixels = reinterpret_cast<QRgb*>(target.scanLine(y)) + area.left();
        // The top byte is set after the XOR, which would clear it: 0xFF102030 ^ 0xFF012000 is
        // 0x00110030 and becomes 0xFF110030. XOR-ing the same rows in again brings the earlier
        // colours back.
        for (int x = 0; x < area.width(); ++x)
            pixels[x] = (xorInto ? pixels[x] ^ row[static_cast<size_t>(x)] : row[static_cast<size_t>(x)]) | 0xFF000000u;
    }
    // Rows left over in the blob mean that it belongs to a larger area, which is refused too.
    return in.EndsHere();
}

} // namespace cartelio::work
