#include "PngWriter.h"

#include "codecs/ParallelDeflate.h"
#include "codecs/ReadableFormat.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace cartelio {
namespace {

// Raw bytes of a band before deflating: large enough that starting each band without the
// previous one's window costs little size, small enough for many bands per core.
constexpr std::int64_t kBandBytes = 256 << 10;
// libdeflate's level: 5 is its cheapest with lazy matching (good on flat drawn areas too) and
// still gives smaller files than zlib at its level 7.
constexpr int kDeflateLevel = 5;
// Rows asked of the source at a time.
constexpr int kRowsPerFetch = 16;

using Bytes = std::vector<std::uint8_t>;

void PutBigEndian(Bytes& out, std::uint32_t value)
{
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
                                   static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
    out.insert(out.end(), bytes, bytes + 4);
}

// Hands a chunk whose data is the concatenation of `parts` to `sink`, piece by piece.
bool WriteChunk(const ByteSink& sink, const char* type, std::initializer_list<std::pair<const void*, std::size_t>> parts)
{
    std::size_t length = 0;
    for (const auto& part : parts)
        length += part.second;
    Bytes head;
    PutBigEndian(head, static_cast<std::uint32_t>(length));
    head.insert(head.end(), type, type + 4);
    std::uint32_t crc = libdeflate_crc32(0, head.data() + 4, 4);
    if (!sink(head.data(), head.size()))
        return false;
    for (const auto& part : parts) {
        if (part.second == 0)
            continue;
        crc = libdeflate_crc32(crc, part.first, part.second);
        if (!sink(part.first, part.second))
            return false;
    }
    Bytes tail;
    PutBigEndian(tail, crc);
    return sink(tail.data(), tail.size());
}

bool IsChunkType(const QByteArray& type)
{
    return type.size() == 4 && std::all_of(type.begin(), type.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
           });
}

inline unsigned Cost(std::uint8_t v) { return std::abs(static_cast<int>(static_cast<std::int8_t>(v))); }

// The Paeth predictor written without a branch on the bytes, so that its loop vectorises.
inline int Paeth(int a, int b, int c)
{
    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// Filters `row` into `out` with `predict(left, up, upperLeft)` and returns the sum of the
// absolute values of the filtered bytes; the first pixel has no left neighbours.
template <typename Predict>
unsigned long FilterWith(const std::uint8_t* row, const std::uint8_t* prior, std::size_t n, std::uint8_t* out,
                         Predict predict)
{
    constexpr std::size_t bpp = 3;
    unsigned long sum = 0;
    const std::size_t head = std::min(n, bpp);
    for (std::size_t i = 0; i < head; ++i)
        sum += Cost(out[i] = static_cast<std::uint8_t>(row[i] - predict(0, prior[i], 0)));
    for (std::size_t i = bpp; i < n; ++i)
        sum += Cost(out[i] = static_cast<std::uint8_t>(row[i] - predict(row[i - bpp], prior[i], prior[i - bpp])));
    return sum;
}

// Writes the filter type byte and the filtered bytes of `row` (`n` bytes, 3 a pixel) into
// `out`; `prior` is the row above (zeros above the first). Of None, Sub, Up, Average and
// Paeth the one with the least sum of absolute values wins, the earlier on a tie.
void FilterRow(const std::uint8_t* row, const std::uint8_t* prior, std::size_t n, std::uint8_t* out,
               std::uint8_t* scratch)
{
    std::uint8_t* best = out + 1;
    std::uint8_t bestType = 0;
    unsigned long bestSum = FilterWith(row, prior, n, best, [](int, int, int) { return 0; });
    std::uint8_t* trial = scratch;
    for (std::uint8_t type = 1; type <= 4; ++type) {
        unsigned long sum = 0;
        switch (type) {
        case 1: sum = FilterWith(row, prior, n, trial, [](int a, int, int) { return a; }); break;
        case 2: sum = FilterWith(row, prior, n, trial, [](int, int b, int) { return b; }); break;
        case 3: sum = FilterWith(row, prior, n, trial, [](int a, int b, int) { return (a + b) >> 1; }); break;
        default: sum = FilterWith(row, prior, n, trial, Paeth); break;
        }
        if (sum < bestSum) {
            bestSum = sum;
            bestType = type;
            std::swap(best, trial);
        }
    }
    if (best != out + 1)
        std::memcpy(out + 1, best, n);
    out[0] = bestType;
}

// One worker's buffers, and the filtering of a band's rows with them.
class BandFilter {
public:
    BandFilter(QSize size, const PictureRows& rows, PngBands plan)
        : m_size(size), m_rows(rows), m_plan(plan), m_pixels(static_cast<std::size_t>(size.width()) * kRowsPerFetch),
          m_prior(static_cast<std::size_t>(size.width()) * 3), m_row(m_prior.size()), m_scratch(m_prior.size())
    {
    }

    // The band's rows, each its filter type byte and its filtered bytes.
    bool Filter(int index, Bytes& raw)
    {
        const int width = m_size.width();
        const std::size_t n = static_cast<std::size_t>(width) * 3;
        const int top = index * m_plan.rowsPerBand;
        const int bottom = std::min(top + m_plan.rowsPerBand, m_size.height());
        auto toRgb = [&](const QRgb* source, std::uint8_t* out) {
            for (int x = 0; x < width; ++x) {
                out[3 * x] = static_cast<std::uint8_t>(qRed(source[x]));
                out[3 * x + 1] = static_cast<std::uint8_t>(qGreen(source[x]));
                out[3 * x + 2] = static_cast<std::uint8_t>(qBlue(source[x]));
            }
        };
        std::fill(m_prior.begin(), m_prior.end(), 0);
        if (top > 0) {
            m_rows(top - 1, 1, m_pixels.data());
            toRgb(m_pixels.data(), m_prior.data());
        }
        raw.resize(static_cast<std::size_t>(bottom - top) * (n + 1));
        std::uint8_t* out = raw.data();
        for (int y = top; y < bottom; y += kRowsPerFetch) {
            const int count = std::min(kRowsPerFetch, bottom - y);
            m_rows(y, count, m_pixels.data());
            for (int r = 0; r < count; ++r, out += n + 1) {
                toRgb(m_pixels.data() + static_cast<std::size_t>(r) * width, m_row.data());
                FilterRow(m_row.data(), m_prior.data(), n, out, m_scratch.data());
                std::swap(m_row, m_prior);
            }
        }
        return true;
    }

private:
    QSize m_size;
    const PictureRows& m_rows;
    PngBands m_plan;
    std::vector<QRgb> m_pixels;
    Bytes m_prior, m_row, m_scratch;
};

} // namespace

PngBands PngBandsFor(QSize size)
{
    if (size.isEmpty())
        return {};
    const std::int64_t rowBytes = static_cast<std::int64_t>(size.width()) * 3 + 1;
    const int rows = static_cast<int>(std::clamp<std::int64_t>(kBandBytes / rowBytes, 1, size.height()));
    return {rows, static_cast<int>((static_cast<std::int64_t>(size.height()) + rows - 1) / rows)};
}

namespace {

// The rows filtered band by band and deflated on all cores, handed to `take` in order as the
// pieces of one zlib stream.
bool DeflateBands(QSize size, const PictureRows& rows, const std::function<bool(const ZlibPiece&)>& take)
{
    const PngBands plan = PngBandsFor(size);
    const auto worker = [&]() -> RawPiece {
        auto filter = std::make_shared<BandFilter>(size, rows, plan);
        return [filter](int index, Bytes& raw) { return filter->Filter(index, raw); };
    };
    return DeflateInOrder(plan.count, worker, take, kDeflateLevel);
}

} // namespace

bool WritePng(QSize size, const PictureRows& rows, const ByteSink& sink, const std::vector<PngChunk>& chunks,
              QSize dotsPerMeter)
{
    if (size.isEmpty() || !rows || !sink)
        return false;
    for (const PngChunk& chunk : chunks)
        if (!IsChunkType(chunk.type) || chunk.data.size() > 0x7FFFFFFF)
            return false;
    try {
        if (!sink(kPngSignature, kPngSignatureBytes))
            return false;
        Bytes header;
        PutBigEndian(header, static_cast<std::uint32_t>(size.width()));
        PutBigEndian(header, static_cast<std::uint32_t>(size.height()));
        for (std::uint8_t b : {8, 2, 0, 0, 0})   // 8 bits, RGB, deflate, adaptive filters, no interlace
            header.push_back(b);
        if (!WriteChunk(sink, "IHDR", {{header.data(), header.size()}}))
            return false;
        // The page's colours are sRGB's (relative colorimetric rendering intent).
        const std::uint8_t intent = 1;
        if (!WriteChunk(sink, "sRGB", {{&intent, 1}}))
            return false;
        if (!dotsPerMeter.isEmpty()) {
            Bytes resolution;
            PutBigEndian(resolution, static_cast<std::uint32_t>(dotsPerMeter.width()));
            PutBigEndian(resolution, static_cast<std::uint32_t>(dotsPerMeter.height()));
            resolution.push_back(1);   // per metre
            if (!WriteChunk(sink, "pHYs", {{resolution.data(), resolution.size()}}))
                return false;
        }
        const auto writeChunks = [&](bool beforeImageData) {
            for (const PngChunk& chunk : chunks)
                if (chunk.beforeImageData == beforeImageData &&
                    !WriteChunk(sink, chunk.type.constData(),
                                {{chunk.data.constData(), static_cast<std::size_t>(chunk.data.size())}}))
                    return false;
            return true;
        };
        if (!writeChunks(true))
            return false;

        const bool ok = DeflateBands(size, rows, [&](const ZlibPiece& piece) {
            return WriteChunk(sink, "IDAT",
                              {{piece.head, piece.headSize}, {piece.data, piece.dataSize}, {piece.tail, piece.tailSize}});
        });
        return ok && writeChunks(false) && WriteChunk(sink, "IEND", {});
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool WritePng(const QImage& image, const ByteSink& sink, const std::vector<PngChunk>& chunks)
{
    if (image.isNull())
        return false;
    const QImage pixels =
        image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
    const int width = pixels.width();
    return WritePng(pixels.size(), [&pixels, width](int top, int count, QRgb* out) {
        for (int r = 0; r < count; ++r)
            std::memcpy(out + static_cast<std::size_t>(r) * width, pixels.constScanLine(top + r),
                        static_cast<std::size_t>(width) * sizeof(QRgb));
    }, sink, chunks, QSize(pixels.dotsPerMeterX(), pixels.dotsPerMeterY()));
}

bool WritePngImageData(QSize size, const PictureRows& rows, const ByteSink& sink)
{
    if (size.isEmpty() || !rows || !sink)
        return false;
    try {
        return DeflateBands(size, rows, [&sink](const ZlibPiece& piece) {
            return (piece.headSize == 0 || sink(piece.head, piece.headSize)) &&
                   (piece.dataSize == 0 || sink(piece.data, piece.dataSize)) &&
                   (piece.tailSize == 0 || sink(piece.tail, piece.tailSize));
        });
    } catch (const std::bad_alloc&) {
        return false;
    }
}

QByteArray EncodePng(QSize size, const PictureRows& rows, const std::vector<PngChunk>& chunks, QSize dotsPerMeter)
{
    QByteArray png;
    return WritePng(size, rows, AppendingTo(png), chunks, dotsPerMeter) ? png : QByteArray();
}

QByteArray EncodePng(const QImage& image, const std::vector<PngChunk>& chunks)
{
    QByteArray png;
    return WritePng(image, AppendingTo(png), chunks) ? png : QByteArray();
}

} // namespace cartelio
