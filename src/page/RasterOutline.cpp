/*
 * Draws a rectangle's outline as four filled bars, one per edge, and can also return those bars as
 * plain rectangles. Both functions sort the corners and derive the bars in the same way, so a
 * change to the geometry of one must be made in the other too.
 */
#include "RasterOutline.h"

#include <algorithm>

namespace cartelio {
namespace {

// Fills the inclusive rectangle, clipped.
void Fill(QImage& target, long long left, long long top, long long right, long long bottom, QRgb colour)
{
    left = std::max(left, 0LL);
    top = std::max(top, 0LL);
    right = std::min<long long>(right, target.width() - 1);
    bottom = std::min<long long>(bottom, target.height() - 1);
    if (left > right)
        return;   // wholly left or right of the raster
    // Above or below the raster, clipping leaves top > bottom and no row is visited.
    for (long long y = top; y <= bottom; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(target.scanLine(static_cast<int>(y)));
        std::fill(row + left, row + right + 1, colour);
    }
}

} // namespace

void DrawOutline(QImage& target, int x1, int y1, int x2, int y2, QRgb colour, int penWidth)
{
    if (target.isNull())
        return;
    // The bars extend p pixels right and down: penWidth 3 gives p = 2, so a left edge at x = 10
    // covers columns 10 to 12. Widths below 1 count as 1.
    const long long p = std::max(penWidth, 1) - 1;
    const long long left = std::min(x1, x2), right = std::max(x1, x2);
    const long long top = std::min(y1, y2), bottom = std::max(y1, y2);
    colour |= 0xFF000000u;
    Fill(target, left, top, right + p, top + p, colour);          // top
    Fill(target, left, bottom, right + p, bottom + p, colour);    // bottom
    Fill(target, left, top, left + p, bottom + p, colour);        // left
    Fill(target, right, top, right + p, bottom + p, colour);      // right
}

std::vector<QRect> OutlineEdges(QPoint a, QPoint b, int penWidth)
{
    const int p = std::max(penWidth, 1) - 1;
    const int left = std::min(a.x(), b.x()), right = std::max(a.x(), b.x());
    const int top = std::min(a.y(), b.y()), bottom = std::max(a.y(), b.y());
    return {QRect(QPoint(left, top), QPoint(right + p, top + p)), QRect(QPoint(left, bottom), QPoint(right + p, bottom + p)),
            QRect(QPoint(left, top), QPoint(left + p, bottom + p)), QRect(QPoint(right, top), QPoint(right + p, bottom + p))};
}

} // namespace cartelio
