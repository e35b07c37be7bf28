#include "PictureRules.h"

#include "codecs/LargeRaster.h"

#include <algorithm>
#include <cstring>

namespace cartelio {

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
    const int w = pixels.width();
    const int h = pixels.height();
    const QSize turned = TurnedSize(pixels.size(), turnCode);

    // Clip the turned picture's rectangle to the target.
    const int left = std::max(x, 0);
    const int top = std::max(y, 0);
    const int right = std::min<long long>(static_cast<long long>(x) + turned.width(), target.width());
    const int bottom = std::min<long long>(static_cast<long long>(y) + turned.height(), target.height());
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
                    QRgb* d = reinterpret_cast<QRgb*>(target.scanLine(dy));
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
        QRgb* d = reinterpret_cast<QRgb*>(target.scanLine(dy)) + left;
        if (!keyed && step == 1) {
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

void TurnRows(const QImage& source, int turnCode, int top, int count, QRgb* out)
{
    const int width = TurnedSize(source.size(), turnCode).width();
    QImage strip(reinterpret_cast<uchar*>(out), width, count, static_cast<qsizetype>(width) * 4, QImage::Format_RGB32);
    DrawPicture(strip, source, 0, -top, turnCode, false);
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
