#pragma once

#include "platform/Colour.h"

#include <cstdint>

namespace cartelio {

// One yearly holiday: a day of a month (no year) and the colour of its day number.
// Stored on disk as four little-endian signed 32-bit integers in this order.
struct HolidayRecord {
    std::int32_t day = 0;       // 1..31
    std::int32_t month = 0;     // 1..12
    Colour colour = 0;          // 0x00BBGGRR
    std::int32_t deleted = 0;   // 1: deleted in the holiday dialog and not yet saved

    static constexpr int kBytes = 16;

    bool IsLive() const { return deleted == 0; }
    friend bool operator==(const HolidayRecord&, const HolidayRecord&) = default;
};

} // namespace cartelio
