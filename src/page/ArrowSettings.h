#pragma once

#include "platform/Colour.h"

#include <cstdint>

namespace cartelio {

// The arrow record: the current arrow settings, and the copy every arrow object keeps.
// Field meanings belong to the arrow renderer (dialogs/DrawArrow).
struct ArrowSettings {
    std::int16_t length = 0;
    Colour colour = 0;
    std::uint8_t heads = 0;
    std::int16_t penWidth = 0;
    std::int16_t direction = 0;
    std::int32_t closedHead = 0;
    std::int16_t headSize = 0;

    friend bool operator==(const ArrowSettings&, const ArrowSettings&) = default;
};

} // namespace cartelio
