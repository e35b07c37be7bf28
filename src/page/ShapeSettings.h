#pragma once

#include "PageObject.h"
#include "platform/Colour.h"

#include <cstdint>

namespace cartelio {

// Shape codes: the ids of the shapes dialog's two options.
enum ShapeType : std::int32_t {
    kShapeRectangle = 7001,
    kShapeEllipse = 7002,   // any code but kShapeRectangle draws the ellipse
};

// How a rectangle, rounded rectangle or ellipse is drawn. The program keeps one current
// record (edited by the shapes dialog); each shape object keeps a copy in its own fields.
struct ShapeSettings {
    std::int32_t rounded = 0;                 // 1: corners rounded by cornerRounding
    std::int32_t shapeType = kShapeRectangle;
    std::int32_t fillStyle = 0;               // 0 solid, 1..6 hatches (see Surface::DrawBox)
    std::int32_t penStyle = 0;                // 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot
    std::int32_t penWidth = 1;                // pixels
    Colour borderColour = kBlack;
    Colour fillColour = RgbColour(0, 0, 255); // fill or hatch colour; kNoColour: no fill
    std::int16_t cornerRounding = 0;          // percentage of the shorter side; over 100 acts as 100
    std::int16_t shapeWidth = 0;              // box size in pixels
    std::int16_t shapeHeight = 0;

    friend bool operator==(const ShapeSettings&, const ShapeSettings&) = default;
};

// The shape object of `shape`: kind 5, box shapeWidth x shapeHeight, the settings in the
// fields of the same names and fillColour in backColour. x and y are left at 0.
PageObject ShapeObject(const ShapeSettings& shape);

// The settings a shape object was drawn with (the inverse of ShapeObject).
ShapeSettings ShapeSettingsOf(const PageObject& object);

} // namespace cartelio
