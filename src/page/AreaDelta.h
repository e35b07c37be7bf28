#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

struct libdeflate_decompressor;

namespace cartelio {

// What a drawing changed in an area of a raster, kept once for both directions: the
// difference "before - after" of every colour channel (modulo 256; alpha is not kept).
// Undo adds it to the raster as it is after the drawing, redo subtracts it from the raster as
// it was before. Pixels the drawing left alone are zero, and the difference of a photo's
// area and its cover is as smooth as the photo, so that it deflates well.
//
// Until packed it holds the area's pixels before and after (the caller's picture from before,
// shared, and one copy of the area after): Pack, on any one thread, makes the difference and
// deflates it (libdeflate) in bands of rows, then drops both. Apply and Bytes may run at the
// same time as Pack: they use whichever form is there.
class AreaDelta {
public:
    // The difference of `before`'s pixels from `from` on (the area's pixels before the
    // drawing, `area`'s size) and `after`'s pixels in `area`, which must lie within `after`.
    // Both Format_RGB32 or ARGB32; `before` is kept (shared), `after`'s area copied.
    AreaDelta(QImage before, QPoint from, const QImage& after, QRect area);
    AreaDelta(const AreaDelta&) = delete;
    AreaDelta& operator=(const AreaDelta&) = delete;

    // Deflates the raw difference, once; nothing after the first call.
    void Pack();
    bool Packed() const;

    // undo: `raster` (as after the drawing) becomes as before it; otherwise the reverse. The
    // area is clipped to the raster.
    void Apply(QImage& raster, bool undo) const;

    // The bytes held now: the raw difference until it is packed, then the deflated bands.
    std::size_t Bytes() const;
    QRect Area() const { return m_area; }

private:
    // Rows of the difference decoded into `rows` (band `band`, 3 bytes a pixel); false if the
    // band is damaged.
    bool DecodeBand(libdeflate_decompressor* decompressor, std::size_t band, std::vector<std::uint8_t>& rows) const;
    int BandRows() const;
    void ApplyRows(QImage& raster, int firstRow, int rowCount, const std::uint8_t* rows, bool undo) const;

    QRect m_area;
    mutable std::mutex m_mutex;            // the raw and packed forms and the switch between them
    QImage m_before;                       // until packed: the pixels from before, from m_beforeAt
    QPoint m_beforeAt;
    QImage m_after;                        // until packed: the area's pixels after
    std::vector<std::uint8_t> m_packed;    // the deflated bands, one after another
    std::vector<std::size_t> m_bandEnds;   // where each band ends in m_packed
    bool m_isPacked = false;
};

} // namespace cartelio
