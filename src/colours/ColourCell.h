#pragma once

#include "platform/Colour.h"

#include <cstdint>

namespace cartelio {

// One cell of the favourite colours palette, and one 24-byte record of its file.
// The geometry is in palette bitmap pixels; the cell's box is drawn from
// (left + 3, top + 3) to (right, bottom), both corners included.
struct ColourCell {
    std::int32_t left = 0;
    std::int32_t right = 0;
    std::int32_t top = 0;
    std::int32_t bottom = 0;
    std::int16_t column = 0;   // 0..12
    std::int16_t row = 0;      // 0..9
    Colour colour = kBlack;    // 0x00BBGGRR

    friend bool operator==(const ColourCell&, const ColourCell&) = default;
};

} // namespace cartelio
