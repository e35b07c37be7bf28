/*
 * Draws straight arrows in eight directions and answers two questions about them: what rectangle
 * they cover and whether a point hits them. Drawing, extent and hit test each work out the tip and
 * barbs again from the settings and the two tables below, so a change to the shape must reach all
 * three. No state is kept between calls.
 */
#include "DrawArrow.h"

#include "platform/Surface.h"

#include <QPointF>

#include <algorithm>
#include <array>
#include <cmath>

namespace cartelio {

namespace {

// Offsets from the corner where a head's two lines meet. With a headSize of 10, an arrow to the
// right has tip barbs ending 10 left of the tip, one 10 above it and one 10 below.
struct Barbs {
    QPoint tip1, tip2, start1, start2;   // in units of the head size s
};

// Per direction 1..8: the two tip barbs and the two start barbs.
constexpr std::array<Barbs, 8> kBarbs{{
    {{-1, +1}, {+1, +1}, {+1, -1}, {-1, -1}},   // 1 up
    {{-1, 0}, {0, +1}, {0, -1}, {+1, 0}},       // 2 up right
    {{-1, -1}, {-1, +1}, {+1, -1}, {+1, +1}},   // 3 right
    {{0, -1}, {-1, 0}, {+1, 0}, {0, +1}},       // 4 down right
    {{-1, -1}, {+1, -1}, {+1, +1}, {-1, +1}},   // 5 down
    {{0, -1}, {+1, 0}, {-1, 0}, {0, +1}},       // 6 down left
    {{+1, +1}, {+1, -1}, {-1, -1}, {-1, +1}},   // 7 left
    {{0, +1}, {+1, 0}, {0, -1}, {-1, 0}},       // 8 up left
}};

// Clockwise from up, with y growing downwards. A diagonal moves the full length on both axes:
// direction 2 with length 100 ends at (x + 100, y - 100), about 141 away.
constexpr std::array<QPoint, 8> kSteps{{{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}}};

void DrawHead(Surface& bitmap, QPoint corner, QPoint barb1, QPoint barb2, const ArrowSettings& arrow)
{
    bitmap.MoveTo(corner.x(), corner.y());
    bitmap.LineTo(corner.x() + barb1.x(), corner.y() + barb1.y(), arrow.colour);
    bitmap.MoveTo(corner.x(), corner.y());
    bitmap.LineTo(corner.x() + barb2.x(), corner.y() + barb2.y(), arrow.colour);
    if (arrow.closedHead == 1) {
        const std::array<QPoint, 3> triangle{corner, corner + barb1, corner + barb2};
        bitmap.DrawPolygon(triangle, arrow.colour, arrow.colour, kFillSolid);
    }
}

// The distance from `p` to the segment from `a` to `b`.
double DistanceToSegment(QPointF p, QPointF a, QPointF b)
{
    const QPointF along = b - a;
    const double squared = QPointF::dotProduct(along, along);
    // Clamped so that a point beyond either end is measured to that end; a segment of no length
    // would divide by zero, so its start is used.
    const double t = squared == 0 ? 0 : std::clamp(QPointF::dotProduct(p - a, along) / squared, 0.0, 1.0);
    const QPointF nearest = a + t * along;
    return std::hypot(p.x() - nearest.x(), p.y() - nearest.y());
}

// True when `p` is inside the triangle (a, b, c), edges included.
bool InsideTriangle(QPointF p, QPointF a, QPointF b, QPointF c)
{
    const auto side = [](QPointF from, QPointF to, QPointF q) {
        return (to.x() - from.x()) * (q.y() - from.y()) - (to.y() - from.y()) * (q.x() - from.x());
    };
    const double d1 = side(a, b, p), d2 = side(b, c, p), d3 = side(c, a, p);
    // Both signs are accepted because the corners run clockwise for some directions and
    // anticlockwise for others.
    return (d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0);
}

} // namespace

QPoint ArrowStep(int direction)
{
    if (direction < 1 || direction > 8)
        return {};
    return kSteps[static_cast<std::size_t>(direction - 1)];
}

void DrawArrow(Surface& bitmap, int x, int y, const ArrowSettings& arrow)
{
    if (arrow.direction < 1 || arrow.direction > 8)
        return;
    // The surface's pen is only borrowed: its width and style are put back at the end.
    const int width = bitmap.PenWidth();
    const int style = bitmap.PenStyleCode();
    bitmap.SetPenWidth(arrow.penWidth);
    bitmap.SetPenStyle(static_cast<int>(PenStyle::Solid));

    const QPoint start(x, y);
    const QPoint tip = start + ArrowStep(arrow.direction) * arrow.length;
    bitmap.MoveTo(start.x(), start.y());
    bitmap.LineTo(tip.x(), tip.y(), arrow.colour);

    const Barbs& barbs = kBarbs[static_cast<std::size_t>(arrow.direction - 1)];
    const int s = arrow.headSize;
    if (arrow.heads != 0) {
        DrawHead(bitmap, tip, barbs.tip1 * s, barbs.tip2 * s, arrow);
        if (arrow.heads == 2)
            DrawHead(bitmap, start, barbs.start1 * s, barbs.start2 * s, arrow);
    }
    bitmap.SetPenWidth(width);
    bitmap.SetPenStyle(style);
}

QRect ArrowExtent(int x, int y, const ArrowSettings& arrow)
{
    if (arrow.direction < 1 || arrow.direction > 8)
        return {};
    const QPoint start(x, y);
    const QPoint tip = start + ArrowStep(arrow.direction) * arrow.length;
    QRect extent = QRect(start, tip).normalized();
    if (arrow.heads != 0) {
        const Barbs& barbs = kBarbs[static_cast<std::size_t>(arrow.direction - 1)];
        const int s = arrow.headSize;
        // The start's barbs count even when only the tip has a head, so the rectangle can be
        // larger than the drawing.
        for (const QPoint& end : {tip + barbs.tip1 * s, tip + barbs.tip2 * s, start + barbs.start1 * s,
                                  start + barbs.start2 * s})
            extent |= QRect(end, end);
    }
    // Half the pen's width, rounded down, plus 2 spare pixels: a pen of 5 gives 4, a pen of 0
    // gives 2.
    const int margin = std::max<int>(arrow.penWidth, 1) / 2 + 2;
    return extent.adjusted(-margin, -margin, margin, margin);
}

bool ArrowHits(int x, int y, const ArrowSettings& arrow, QPoint point)
{
    if (arrow.direction < 1 || arrow.direction > 8)
        return false;
    // Half the pen, not rounded here, plus the tolerance; a width of 0 counts as 1.
    const double reach = std::max<int>(arrow.penWidth, 1) / 2.0 + kArrowPickTolerance;
    const QPointF p(point);
    const QPoint start(x, y);
    const QPoint tip = start + ArrowStep(arrow.direction) * arrow.length;
    if (DistanceToSegment(p, start, tip) <= reach)
        return true;
    if (arrow.heads == 0)
        return false;
    const Barbs& barbs = kBarbs[static_cast<std::size_t>(arrow.direction - 1)];
    const int s = arrow.headSize;
    const std::array<std::array<QPoint, 3>, 2> heads{{{tip, tip + barbs.tip1 * s, tip + barbs.tip2 * s},
                                                      {start, start + barbs.start1 * s, start + barbs.start2 * s}}};
    // The tip's head comes first, so a single round leaves out the start; values other than 0 and
    // 2 mean the tip alone, as in DrawArrow.
    for (std::size_t i = 0; i < (arrow.heads == 2 ? 2u : 1u); ++i) {
        const std::array<QPoint, 3>& head = heads[i];
        if (DistanceToSegment(p, head[0], head[1]) <= reach || DistanceToSegment(p, head[0], head[2]) <= reach)
            return true;
        // A closed head is a filled triangle, its third side drawn too.
        if (arrow.closedHead == 1 &&
            (InsideTriangle(p, head[0], head[1], head[2]) || DistanceToSegment(p, head[1], head[2]) <= reach))
            return true;
    }
    return false;
}

} // namespace cartelio
