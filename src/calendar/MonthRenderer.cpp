/*
 * Draws one calendar month in two passes over the same walk. WalkDays places the days in the grid
 * and returns its extent; MeasureMonth runs it with an empty callback to learn the size, and
 * DrawMonth uses that size for the frame before running it again to print the numbers. Because
 * both passes share WalkDays, box and grid agree. DrawMonth changes the surface's pen, colours and
 * font as it goes, so its restoring calls must stay at the end.
 */
#include "MonthRenderer.h"

#include <array>
#include <cmath>

namespace cartelio {

namespace {

constexpr std::array<const char*, 7> kWeekdayLetters{"L", "M", "X", "J", "V", "S", "D"};
constexpr std::array<const char*, 12> kMonthNames{"Enero",      "Febrero", "Marzo",     "Abril",
                                                  "Mayo",       "Junio",   "Julio",     "Agosto",
                                                  "Septiembre", "Octubre", "Noviembre", "Diciembre"};

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

bool IsMonth(int month) { return month >= 1 && month <= 12; }

int ColumnPitch(int u) { return 2 * u + 2; }

// Walks the days of a month through the grid: fn(day, column 1..7, x, y).
template <class Fn>
MonthExtent WalkDays(int year, int month, int x0, int y0, int u, Fn&& fn)
{
    const int s = ColumnPitch(u);
    MonthExtent extent{x0 + 7 * s, y0};
    const int days = DaysInMonth(month, year);
    if (days == 0)
        return {x0, y0};
    // The first week starts under its own weekday: a month beginning on Wednesday has column 3, so
    // with u = 16 day 1 sits at x0 + 68.
    int column = WeekdayOf(year, month, 1);
    int x = x0 + (column - 1) * s;
    int y = y0 + 4 * u;
    fn(1, column, x, y);
    for (int day = 2; day <= days; ++day) {
        if (++column > 7) {
            extent.right = x + s;
            x = x0;
            y += 2 * u;
            column = 1;
        } else {
            x += s;
        }
        fn(day, column, x, y);
    }
    extent.bottom = y + 2 * u;
    return extent;
}

void PrintAt(Surface& target, int x, int y, const QString& text)
{
    target.MoveTo(x, y);
    target.PrintText(text);
}

} // namespace

int DaysInMonth(int month, int year)
{
    switch (month) {
    case 1: case 3: case 5: case 7: case 8: case 10: case 12:
        return 31;
    case 4: case 6: case 9: case 11:
        return 30;
    case 2:
        return IsLeapYear(year) ? 29 : 28;
    default:
        return 0;
    }
}

int WeekdayOf(int year, int month, int day)
{
    int m = month - 2;
    int y = year;
    // The year is counted from March, so January and February are months 11 and 12 of the year
    // before and a leap day falls at its end.
    if (m <= 0) {
        m += 12;
        y -= 1;
    }
    // Floor division: January and February of year 0 count in year -1.
    const int c = y >= 0 ? y / 100 : -((-y + 99) / 100);
    const int r = y - 100 * c;
    const int c4 = c >= 0 ? c / 4 : -((-c + 3) / 4);
    // Zeller's congruence: 1 January 2024 has m = 11, c = 20, r = 23, giving 28 + 1 + 23 + 5 + 5 -
    // 40 = 22, and 22 % 7 = 1, Monday.
    int w = (26 * m - 2) / 10 + day + r + r / 4 + c4 - 2 * c;
    // % keeps the sign in C++, so a negative sum is first raised by whole weeks: 1 March 2000
    // gives -32, which becomes 3, Wednesday.
    if (w < 0)
        w += 7 * ((-w + 6) / 7);
    w %= 7;
    return w == 0 ? 7 : w;
}

QString MonthName(int month) { return IsMonth(month) ? QString::fromLatin1(kMonthNames[month - 1]) : QString(); }

MonthExtent MeasureMonth(int year, int month, int x0, int y0, int u)
{
    return WalkDays(year, month, x0, y0, u, [](int, int, int, int) {});
}

void DrawMonthName(Surface& target, const QString& name, NameAlignment mode, int x, int y, Colour colour,
                   int frameRight)
{
    target.SetForeground(colour);
    target.SetBackground(kNoColour);
    int start = x;
    if (mode == NameAlignment::Centre) {
        const int width = target.MeasureText(name).width();
        // With x = 7, frameRight = 250 and a name 100 pixels wide the start is (7 + 255 - 100) / 2
        // = 81; a name wider than the box starts left of x.
        start = static_cast<int>(std::lround((x + (frameRight + 5) - width) / 2.0));
    }
    PrintAt(target, start, y, name);
}

MonthExtent DrawMonth(Surface& target, const MonthOptions& options, const HolidayColours& holidays, int year,
                      int month, int x0, int y0, const MonthLook& look)
{
    const int u = look.unit;
    const MonthExtent extent = MeasureMonth(year, month, x0, y0, u);
    if (!IsMonth(month))
        return extent;

    const int penWidth = target.PenWidth();
    const Colour foreground = target.Foreground();
    const Colour background = target.Background();
    const Font font = target.CurrentFont();

    target.SetPenWidth(4);
    if (options.framed)
        target.DrawBox(x0 - 5, y0 - 5, extent.right + 5, extent.bottom + 5, 0, look.borderColour,
                       options.transparentFill ? kNoColour : look.fillColour, kFillSolid);
    if (look.font)
        target.SelectFont(*look.font);

    DrawMonthName(target, MonthName(month), options.nameAlignment, x0 - 5, y0, look.nameColour, extent.right);

    const int s = ColumnPitch(u);
    // DrawMonthName leaves its own colour set, so the weekday letters need black again.
    target.SetForeground(kBlack);
    target.SetBackground(kNoColour);
    for (int k = 0; k < 7; ++k)
        PrintAt(target, x0 + k * s, y0 + 2 * u, QString::fromLatin1(kWeekdayLetters[k]));

    WalkDays(year, month, x0, y0, u, [&](int day, int column, int x, int y) {
        Colour colour = kBlack;
        // Sunday wins over a holiday, and a holiday colour of 0 counts as none.
        if (column == 7)
            colour = kRed;
        else if (options.includeHolidays && holidays.At(day, month) > 0)
            colour = holidays.At(day, month);
        target.SetForeground(colour);
        PrintAt(target, x, y, QString::number(day));
    });

    target.SetPenWidth(penWidth);
    target.SetForeground(foreground);
    target.SetBackground(background);
    target.SelectFont(font);
    return extent;
}

} // namespace cartelio
