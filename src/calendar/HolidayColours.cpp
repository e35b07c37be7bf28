/*
 * Stores the dates month after month, 31 cells each: day 1 of month 2 is cell 31.
 */
#include "HolidayColours.h"

namespace cartelio {

Colour HolidayColours::At(int day, int month) const
{
    return InTable(day, month) ? m_cells[(month - 1) * 31 + (day - 1)] : 0;
}

void HolidayColours::Set(int day, int month, Colour colour)
{
    if (InTable(day, month))
        m_cells[(month - 1) * 31 + (day - 1)] = colour;
}

} // namespace cartelio
