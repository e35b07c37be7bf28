#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <vector>

namespace cartelio {

// Outlines the rectangle with corners (x1, y1) and (x2, y2), taken in either order, on
// `target` (Format_RGB32) in `colour`, no fill, square corners, clipped. The pen is a square
// of penWidth pixels whose top-left pixel follows the rectangle's edges, so width 1 draws
// exactly the inclusive rectangle and a one-pixel rectangle gives a dot penWidth wide.
void DrawOutline(QImage& target, int x1, int y1, int x2, int y2, QRgb colour, int penWidth = 1);

// The four rectangles (top, bottom, left, right edge) that DrawOutline covers for the
// rectangle with corners `a` and `b` and `penWidth`, before clipping.
std::vector<QRect> OutlineEdges(QPoint a, QPoint b, int penWidth = 1);

} // namespace cartelio
