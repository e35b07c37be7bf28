/*
 * Checks calendar arithmetic and month drawing in two stages. The first tests call plain functions
 * and compare weekdays, month lengths, names and grid extents with std::chrono or worked tables.
 * The later ones draw a month on a small white raster through a shared fixture and count pixels of
 * a given colour in the cells where days should appear. Draw leaves earlier pixels in place, so a
 * test that draws twice and inspects the second picture clears the surface first.
 */
#include "calendar/MonthRenderer.h"

#include <chrono>
#include "support/PixelCount.h"

#include <gtest/gtest.h>

namespace cartelio {
namespace {

TEST(WeekdayOf, MatchesTheGregorianCalendarFrom1583To2400)
{
    using namespace std::chrono;
    // Walks day by day through about 300,000 dates, so each month end and century rule in the
    // range is crossed. Weekdays are ISO numbers, Monday 1 to Sunday 7.
    for (sys_days day = sys_days{year{1583} / January / 1}; day <= sys_days{year{2400} / December / 31};
         day += days{1}) {
        const year_month_day date{day};
        const int expected = static_cast<int>(weekday{day}.iso_encoding());
        const int got = WeekdayOf(static_cast<int>(date.year()), static_cast<int>(unsigned{date.month()}),
                                  static_cast<int>(unsigned{date.day()}));
        if (got != expected) {
            ADD_FAILURE() << static_cast<int>(date.year()) << "-" << unsigned{date.month()} << "-"
                          << unsigned{date.day()} << ": " << got << " instead of " << expected;
            // Stops at the first mismatch, since one wrong rule would otherwise report thousands
            // of days.
            return;
        }
    }
}

TEST(WeekdayOf, FiveDigitYearsAndYearZero)
{
    // The Gregorian calendar repeats every 400 years (146097 days, a whole number of weeks),
    // which carries the check to years std::chrono cannot hold.
    using namespace std::chrono;
    for (int y : {0, 1, 99, 400, 32767, 32768, 50000, 99999}) {
        for (unsigned m : {1u, 2u, 3u, 12u}) {
            // Days 1 and 28 exist in every month, so no combination forms an invalid date.
            for (unsigned d : {1u, 28u}) {
                // Maps the year into 2000 to 2399 at the same place in the 400-year cycle: 32767 %
                // 400 = 367 gives 2367, and 99999 gives 2399.
                const sys_days same{year{2000 + y % 400} / month{m} / day{d}};
                EXPECT_EQ(WeekdayOf(y, static_cast<int>(m), static_cast<int>(d)),
                          static_cast<int>(weekday{same}.iso_encoding()))
                    << y << "-" << m << "-" << d;
            }
        }
    }
}

TEST(DaysInMonth, LeapYearsAndBadMonths)
{
    struct Case {
        int month, year, days;
    };
    // Centuries are leap only when divisible by 400, so 1900 has 28 days in February, while 2000
    // and year 0 have 29. A month outside 1 to 12 gives 0 days.
    const Case cases[] = {{2, 1900, 28}, {2, 2000, 29}, {2, 2024, 29}, {2, 2023, 28}, {2, 0, 29},
                          {1, 2024, 31}, {4, 2024, 30}, {12, 2024, 31}, {13, 2024, 0}, {0, 2024, 0},
                          {-1, 2024, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(DaysInMonth(c.month, c.year), c.days) << c.month << "/" << c.year;
}

TEST(MonthName, SpanishNamesAndEmptyOutside)
{
    EXPECT_EQ(MonthName(1), QStringLiteral("Enero"));
    EXPECT_EQ(MonthName(9), QStringLiteral("Septiembre"));
    EXPECT_EQ(MonthName(12), QStringLiteral("Diciembre"));
    EXPECT_TRUE(MonthName(0).isEmpty());
    EXPECT_TRUE(MonthName(13).isEmpty());
}

TEST(MeasureMonth, GridExtentAtTheWeekRows)
{
    struct Case {
        const char* name;
        int year, month, x0, y0, u;
        int right, bottom;
    };
    // The column step fits 2u + 2: 34 for u = 16, and 22 for u = 10, hence 100 + 7 * 22 = 254. Two
    // rows, for the name and the weekday letters, come on top of the week rows. September 2024
    // starts on a Sunday, so 6 blank cells + 30 days need six weeks; February 2021 starts on a
    // Monday and fills exactly four. Month 13 returns the start point unchanged.
    const Case cases[] = {
        // s = 34, right = 12 + 7 * 34; five rows: bottom = 10 + 2u * 7.
        {"January 2024", 2024, 1, 12, 10, 16, 250, 10 + 16 * 14},
        {"September 2024, six rows", 2024, 9, 12, 10, 16, 250, 10 + 16 * 16},
        {"February 2021, four rows", 2021, 2, 12, 10, 16, 250, 10 + 16 * 12},
        {"ten points at the start point", 2024, 1, 100, 100, 10, 254, 100 + 10 * 14},
        {"far out on a wide picture", 2024, 1, 40000, 40000, 16, 40238, 40000 + 16 * 14},
        {"month 13", 2024, 13, 12, 10, 16, 12, 10},
    };
    for (const Case& c : cases) {
        const MonthExtent extent = MeasureMonth(c.year, c.month, c.x0, c.y0, c.u);
        EXPECT_EQ(extent.right, c.right) << c.name;
        EXPECT_EQ(extent.bottom, c.bottom) << c.name;
    }
}

} // namespace
} // namespace cartelio

namespace cartelio {
namespace {

using testing::CountColour;

// GoogleTest builds a new fixture for each test, so options, holidays and pixels don't carry over
// between tests, only between draws within one.
class MonthDrawingTest : public ::testing::Test {
protected:
    // January 2024 (starts on Monday) at (12, 10), u = 16, on a white 262 x 282 raster.
    MonthExtent Draw(int year = 2024, int month = 1)
    {
        MonthLook look;
        look.borderColour = kBorder;
        look.fillColour = kFill;
        look.nameColour = kName;
        look.font = &font;
        look.unit = 16;
        return DrawMonth(surface, options, holidays, year, month, 12, 10, look);
    }
    // The cell of the day in column (1..7) and week row (0..5) of the grid drawn by Draw.
    int Cell(int column, int row, Colour colour) const
    {
        // The first week row begins at 74 = 10 + 2 * 32, below the name and weekday rows. Column 7
        // of row 0 therefore spans x 216 to 249 and y 74 to 105.
        return CountColour(surface, 12 + (column - 1) * 34, 74 + row * 32, 34, 32, colour);
    }

    static constexpr Colour kBorder = 0x800000;
    static constexpr Colour kFill = 0xE0F0F0;
    static constexpr Colour kName = 0xFF0000;
    Surface surface{262, 282, kWhite};
    Font font = NewFont(QStringLiteral("Tahoma"), 16, kFontBold);
    MonthOptions options;
    HolidayColours holidays;
};

TEST_F(MonthDrawingTest, SundaysAreRedAndOtherDaysBlack)
{
    Draw();
    // Day 1 Monday, day 7 Sunday, day 8 starts the second row, day 14 Sunday again.
    EXPECT_GT(Cell(1, 0, kBlack), 0);
    EXPECT_EQ(Cell(1, 0, kRed), 0);
    EXPECT_GT(Cell(7, 0, kRed), 0);
    EXPECT_EQ(Cell(7, 0, kBlack), 0);
    EXPECT_GT(Cell(1, 1, kBlack), 0);
    EXPECT_GT(Cell(7, 1, kRed), 0);
    // January 2024 has five rows; the sixth is empty.
    EXPECT_GT(Cell(3, 4, kBlack), 0);
    EXPECT_EQ(Cell(1, 5, kBlack), 0);
    // The weekday letters are black, "D" included.
    EXPECT_GT(CountColour(surface, 12 + 6 * 34, 42, 34, 32, kBlack), 0);
    EXPECT_EQ(CountColour(surface, 12 + 6 * 34, 42, 34, 32, kRed), 0);
}

TEST_F(MonthDrawingTest, HolidaysTakeTheirColourOnlyWhenIncluded)
{
    constexpr Colour kGreen = 0x00C000;
    holidays.Set(6, 1, kGreen);    // Saturday
    holidays.Set(7, 1, 0xFF00FF);  // Sunday: stays red
    holidays.Set(8, 1, kBlack);    // colour 0 counts as no holiday
    Draw();
    EXPECT_EQ(Cell(6, 0, kGreen), 0);
    EXPECT_GT(Cell(6, 0, kBlack), 0);

    // Without clearing, black digits from the first draw would remain under the green ones and
    // break the zero count for black below.
    surface.ClearTarget(kWhite);
    options.includeHolidays = true;
    Draw();
    EXPECT_GT(Cell(6, 0, kGreen), 0);
    EXPECT_EQ(Cell(6, 0, kBlack), 0);
    EXPECT_GT(Cell(7, 0, kRed), 0);
    EXPECT_EQ(Cell(7, 0, 0xFF00FF), 0);
    EXPECT_GT(Cell(1, 1, kBlack), 0);
}

TEST_F(MonthDrawingTest, TwentyNinthOfFebruaryOnlyInLeapYears)
{
    constexpr Colour kGreen = 0x00C000;
    holidays.Set(29, 2, kGreen);
    options.includeHolidays = true;
    Draw(2024, 2);   // 29 February 2024 is a Thursday in the fifth row
    EXPECT_GT(Cell(4, 4, kGreen), 0);
    surface.ClearTarget(kWhite);
    Draw(2023, 2);
    // Searches the whole raster, so a 29th drawn in any cell would be caught.
    EXPECT_EQ(CountColour(surface, 0, 0, 262, 282, kGreen), 0);
}

TEST_F(MonthDrawingTest, FrameBoxBorderFillAndTransparency)
{
    struct Case {
        const char* name;
        bool framed, transparent;
        Colour corner, inside;
    };
    // Without a frame there is no fill either, whatever transparentFill says.
    const Case cases[] = {
        {"framed and filled", true, false, kBorder, kFill},
        {"framed, transparent fill", true, true, kBorder, kWhite},
        {"not framed", false, false, kWhite, kWhite},
        {"not framed, transparent", false, true, kWhite, kWhite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        surface.ClearTarget(kWhite);
        options.framed = c.framed;
        options.transparentFill = c.transparent;
        const MonthExtent extent = Draw();
        // The box runs from (7, 5) to (right + 5, bottom + 5), its 4-pixel pen on that outline.
        EXPECT_EQ(surface.GetPixel(7, 5), c.corner);
        EXPECT_EQ(surface.GetPixel(extent.right + 5, extent.bottom + 5), c.corner);
        EXPECT_EQ(surface.GetPixel(extent.right + 9, extent.bottom + 9), kWhite);
        // This pixel lies just past the last cell but inside the pen line, so neither digits nor
        // border can cover it and it shows the fill alone.
        EXPECT_EQ(surface.GetPixel(extent.right, extent.bottom), c.inside);
    }
}

TEST_F(MonthDrawingTest, NameInTheGivenColourLeftOrCentred)
{
    // Scans the name row column by column and returns the first x holding the name's colour, or -1
    // if there is none.
    const auto leftmostName = [&] {
        for (int x = 0; x < surface.Width(); ++x)
            if (CountColour(surface, x, 10, 1, 32, kName) > 0)
                return x;
        return -1;
    };
    Draw();
    const int left = leftmostName();
    EXPECT_GE(left, 7);
    EXPECT_LE(left, 12);

    surface.ClearTarget(kWhite);
    options.nameAlignment = NameAlignment::Centre;
    Draw();
    const int width = [&] {
        // The width depends on the selected font, so the one used for drawing is selected before
        // measuring.
        surface.SelectFont(font);
        return surface.MeasureText(QStringLiteral("Enero")).width();
    }();
    // Centres between the box edges 7 = 12 - 5 and 255 = 250 + 5. A 60-pixel name would start at
    // (262 - 60) / 2 = 101; the 5-pixel allowance covers blank space before the first letter's
    // ink.
    const int start = static_cast<int>(std::lround((7 + 255 - width) / 2.0));
    EXPECT_GE(leftmostName(), start);
    EXPECT_LE(leftmostName(), start + 5);
}

TEST_F(MonthDrawingTest, BadMonthDrawsNothingAndStateIsRestored)
{
    // With the frame on, a bad month that still drew its box would fail the all-white count.
    options.framed = true;
    surface.SetPenWidth(2);
    surface.SetForeground(0x123456);
    const Font before = NewFont(QStringLiteral("Liberation Sans"), 9, 0);
    surface.SelectFont(before);
    Draw(2024, 13);
    EXPECT_EQ(CountColour(surface, 0, 0, 262, 282, kWhite), 262 * 282);
    // The restoring check needs a valid month, because that draw really uses its own font and
    // colours.
    Draw(2024, 1);
    EXPECT_EQ(surface.PenWidth(), 2);
    EXPECT_EQ(surface.Foreground(), 0x123456);
    EXPECT_EQ(surface.CurrentFont().points, 9);
}

} // namespace
} // namespace cartelio
