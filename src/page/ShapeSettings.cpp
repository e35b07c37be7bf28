/*
 * Copies shape settings into a page object and back, field by field. A field added to
 * ShapeSettings needs a line in both functions, or it is lost on the round trip.
 */
#include "ShapeSettings.h"

namespace cartelio {

PageObject ShapeObject(const ShapeSettings& shape)
{
    // Members not assigned below keep the defaults of a new PageObject.
    PageObject object;
    object.kind = ObjectKind::Shape;
    object.width = shape.shapeWidth;
    object.height = shape.shapeHeight;
    object.rounded = shape.rounded;
    object.shapeType = shape.shapeType;
    object.fillStyle = shape.fillStyle;
    object.penStyle = shape.penStyle;
    object.penWidth = shape.penWidth;
    object.borderColour = shape.borderColour;
    object.cornerRounding = shape.cornerRounding;
    object.backColour = shape.fillColour;
    return object;
}

ShapeSettings ShapeSettingsOf(const PageObject& object)
{
    ShapeSettings shape;
    shape.rounded = object.rounded;
    shape.shapeType = object.shapeType;
    shape.fillStyle = object.fillStyle;
    shape.penStyle = object.penStyle;
    shape.penWidth = object.penWidth;
    shape.borderColour = object.borderColour;
    shape.cornerRounding = object.cornerRounding;
    shape.fillColour = object.backColour;
    // The box fields have 16 bits, so sizes up to 32767 come back unchanged.
    shape.shapeWidth = static_cast<std::int16_t>(object.width);
    shape.shapeHeight = static_cast<std::int16_t>(object.height);
    return shape;
}

} // namespace cartelio
