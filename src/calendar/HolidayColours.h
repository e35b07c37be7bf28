#pragma once

#include "platform/Colour.h"

#include <array>

namespace cartelio {

// The colour of every holiday date, as last loaded from the holiday file: 31 x 12 cells
// indexed by (day 1..31, month 1..12), 0 where the date is no holiday. Written only by
// LoadHolidays and Clear; edits of the holiday list reach it through a save and a load.
class HolidayColours {
public:
    void Clear() { m_cells.fill(0); }
    // 0 for a date outside the table.
    Colour At(int day, int month) const;
    // Dates outside the table are ignored.
    void Set(int day, int month, Colour colour);

    static bool InTable(int day, int month) { return day >= 1 && day <= 31 && month >= 1 && month <= 12; }

private:
    std::array<Colour, 31 * 12> m_cells{};
};

} // namespace cartelio
