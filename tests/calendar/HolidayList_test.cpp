/*
 * Checks that the list only ever grows by new slots, up to its limit, and that deleted and zero
 * dates do not count as listed.
 */
#include "calendar/HolidayList.h"

#include <gtest/gtest.h>

namespace cartelio {
namespace {

TEST(HolidayList, DeletedSlotsStayAndAreNotListed)
{
    HolidayList list;
    list.Add(25, 12, 0x10);
    EXPECT_TRUE(list.IsHolidayListed(25, 12));
    list.Delete(0);
    EXPECT_FALSE(list.IsHolidayListed(25, 12));
    // Add returns the slot it used: 1, because deleted slot 0 is not reused.
    EXPECT_EQ(list.Add(25, 12, 0x20), 1);
    EXPECT_TRUE(list.IsHolidayListed(25, 12));
    EXPECT_EQ(list.Count(), 2);
}

TEST(HolidayList, ZeroDatesAreNeverListed)
{
    HolidayList list;
    list.Add(0, 0, 0x10);
    EXPECT_FALSE(list.IsHolidayListed(0, 0));
}

TEST(HolidayList, RefusesThe402ndHoliday)
{
    HolidayList list;
    for (int i = 0; i < HolidayList::kSlots; ++i)
        ASSERT_EQ(list.Add(1 + i % 28, 1 + i % 12, i), i);
    EXPECT_TRUE(list.IsFull());
    // A full list answers -1 and stays as it was.
    EXPECT_EQ(list.Add(30, 12, 1), -1);
    EXPECT_EQ(list.Count(), HolidayList::kSlots);
}

} // namespace
} // namespace cartelio
