/*
 * Draws a shape record with a single DrawBox call, whose corner argument selects an ellipse or a
 * rectangle.
 */
#include "DrawShape.h"

#include "ShapeSettings.h"
#include "platform/Surface.h"

#include <algorithm>

namespace cartelio {

void DrawShape(Surface& bitmap, const ShapeSettings& shape, int x, int y)
{
    bitmap.SetPenStyle(shape.penStyle);
    bitmap.SetPenWidth(shape.penWidth);
    // Any type but kShapeRectangle keeps this value; for rectangles a cornerRounding of 130
    // becomes 100.
    int corner = kEllipse;
    if (shape.shapeType == kShapeRectangle)
        corner = shape.rounded == 1 ? std::clamp<int>(shape.cornerRounding, 0, 100) : 0;
    bitmap.DrawBox(x, y, x + shape.shapeWidth, y + shape.shapeHeight, corner, shape.borderColour, shape.fillColour,
                   shape.fillStyle);
    bitmap.SetPenWidth(1);
    bitmap.SetPenStyle(static_cast<int>(PenStyle::Solid));
}

} // namespace cartelio
