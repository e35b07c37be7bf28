/*
 * Works out and applies the eight mirrorings and turns that bring a stored picture upright. Two
 * changes are combined by multiplying their matrices and looking the product up in one table. A
 * 32-bit picture is rebuilt in bands of rows by jobs that share the source and write separate rows
 * of the result; other formats go through Qt's transforms. Orientation codes out of range become 1
 * before they index or select anything.
 */
#include "Orientation.h"

#include "codecs/LargeRaster.h"
#include "platform/OrderedWork.h"

#include <QTransform>

#include <algorithm>

#include <array>

namespace cartelio {
namespace {

// Each change as the matrix that moves a point (x right, y down, about the centre).
struct Matrix {
    int a, b, c, d;   // (x, y) -> (a x + b y, c x + d y)
    bool operator==(const Matrix&) const = default;
};

// The index is the orientation less one, and FoldTurn turns an index back into a code, so the
// order matters. Entry 6 sends (x, y) to (-y, x): the top point (0, -1) lands at (1, 0), on the
// right, which is a clockwise quarter turn.
constexpr std::array<Matrix, 8> kChanges{{
    {1, 0, 0, 1},     // 1
    {-1, 0, 0, 1},    // 2
    {-1, 0, 0, -1},   // 3
    {1, 0, 0, -1},    // 4
    {0, 1, 1, 0},     // 5
    {0, -1, 1, 0},    // 6
    {0, -1, -1, 0},   // 7
    {0, 1, -1, 0},    // 8
}};

int Valid(int orientation) { return orientation >= 1 && orientation <= 8 ? orientation : 1; }

int OfTurn(int turnCode)
{
    switch (turnCode) {
    case 90: return 6;
    case 180: return 3;
    case 270: return 8;
    case -4: return 2;
    default: return 1;
    }
}

} // namespace

bool OrientationSwapsSides(int orientation) { return Valid(orientation) >= 5; }

QSize UprightSize(QSize stored, int orientation)
{
    return OrientationSwapsSides(orientation) ? stored.transposed() : stored;
}

int FoldTurn(int orientation, int turnCode)
{
    const Matrix& first = kChanges[static_cast<size_t>(Valid(orientation) - 1)];
    const Matrix& then = kChanges[static_cast<size_t>(OfTurn(turnCode) - 1)];
    // The later change multiplies from the left, because the point passes through `first` before
    // it. Orientation 6 followed by turn 90 gives {-1, 0, 0, -1}, which is entry 3, the half turn.
    const Matrix both{then.a * first.a + then.b * first.c, then.a * first.b + then.b * first.d,
                      then.c * first.a + then.d * first.c, then.c * first.b + then.d * first.d};
    for (size_t i = 0; i < kChanges.size(); ++i)
        if (kChanges[i] == both)
            return static_cast<int>(i) + 1;
    // The product of two of the eight is again one of them, so the loop has already returned.
    return 1;
}

QImage UprightPicture(const QImage& stored, int orientation, const std::function<void(QRgb* row, int width)>& eachRow)
{
    const int o = Valid(orientation);
    if (o == 1 || stored.isNull())
        return stored;
    if (stored.format() != QImage::Format_RGB32) {
        // Qt turns by whole quarters without resampling, through its rotation loops.
        const auto turned = [&stored](int degrees) { return stored.transformed(QTransform().rotate(degrees)); };
        // The mirror is applied after the turn: for 5, (x, y) goes to (-y, x) and then to (y, x).
        // `eachRow` is not called on this path.
        switch (o) {
        case 2: return stored.mirrored(true, false);
        case 3: return stored.mirrored(true, true);
        case 4: return stored.mirrored(false, true);
        case 5: return turned(90).mirrored(true, false);
        case 6: return turned(90);
        case 7: return turned(270).mirrored(true, false);
        default: return turned(270);
        }
    }
    const QSize size = UprightSize(stored.size(), o);
    QImage out = NewLargeRaster(size);
    if (out.isNull())
        out = QImage(size, QImage::Format_RGB32);
    if (out.isNull())
        return out;
    out.setDotsPerMeterX(stored.dotsPerMeterX());
    out.setDotsPerMeterY(stored.dotsPerMeterY());
    const int w = stored.width(), h = stored.height();
    // In pixels, and possibly more than `w`, so rows are stepped by this and not by the width.
    const qsizetype line = stored.bytesPerLine() / 4;
    const auto* source = reinterpret_cast<const QRgb*>(stored.constBits());
    // Bands of upright rows on all cores; the quarter ways walk the source's columns in tiles.
    constexpr int kBand = 64;
    constexpr int kTile = 64;
    // Rounded up, so 130 rows make 3 bands, the last with 2 rows.
    const int bands = (size.height() + kBand - 1) / kBand;
    RunInOrder(
        bands,
        [&]() -> OrderedJob {
            return [&](int band) {
                const int top = band * kBand;
                const int bottom = std::min(size.height(), top + kBand);
                if (o <= 4) {
                    for (int y = top; y < bottom; ++y) {
                        // Only 2 keeps the row order; 3 and 4 read from the bottom up. The copy
                        // below then reverses the pixels within the row for 2 and 3.
                        const QRgb* from = source + line * (o == 2 ? y : h - 1 - y);
                        auto* to = reinterpret_cast<QRgb*>(out.scanLine(y));
                        if (o == 4)
                            std::copy(from, from + w, to);
                        else
                            std::reverse_copy(from, from + w, to);
                        if (eachRow)
                            eachRow(to, w);
                    }
                    return true;
                }
                // Upright (x, y) from stored column sx(y) and row sy(x).
                const bool columnFromEnd = o == 7 || o == 8;   // sx = W - 1 - y
                const bool rowFromEnd = o == 6 || o == 7;      // sy = H - 1 - x
                // Neighbouring upright pixels lie a whole source line apart, so a tile limits how
                // many source lines are in use at a time.
                for (int left = 0; left < size.width(); left += kTile) {
                    const int right = std::min(size.width(), left + kTile);
                    for (int y = top; y < bottom; ++y) {
                        const int sx = columnFromEnd ? w - 1 - y : y;
                        auto* to = reinterpret_cast<QRgb*>(out.scanLine(y));
                        // Start of the tile's run down or up one stored column. For 6 with h =
                        // 1000 and left = 64, it begins at stored row 935 and steps back a line
                        // for each x.
                        const QRgb* from = source + sx + line * (rowFromEnd ? h - 1 - left : left);
                        const qsizetype step = rowFromEnd ? -line : line;
                        for (int x = left; x < right; ++x, from += step)
                            to[x] = *from;
                    }
                }
                // A row is complete only after the last tile, so the callback has to wait for the
                // whole band.
                if (eachRow)
                    for (int y = top; y < bottom; ++y)
                        eachRow(reinterpret_cast<QRgb*>(out.scanLine(y)), size.width());
                return true;
            };
        },
        [](int) {});
    return out;
}

} // namespace cartelio
