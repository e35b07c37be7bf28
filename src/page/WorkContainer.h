#pragma once

#include "codecs/PictureCodec.h"

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>
#include <QtEndian>

#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace cartelio {

// The container of saved work (docs/work-payload.md): a header, a directory of blobs and
// their checksum, within the payload's limits. It knows blobs, not what they mean: the
// records in blob 0, pictures as files or rows in the others.
namespace work {

inline constexpr char kMagic[8] = {'C', 'A', 'R', 'T', 'E', 'L', 'I', 'O'};
inline constexpr qsizetype kHeaderBytes = 24;   // magic, version, flags, checksum, records size, blob count
inline constexpr qsizetype kBlobHeaderBytes = 5;   // encoding, length
inline constexpr qsizetype kMaxRecordsBytes = 16 * 1024 * 1024;
// Larger payloads are neither written nor read.
inline constexpr qsizetype kMaxPayloadBytes = 512 * 1024 * 1024;
inline constexpr std::uint32_t kNoBlob = 0xFFFFFFFFu;

enum class Encoding : std::uint8_t { File = 0, Rows = 1, Records = 2 };

// zlib's CRC-32 of a picture's rows as rows blobs hold them (every pixel 0xFFRRGGBB).
std::uint32_t PixelCrc(const QImage& image);

// Little-endian values appended to a byte array.
class ByteWriter {
public:
    template <typename T> void Put(T value)
    {
        char bytes[sizeof(T)];
        qToLittleEndian(value, bytes);
        m_bytes.append(bytes, sizeof(T));
    }
    void PutUnits(const QString& text);
    void PutBytes(const QByteArray& bytes) { m_bytes.append(bytes); }
    QByteArray& Bytes() { return m_bytes; }

private:
    QByteArray m_bytes;
};

// Little-endian values read from a byte array, never past its end: once a read would pass
// it, every read gives zero and Ok() is false.
class ByteReader {
public:
    explicit ByteReader(const QByteArray& bytes, qsizetype start = 0) : m_bytes(bytes), m_at(start) {}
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
    QString GetUnits(int count);
    QByteArray GetBytes(qsizetype count);
    void Skip(qsizetype count);
    bool Has(qsizetype count) const { return m_ok && count >= 0 && m_bytes.size() - m_at >= count; }
    bool Ok() const { return m_ok; }
    bool AtEnd() const { return m_ok && m_at == m_bytes.size(); }
    qsizetype At() const { return m_at; }

private:
    const QByteArray& m_bytes;
    qsizetype m_at;
    bool m_ok = true;
};

// The blobs of a payload being written, within `limit` bytes in all.
class ContainerWriter {
public:
    explicit ContainerWriter(qsizetype limit) : m_limit(limit) {}

    // A file blob of `source` stripped to what its pixels need (codecs/PictureStripping.h),
    // when that still decodes to exactly `picture` once made upright by `orientation` (the
    // source's, which the stripped file no longer says); kNoBlob otherwise. Shared with an
    // equal one already there; a source is stripped and decoded once however many pictures
    // name it. `source` is let go once stripped, before the stripped file is decoded: a
    // caller that moves the only copy in never holds both beside the decoded picture.
    std::uint32_t AddFileOf(QByteArray source, const QImage& picture, int orientation = 1);
    // A rows blob of `picture`, deflated on all cores as the PNG writer deflates; kNoBlob
    // when it failed or would pass the limit.
    std::uint32_t AddRows(const QImage& picture);
    // The file where it still gives the picture, the rows otherwise.
    std::uint32_t AddPicture(const QImage& picture, QByteArray source, int orientation = 1);
    // True while the blobs and `more` bytes stay within the limit.
    bool Within(qsizetype more = 0) const { return m_total + more <= m_limit; }

    // The payload of `version` with `records` (deflated into blob 0) and the blobs; empty
    // when it would pass the limit or the records are over kMaxRecordsBytes. The sources and
    // the pictures their files were checked against are let go first, so that they never
    // stand beside the payload being put together.
    QByteArray Finish(std::uint16_t version, const QByteArray& records);

private:
    std::uint32_t Add(Encoding encoding, QByteArray bytes);

    struct Blob {
        Encoding encoding;
        QByteArray bytes;
    };
    struct Stripped {
        qsizetype size;       // the source's
        std::uint32_t crc;    // the source's CRC-32
        QByteArray file;      // empty when it could not be stripped
        QImage picture;       // what it decodes to
    };
    std::vector<Blob> m_blobs{{Encoding::Records, {}}};   // 0: the records, given to Finish
    std::vector<Stripped> m_stripped;
    qsizetype m_total = kBlobHeaderBytes;
    qsizetype m_limit;
};

// A payload whose header, checksum and blob directory have been checked.
class ContainerReader {
public:
    // The payload when its header is whole, of a version from 1 to `latestVersion`, its
    // checksum right, 1 to `maxBlobs` blobs ending exactly where it ends, the first the
    // records; those inflated to exactly the size the header gives.
    static std::optional<ContainerReader> Open(const QByteArray& payload, std::uint16_t latestVersion,
                                               std::uint32_t maxBlobs);

    std::uint16_t Version() const { return m_version; }
    const QByteArray& Records() const { return m_records; }
    // True when blob `index` is there and of `encoding`.
    bool Holds(std::uint32_t index, Encoding encoding) const;

    // True when blob `index` may hold a picture of `size`, told without decoding it: a file
    // whose headers declare that size (codecs/PictureProbe.h; probed once), or rows whose
    // deflated bytes are enough for it (zlib shrinks at most 1032 to 1).
    bool MayHold(std::uint32_t index, QSize size);

    // The picture of a file or rows blob, exactly `size` and with `crc`; null otherwise. A
    // file blob is decoded once: whoever names it again shares the result, and a picture of
    // another size is not kept. With `source`, the file blob's bytes are left there.
    // A file blob is read as `reading` says (the pictures of work older than its orientation
    // field as stored), then made upright by `orientation`.
    QImage Picture(std::uint32_t index, QSize size, std::uint32_t crc, QByteArray* source = nullptr,
                   PictureReading reading = PictureReading::Shown, int orientation = 1);
    // The picture of file blob `index`, when it decodes to exactly `size`; null otherwise.
    QImage FilePicture(std::uint32_t index, QSize size, PictureReading reading = PictureReading::Shown,
                       int orientation = 1);
    // Inflates rows blob `index` into `area` of `target`, XOR-ing them into the pixels there
    // or replacing them; false unless it holds exactly those rows.
    bool InflateRows(std::uint32_t index, QImage& target, const QRect& area, bool xorInto) const;
    // Where file blob `index`'s bytes lie in the payload: their first byte and their count;
    // none unless it is a file blob.
    std::optional<std::pair<qsizetype, qsizetype>> FileSpan(std::uint32_t index) const;

private:
    struct View {
        Encoding encoding;
        qsizetype start;
        qsizetype size;
    };
    ContainerReader(const QByteArray& payload, std::uint16_t version, std::vector<View> views)
        : m_payload(payload), m_version(version), m_views(std::move(views))
    {
    }
    QByteArray Bytes(const View& view) const
    {
        return QByteArray::fromRawData(m_payload.constData() + view.start, view.size);
    }

    QByteArray m_payload;   // shared, not copied
    std::uint16_t m_version;
    std::vector<View> m_views;
    QByteArray m_records;
    std::map<std::uint32_t, QImage> m_decoded;
    std::map<std::uint32_t, QSize> m_declared;   // each file blob's probed size; empty when damaged
};

} // namespace work
} // namespace cartelio
