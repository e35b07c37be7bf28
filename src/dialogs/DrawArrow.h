#pragma once

#include "page/ArrowSettings.h"

#include <QPoint>
#include <QRect>

namespace cartelio {

class Surface;

// The step (dx, dy) of `direction` 1..8 (up, up right, right, ... up left; y grows
// downwards), or (0, 0) for any other code.
QPoint ArrowStep(int direction);

// Draws the arrow of `arrow` from its start point (x, y) to the tip
// (x + length * dx, y + length * dy) on `bitmap`, in colour and penWidth with solid lines:
// the shaft, then for heads 1 or 2 two barbs at the tip opening back along the shaft, and
// for heads 2 two barbs at the start opening the other way; closedHead 1 also fills each
// head as a triangle. A direction outside 1..8 draws nothing. The bitmap's pen width and
// style are left as they were. Clipped to the bitmap.
void DrawArrow(Surface& bitmap, int x, int y, const ArrowSettings& arrow);

// The rectangle outside which DrawArrow of `arrow` from (x, y) changes no pixel: shaft and
// barbs widened by half the pen and two pixels. Empty for a direction outside 1..8.
QRect ArrowExtent(int x, int y, const ArrowSettings& arrow);

// How far from its lines an arrow is still under the pointer, beyond half its pen.
inline constexpr int kArrowPickTolerance = 3;

// True when `point` lies on what DrawArrow of `arrow` from (x, y) draws: within half the pen
// and kArrowPickTolerance pixels of the shaft or of a barb, or inside a closed head. False
// for a direction outside 1..8.
bool ArrowHits(int x, int y, const ArrowSettings& arrow, QPoint point);

} // namespace cartelio
