/*
 * Turns an area's pixels before and after a drawing into a difference per channel, deflates it in
 * bands of rows, and puts either state back into a raster. Pack filters and deflates without
 * holding m_mutex, then swaps the raw images for the packed bytes under it. Apply holds the mutex
 * for all its work, so it meets one form or the other: raw pixels are copied, packed bands go
 * through DecodeBand and then ApplyRows. Both sides take the band height from BandRows, so it must
 * give them the same number.
 */
#include "AreaDelta.h"

#include <libdeflate.h>

#include <algorithm>
#include <memory>

namespace cartelio {
namespace {

// Raw bytes in one deflated band: big enough for deflate's window to find the repeats of a
// cover's blocks, small enough to decode a band at a time.
constexpr std::size_t kBandBytes = 256 * 1024;
// libdeflate's level: photo-like differences gain little from the slower levels.
constexpr int kPackLevel = 4;

// Deleters for std::unique_ptr, so that the library's objects are freed on the early returns too.
struct CompressorFree {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};
struct DecompressorFree {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// QRgb is 0xAARRGGBB: the shift brings a channel to the low byte and the cast drops what lies
// above it.
inline std::uint8_t Red(QRgb p) { return static_cast<std::uint8_t>(p >> 16); }
inline std::uint8_t Green(QRgb p) { return static_cast<std::uint8_t>(p >> 8); }
inline std::uint8_t Blue(QRgb p) { return static_cast<std::uint8_t>(p); }

} // namespace

AreaDelta::AreaDelta(QImage before, QPoint from, const QImage& after, QRect area)
    : m_area(area), m_before(std::move(before)), m_beforeAt(from), m_after(after.copy(area))
{
}

int AreaDelta::BandRows() const
{
    // At least 1, so that an area without width does not divide by zero. A width of 1000 gives
    // 3000 bytes a row and 262144 / 3000 = 87 rows a band; a row longer than kBandBytes still gets
    // a band of its own.
    const std::size_t row = std::max<std::size_t>(1, static_cast<std::size_t>(m_area.width()) * 3);
    return static_cast<int>(std::max<std::size_t>(1, kBandBytes / row));
}

void AreaDelta::Pack()
{
    {
        // Held for the test alone: deflating under the lock would make Apply and Bytes wait for
        // all of it.
        std::lock_guard lock(m_mutex);
        if (m_isPacked)
            return;
    }
    // m_before and m_after do not change until they are dropped below, under the lock.
    const std::unique_ptr<libdeflate_compressor, CompressorFree> compressor(libdeflate_alloc_compressor(kPackLevel));
    if (!compressor)
        return;   // stays raw
    const std::size_t rowBytes = static_cast<std::size_t>(m_area.width()) * 3;
    const int bandRows = BandRows();
    std::vector<std::uint8_t> filtered(rowBytes * static_cast<std::size_t>(bandRows));
    std::vector<std::uint8_t> deflated(libdeflate_deflate_compress_bound(compressor.get(), filtered.size()));
    std::vector<std::uint8_t> packed;
    std::vector<std::size_t> ends;
    for (int first = 0; first < m_area.height(); first += bandRows) {
        // The last band takes what is left: 200 rows in bands of 87 make 87, 87 and 26.
        const int rows = std::min(bandRows, m_area.height() - first);
        // Each pixel as green, red - green, blue - green (the grain of a photo is mostly
        // common to the three), then each channel as the difference from the pixel on its left.
        for (int r = 0; r < rows; ++r) {
            const auto* before = reinterpret_cast<const QRgb*>(m_before.constScanLine(m_beforeAt.y() + first + r)) +
                                 m_beforeAt.x();
            const auto* after = reinterpret_cast<const QRgb*>(m_after.constScanLine(first + r));
            std::uint8_t* out = filtered.data() + static_cast<std::size_t>(r) * rowBytes;
            // Back to zero in each row, as DecodeBand does, so no row depends on the one above.
            std::uint8_t previous[3] = {0, 0, 0};
            for (std::size_t i = 0; i < rowBytes; i += 3) {
                const QRgb p = before[i / 3];
                const QRgb q = after[i / 3];
                // Differences wrap modulo 256. Before (100, 120, 90) and after (90, 100, 95) give
                // (10, 20, 251), which is kept as green 20, red 10 - 20 = 246, blue 251 - 20 =
                // 231.
                const std::uint8_t in[3] = {static_cast<std::uint8_t>(Red(p) - Red(q)),
                                            static_cast<std::uint8_t>(Green(p) - Green(q)),
                                            static_cast<std::uint8_t>(Blue(p) - Blue(q))};
                const std::uint8_t c[3] = {in[1], static_cast<std::uint8_t>(in[0] - in[1]),
                                           static_cast<std::uint8_t>(in[2] - in[1])};
                for (int k = 0; k < 3; ++k) {
                    out[i + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(c[k] - previous[k]);
                    previous[k] = c[k];
                }
            }
        }
        const std::size_t size = rowBytes * static_cast<std::size_t>(rows);
        const std::size_t length =
            libdeflate_deflate_compress(compressor.get(), filtered.data(), size, deflated.data(), deflated.size());
        if (length == 0)
            return;   // cannot happen with a bound-sized output; stays raw
        packed.insert(packed.end(), deflated.begin(), deflated.begin() + static_cast<std::ptrdiff_t>(length));
        // One band's end is the next one's start: bands of 100 and 80 bytes give the ends 100 and
        // 180.
        ends.push_back(packed.size());
    }
    // Bytes counts capacity, so the room left over from growing would count as well.
    packed.shrink_to_fit();
    // Declared ahead of the lock guard: locals are destroyed in reverse order, so the mutex is
    // released first.
    QImage before;
    QImage after;
    std::lock_guard lock(m_mutex);
    m_packed = std::move(packed);
    m_bandEnds = std::move(ends);
    before.swap(m_before);   // freed after the lock
    after.swap(m_after);
    m_isPacked = true;
}

bool AreaDelta::Packed() const
{
    std::lock_guard lock(m_mutex);
    return m_isPacked;
}

std::size_t AreaDelta::Bytes() const
{
    std::lock_guard lock(m_mutex);
    // m_before counts whole even when the area is a small part of it, as holding it keeps the
    // whole picture in memory. Once packed, both images are null and count 0.
    return sizeof(*this) + static_cast<std::size_t>(m_before.sizeInBytes() + m_after.sizeInBytes()) + m_packed.capacity() + m_bandEnds.capacity() * sizeof(std::size_t);
}

bool AreaDelta::DecodeBand(libdeflate_decompressor* decompressor, std::size_t band,
                           std::vector<std::uint8_t>& rows) const
{
    // Apply calls this with m_mutex held; the band table and bytes are read without locking here.
    const std::size_t start = band == 0 ? 0 : m_bandEnds[band - 1];
    std::size_t written = 0;
    // `rows` must come in with the band's exact raw size. A stream that ends early still counts as
    // a success, with a smaller `written`, hence the second test.
    if (libdeflate_deflate_decompress(decompressor, m_packed.data() + start, m_bandEnds[band] - start,
                                      rows.data(), rows.size(), &written) != LIBDEFLATE_SUCCESS ||
        written != rows.size())
        return false;
    const std::size_t rowBytes = static_cast<std::size_t>(m_area.width()) * 3;
    for (std::size_t r = 0; r < rows.size(); r += rowBytes) {
        std::uint8_t* p = rows.data() + r;
        std::uint8_t previous[3] = {0, 0, 0};
        for (std::size_t i = 0; i < rowBytes; i += 3) {
            std::uint8_t c[3];
            for (int k = 0; k < 3; ++k) {
                // Running sums undo the left differences; adding green back then restores the
                // others. 20, 246, 231 becomes red 246 + 20 = 266, so 10, green 20, and blue 231 +
                // 20 = 251.
                c[k] = static_cast<std::uint8_t>(p[i + static_cast<std::size_t>(k)] + previous[k]);
                previous[k] = c[k];
            }
            p[i] = static_cast<std::uint8_t>(c[1] + c[0]);
            p[i + 1] = c[0];
            p[i + 2] = static_cast<std::uint8_t>(c[2] + c[0]);
        }
    }
    return true;
}

void AreaDelta::ApplyRows(QImage& raster, int firstRow, int rowCount, const std::uint8_t* rows, bool undo) const
{
    const QRect clipped = m_area & raster.rect();
    const std::size_t rowBytes = static_cast<std::size_t>(m_area.width()) * 3;
    for (int r = 0; r < rowCount; ++r) {
        const int y = m_area.top() + firstRow + r;
        if (y < clipped.top() || y > clipped.bottom())
            continue;
        auto* pixel = reinterpret_cast<QRgb*>(raster.scanLine(y));
        const std::uint8_t* d = rows + static_cast<std::size_t>(r) * rowBytes;
        for (int x = clipped.left(); x <= clipped.right(); ++x) {
            // The decoded rows are as wide as the area, not as its clipped part: with the area's
            // left at -5, raster column 0 reads from byte 15.
            const std::uint8_t* c = d + static_cast<std::size_t>(x - m_area.left()) * 3;
            const QRgb p = pixel[x];
            const auto channel = [undo](std::uint8_t value, std::uint8_t delta) {
                // The cast wraps as Pack's did. Before 10 and after 250 are kept as 16: undo makes
                // 250 + 16 = 266, so 10, and redo makes 10 - 16, so 250.
                return static_cast<QRgb>(static_cast<std::uint8_t>(undo ? value + delta : value - delta));
            };
            pixel[x] = (p & 0xFF000000u) | channel(Red(p), c[0]) << 16 | channel(Green(p), c[1]) << 8 |
                       channel(Blue(p), c[2]);
        }
    }
}

void AreaDelta::Apply(QImage& raster, bool undo) const
{
    if ((m_area & raster.rect()).isEmpty())
        return;
    std::lock_guard lock(m_mutex);
    if (!m_isPacked) {
        const QRect clipped = m_area & raster.rect();
        for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
            const int row = y - m_area.top();
            const int column = clipped.left() - m_area.left();
            // Whole pixels are overwritten here, alpha included, whatever the raster holds. The
            // packed form below reckons from the raster's present pixels, so it needs the raster
            // in the opposite state.
            const auto* from = undo ? reinterpret_cast<const QRgb*>(m_before.constScanLine(m_beforeAt.y() + row)) +
                                          m_beforeAt.x() + column
                                    : reinterpret_cast<const QRgb*>(m_after.constScanLine(row)) + column;
            std::copy(from, from + clipped.width(), reinterpret_cast<QRgb*>(raster.scanLine(y)) + clipped.left());
        }
        return;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(m_area.width()) * 3;
    const int bandRows = BandRows();
    const std::unique_ptr<libdeflate_decompressor, DecompressorFree> decompressor(libdeflate_alloc_decompressor());
    if (!decompressor)
        return;
    std::vector<std::uint8_t> rows;
    for (std::size_t band = 0; band < m_bandEnds.size(); ++band) {
        // Every band but the last is full, so its number alone gives its first row.
        const int first = static_cast<int>(band) * bandRows;
        const int count = std::min(bandRows, m_area.height() - first);
        rows.resize(rowBytes * static_cast<std::size_t>(count));
        if (DecodeBand(decompressor.get(), band, rows))
            ApplyRows(raster, first, count, rows.data(), undo);
    }
}

} // namespace cartelio
