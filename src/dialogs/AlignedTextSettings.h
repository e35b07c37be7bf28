#pragma once

#include "platform/Colour.h"

#include <QString>
#include <cstdint>

namespace cartelio {

// The last choices of "Insertar texto alineado", kept between openings. Alignment
// options and frame colours change as soon as their controls are used; text, sizes and
// alignment are set by "Aceptar".
struct AlignedTextSettings {
    std::int32_t alignLeft = 1;        // exactly one of the four is 1
    std::int32_t alignRight = 0;
    std::int32_t alignCentre = 0;
    std::int32_t alignJustified = 0;
    QString text;                       // one paragraph; no line breaks after "Aceptar"
    std::int16_t areaWidth = 0;         // pixels, accepted 1..1200
    std::int16_t areaHeight = 0;        // pixels, accepted 1..900
    std::int16_t alignment = 0;         // 131 left, 132 right, 133 centre, 134 justified
    std::int32_t frameOn = 0;           // draw the frame around the area
    Colour frameFill = kRed;
    Colour frameColour = kBlack;
};

} // namespace cartelio
