#pragma once

#include "platform/Colour.h"

#include <cstdint>

namespace cartelio {

// Where the month name goes.
enum class NameAlignment : std::int32_t { Left = 1, Centre = 2 };

// The month being configured. The month insertion keeps it in step with the month
// configurator's controls as they are used; composing a month object copies that object's
// alignment, framed, transparentFill and includeHolidays here.
struct MonthOptions {
    std::int32_t year = 0;
    std::int32_t month = 0;                  // 1..12 once the configurator has opened
    NameAlignment nameAlignment = NameAlignment::Left;
    bool framed = false;                     // "Quiero un fondo de color en mes"
    bool transparentFill = false;            // "Color fondo transparente"
    bool includeHolidays = false;            // "Incluir dias festivos"
    Colour fillColour = kWhite;              // "Color fondo mes"
    Colour borderColour = kBlack;            // "Color borde mes"
};

} // namespace cartelio
