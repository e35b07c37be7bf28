#include "PictureRules.h"

#include "codecs/LargeRaster.h"
#include "platform/OrderedWork.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace cartelio {
namespace {

// Four pixels in one vector register (GCC's and Clang's vector extensions).
using Pixels4 = quint32 __attribute__((vector_size(16)));

// `count` pixels of `from` copied onto `to`, but for those of exactly the key: four at a time,
// each lane kept or taken by a mask instead of a branch.
void CopyUnkeyed(const QRgb* from, QRgb* to, int count)
{
    int k = 0;
    for (; k + 4 <= count; k += 4) {
        Pixels4 p, d;
        std::memcpy(&p, from + k, sizeof p);
        std::memcpy(&d, to + k, sizeof d);
        const auto hole = reinterpret_cast<Pixels4>((p & 0xFFFFFFu) == TRANSPARENT_KEY);
        d = (d & hole) | (p & ~hole);
        std::memcpy(to + k, &d, sizeof d);
    }
    for (; k < count; ++k)
        if ((from[k] & 0xFFFFFFu) != TRANSPARENT_KEY)
            to[k] = from[k];
}

// The target's rows, shared by the threads without touching the QImage (whose scanLine()
// is not safe to call from several threads at once).
struct TargetRows {
    uchar* bits;
    qsizetype stride;
    int width, height;
    QRgb* Row(int y) const { return reinterpret_cast<QRgb*>(bits + y * stride); }
};

// DrawPicture of the target rows [bandTop, bandBottom) only, on the calling thread.
void DrawPictureRows(const TargetRows& target, const QImage& pixels, int x, int y, int turnCode, bool keyed,
                     int bandTop, int bandBottom);

} // namespace

QSize TurnedSize(QSize source, int turnCode)
{
    return turnCode == kTurnClockwise || turnCode == kTurnAnticlockwise ? source.transposed() : source;
}

void DrawPicture(QImage& target, const QImage& source, int x, int y, int turnCode, bool keyed)
{
    if (target.isNull() || source.isNull())
        return;
    const QImage pixels =
        source.format() == QImage::Format_RGB32 ? source : source.convertToFormat(QImage::Format_RGB32);
    const QSize turned = TurnedSize(pixels.size(), turnCode);
    const int top = std::max(y, 0);
    const int bottom = static_cast<int>(std::min<long long>(static_cast<long long>(y) + turned.height(), target.height()));
    if (top >= bottom)
        return;
    const TargetRows rows{target.bits(), target.bytesPerLine(), target.width(), target.height()};
    const long long columns = std::min<long long>(static_cast<long long>(x) + turned.width(), target.width()) - std::max(x, 0);
    InRowBands(bottom - top, std::max<long long>(columns, 0) * (bottom - top), [&](int begin, int end) {
        DrawPictureRows(rows, pixels, x, y, turnCode, keyed, top + begin, top + end);
    });
}

namespace {

void DrawPictureRows(const TargetRows& target, const QImage& pixels, int x, int y, int turnCode, bool keyed,
                     int bandTop, int bandBottom)
{
    const int w = pixels.width();
    const int h = pixels.height();
    const QSize turned = TurnedSize(pixels.size(), turnCode);

    // Clip the turned picture's rectangle to the target and the band.
    const int left = std::max(x, 0);
    const int top = std::max({y, 0, bandTop});
    const int right = static_cast<int>(std::min<long long>(static_cast<long long>(x) + turned.width(), target.width));
    const int bottom = static_cast<int>(
        std::min<long long>({static_cast<long long>(y) + turned.height(), target.height, bandBottom}));
    if (left >= right || top >= bottom)
        return;
    const int count = right - left;

    const auto* base = reinterpret_cast<const QRgb*>(pixels.constBits());
    const std::ptrdiff_t line = pixels.bytesPerLine() / static_cast<std::ptrdiff_t>(sizeof(QRgb));
    if (turnCode == kTurnClockwise || turnCode == kTurnAnticlockwise) {
        // Quarter turns read the source down its columns: in square tiles, so that the rows
        // a tile reads stay in the cache.
        constexpr int kTile = 64;
        for (int tileTop = top; tileTop < bottom; tileTop += kTile) {
            const int tileBottom = std::min(tileTop + kTile, bottom);
            for (int tileLeft = left; tileLeft < right; tileLeft += kTile) {
                const int tileRight = std::min(tileLeft + kTile, right);
                for (int dy = tileTop; dy < tileBottom; ++dy) {
                    const int u = tileLeft - x;
                    const int v = dy - y;
                    const int sx = turnCode == kTurnClockwise ? v : w - 1 - v;
                    const int sy = turnCode == kTurnClockwise ? h - 1 - u : u;
                    const std::ptrdiff_t step = turnCode == kTurnClockwise ? -line : line;
                    const QRgb* s = base + static_cast<std::ptrdiff_t>(sy) * line + sx;
                    QRgb* d = target.Row(dy);
                    for (int dx = tileLeft; dx < tileRight; ++dx, s += step) {
                        const QRgb p = *s;
                        if (!keyed || (p & 0xFFFFFFu) != TRANSPARENT_KEY)
                            d[dx] = p;
                    }
                }
            }
        }
        return;
    }
    for (int dy = top; dy < bottom; ++dy) {
        const int u = left - x;   // column of the turned picture
        const int v = dy - y;     // row of the turned picture
        // Source pixel of (u, v) and the step to the source pixel of (u + 1, v).
        int sx = u, sy = v;
        std::ptrdiff_t step = 1;
        switch (turnCode) {
        case kTurnClockwise: sx = v; sy = h - 1 - u; step = -line; break;
        case kTurnAnticlockwise: sx = w - 1 - v; sy = u; step = line; break;
        case kTurnHalf: sx = w - 1 - u; sy = h - 1 - v; step = -1; break;
        case kTurnMirror: sx = w - 1 - u; sy = v; step = -1; break;
        default: break;
        }
        const QRgb* s = base + static_cast<std::ptrdiff_t>(sy) * line + sx;
        QRgb* d = target.Row(dy) + left;
        if (step == 1) {
            if (keyed)
                CopyUnkeyed(s, d, count);
            else
                std::memcpy(d, s, static_cast<size_t>(count) * sizeof(QRgb));
            continue;
        }
        for (int k = 0; k < count; ++k, s += step) {
            const QRgb p = *s;
            if (!keyed || (p & 0xFFFFFFu) != TRANSPARENT_KEY)
                d[k] = p;
        }
    }
}

} // namespace

namespace {

// The source pixel under the centre of each of `target` pixels along an axis of `source`.
std::vector<int> NearestOf(int source, int target)
{
    std::vector<int> nearest(static_cast<std::size_t>(target));
    for (int o = 0; o < target; ++o)
        nearest[std::size_t(o)] = int(std::min<qint64>(source - 1, (2 * qint64(o) + 1) * source / (2 * qint64(target))));
    return nearest;
}

void DrawNearestRows(QImage& target, const QImage& pixels, QSize size, int x, int y, int turnCode, bool keyed,
                     const QRect& clip);

} // namespace

void DrawNearestPicture(QImage& target, const QImage& source, QSize size, int x, int y, int turnCode, bool keyed)
{
    if (target.isNull() || source.isNull() || size.isEmpty())
        return;
    const QImage pixels =
        source.format() == QImage::Format_RGB32 ? source : source.convertToFormat(QImage::Format_RGB32);
    const QSize turned = TurnedSize(size, turnCode);
    const int left = std::max(x, 0);
    const int top = std::max(y, 0);
    const int right = static_cast<int>(std::min<long long>(static_cast<long long>(x) + turned.width(), target.width()));
    const int bottom = static_cast<int>(std::min<long long>(static_cast<long long>(y) + turned.height(), target.height()));
    if (left >= right || top >= bottom)
        return;
    // Its tables take a few bytes a pixel of its sides: a draft too large for the memory left
    // is not drawn, as a picture too large for a raster is not.
    try {
        DrawNearestRows(target, pixels, size, x, y, turnCode, keyed, QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)));
    } catch (const std::bad_alloc&) {
    }
}

namespace {

void DrawNearestRows(QImage& target, const QImage& pixels, QSize size, int x, int y, int turnCode, bool keyed,
                     const QRect& clip)
{
    const int left = clip.left(), top = clip.top(), right = clip.right() + 1, bottom = clip.bottom() + 1;
    const std::vector<int> columns = NearestOf(pixels.width(), size.width());
    const std::vector<int> rows = NearestOf(pixels.height(), size.height());
    const int w = size.width(), h = size.height();
    const auto* base = reinterpret_cast<const QRgb*>(pixels.constBits());
    const std::ptrdiff_t line = pixels.bytesPerLine() / static_cast<std::ptrdiff_t>(sizeof(QRgb));
    const bool quarter = turnCode == kTurnClockwise || turnCode == kTurnAnticlockwise;
    // Along a row of the turned picture: the source column (turned by a quarter, the source
    // row) of each of its pixels within the target.
    const bool reversed = turnCode == kTurnHalf || turnCode == kTurnMirror || turnCode == kTurnClockwise;
    std::vector<std::ptrdiff_t> across(static_cast<std::size_t>(right - left));
    for (int u = left - x; u < right - x; ++u) {
        const int at = reversed ? (quarter ? h : w) - 1 - u : u;
        across[std::size_t(u - (left - x))] = quarter ? rows[std::size_t(at)] * line : columns[std::size_t(at)];
    }
    const TargetRows out{target.bits(), target.bytesPerLine(), target.width(), target.height()};
    InRowBands(bottom - top, std::int64_t{right - left} * (bottom - top), [&](int begin, int end) {
        // Quarter turns read the source down its columns: in tiles, so that the rows a tile
        // reads stay in the cache.
        const int count = right - left;
        const int tile = quarter ? 64 : count;
        for (int first = 0; first < count; first += tile) {
            const int last = std::min(count, first + tile);
            for (int dy = top + begin; dy < top + end; ++dy) {
                const int v = dy - y;
                const QRgb* from = quarter ? base + columns[std::size_t(turnCode == kTurnClockwise ? v : w - 1 - v)]
                                           : base + rows[std::size_t(turnCode == kTurnHalf ? h - 1 - v : v)] * line;
                QRgb* d = out.Row(dy) + left;
                if (keyed) {
                    for (int k = first; k < last; ++k) {
                        const QRgb p = from[across[std::size_t(k)]];
                        d[k] = (p & 0xFFFFFFu) == TRANSPARENT_KEY ? d[k] : p;
                    }
                } else {
                    for (int k = first; k < last; ++k)
                        d[k] = from[across[std::size_t(k)]];
                }
            }
        }
    });
}

} // namespace

void TurnRows(const QImage& source, int turnCode, int top, int count, QRgb* out)
{
    // On the calling thread: the encoder asks for a few rows at a time as it goes.
    const QImage pixels =
        source.format() == QImage::Format_RGB32 ? source : source.convertToFormat(QImage::Format_RGB32);
    const int width = TurnedSize(source.size(), turnCode).width();
    const TargetRows strip{reinterpret_cast<uchar*>(out), static_cast<qsizetype>(width) * 4, width, count};
    DrawPictureRows(strip, pixels, 0, -top, turnCode, false, 0, count);
}

QImage TurnPicture(const QImage& source, int turnCode)
{
    if (source.isNull())
        return {};
    QImage result = NewLargeRaster(TurnedSize(source.size(), turnCode));
    if (result.isNull())
        return {};
    DrawPicture(result, source, 0, 0, turnCode, false);
    return result;
}

} // namespace cartelio
