#pragma once

#include "HolidayColours.h"
#include "MonthOptions.h"
#include "platform/Font.h"
#include "platform/Surface.h"

#include <QString>

namespace cartelio {

// A calendar month drawn as a Monday-first week grid. Everything scales with the cell
// unit u: columns are s = 2u + 2 apart, rows 2u; from the insertion point (x0, y0) the
// name sits at y0, the weekday letters at y0 + 2u and the first week at y0 + 4u. Texts
// are placed by the top-left corner of their cell. All arithmetic is 32-bit, so any
// year of up to five digits and any page coordinate give the right grid.

// Days of `month` in `year`: 31, 30, 29 or 28; 0 for a month outside 1..12.
int DaysInMonth(int month, int year);
// 1 = Monday .. 7 = Sunday, for the Gregorian calendar carried back to any year >= 0.
int WeekdayOf(int year, int month, int day);
// "Enero" .. "Diciembre"; empty outside 1..12.
QString MonthName(int month);

// Where the day grid ends: `right` is the right end of the Sunday column, `bottom` the
// bottom of the last week row. For a month outside 1..12: (x0, y0).
struct MonthExtent {
    int right = 0;
    int bottom = 0;
};
MonthExtent MeasureMonth(int year, int month, int x0, int y0, int u);

// What DrawMonth needs besides the month and its place.
struct MonthLook {
    Colour borderColour = kBlack;
    Colour fillColour = kWhite;
    Colour nameColour = kBlack;      // the current text colour, read by the caller
    const Font* font = nullptr;      // owned by the caller; null draws in the target's font
    int unit = 16;                   // u
};

// Draws the month onto `target`: the frame box when options.framed (pen 4 pixels wide,
// from (x0 - 5, y0 - 5) to (right + 5, bottom + 5), filled unless transparentFill),
// the name (left at x0 - 5 or centred up to the box's right edge), "L M X J V S D" in
// black, Sundays red, the other days black or, with options.includeHolidays, in their
// holiday colour when that is greater than 0. Draws nothing for a month outside 1..12.
// The target's pen width, colours and font are restored afterwards.
// Returns the extent it used (MeasureMonth of the same values).
MonthExtent DrawMonth(Surface& target, const MonthOptions& options, const HolidayColours& holidays, int year,
                      int month, int x0, int y0, const MonthLook& look);

// Draws `name` with its top at y in `colour` on no background: from x (Left), or centred
// between x and frameRight + 5 (Centre), where frameRight is the grid's `right`.
void DrawMonthName(Surface& target, const QString& name, NameAlignment mode, int x, int y, Colour colour,
                   int frameRight);

} // namespace cartelio
