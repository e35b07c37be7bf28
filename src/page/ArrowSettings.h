#pragma once

#include "platform/Colour.h"

#include <cstdint>

namespace cartelio {

// The arrow record: the current arrow settings, and the copy every arrow object keeps.
// Field meanings belong to the arrow renderer (dialogs/DrawArrow); the defaults are the
// program's start values.
struct ArrowSettings {
    std::int16_t length = 100;     // L in pixels along each axis
    Colour colour = kBlack;
    std::uint8_t heads = 1;        // 0 none, 1 at the tip, 2 at the tip and the start
    std::int16_t penWidth = 1;     // pixels
    std::int16_t direction = 1;    // 1..8: 0, 45, ... 315 degrees clockwise from straight up
    std::int32_t closedHead = 0;   // 1: each head also filled as a triangle
    std::int16_t headSize = 10;    // barb size s in pixels

    friend bool operator==(const ArrowSettings&, const ArrowSettings&) = default;
};

} // namespace cartelio
