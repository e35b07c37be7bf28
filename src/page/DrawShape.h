#pragma once

namespace cartelio {

class Surface;
struct ShapeSettings;

// Draws the shape of `shape` with its box from (x, y) to (x + shapeWidth, y + shapeHeight)
// (edges included) on `bitmap`, in penStyle and penWidth: a rectangle (corner rounding
// cornerRounding when rounded is 1, clamped to 0..100) for kShapeRectangle, otherwise the
// ellipse inscribed in the box whatever rounded says. Leaves the bitmap's pen 1 pixel
// wide and solid. Clipped to the bitmap.
void DrawShape(Surface& bitmap, const ShapeSettings& shape, int x, int y);

} // namespace cartelio
