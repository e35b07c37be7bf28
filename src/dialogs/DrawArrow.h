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

} // namespace cartelio
