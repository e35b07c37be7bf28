#include "calendar/MonthRenderer.h"

#include <chrono>
#include <gtest/gtest.h>

namespace cartelio {
namespace {

TEST(WeekdayOf, MatchesTheGregorianCalendarFrom1583To2400)
{
    using namespace std::chrono;
    for (sys_days day = sys_days{year{1583} / January / 1}; day <= sys_days{year{2400} / December / 31};
         day += days{1}) {
        const year_month_day date{day};
        const int expected = static_cast<int>(weekday{day}.iso_encoding());
        const int got = WeekdayOf(static_cast<int>(date.year()), static_cast<int>(unsigned{date.month()}),
                                  static_cast<int>(unsigned{date.day()}));
        if (got != expected) {
            ADD_FAILURE() << static_cast<int>(date.year()) << "-" << unsigned{date.month()} << "-"
                          << unsigned{date.day()} << ": " << got << " instead of " << expected;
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
            for (unsigned d : {1u, 28u}) {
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
