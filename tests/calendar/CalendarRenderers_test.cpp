/*
 * Composes a page holding one month object, then checks the pixels drawn and the options left in
 * the shared calendar state. SetUp gives that state to the renderers before any object exists, so
 * whatever a test later writes into the state or the object shows at its next Recompose. Expected
 * positions are worked out from the object's origin and the column width for its point size.
 */
#include "calendar/CalendarState.h"
#include "calendar/MonthRenderer.h"
#include "page/Page.h"

#include "support/PixelCount.h"

#include <gtest/gtest.h>

namespace cartelio {
namespace {

using testing::CountColour;

class MonthCompositionTest : public ::testing::Test {
protected:
    void SetUp() override { InstallCalendarRenderers(page.renderers, state); }

    // January 2024 at 10 points, framed, name centred, holidays included.
    PageObject& AddMonth(int x, int y)
    {
        const int index = page.objects.Append();
        PageObject& object = page.objects[index];
        object.kind = ObjectKind::Month;
        object.x = x;
        object.y = y;
        object.year = 2024;
        object.month = 1;
        object.pointSize = 10;
        object.SetFaceName(QStringLiteral("Liberation Sans"));
        object.backColour = 0xE0F0F0;
        object.borderColour = 0x800000;
        object.alignment = 2;
        object.framed = 1;
        object.transparentFill = 0;
        object.includeHolidays = 1;
        // The box comes from the same measurement the size checks rely on: at 10 points a column
        // takes 22 pixels, so the width is 7 * 22 = 154, and the height is 140.
        const MonthExtent extent = MeasureMonth(2024, 1, x, y, 10);
        object.width = extent.right - x;
        object.height = extent.bottom - y;
        return object;
    }

    Page page;
    CalendarState state;
};

TEST_F(MonthCompositionTest, CopiesTheObjectsOptionsAndDrawsAtItsPlace)
{
    // Differs from the record's alignment of 2, so the Centre found afterwards must have been
    // copied from the object by the composition.
    state.monthOptions.nameAlignment = NameAlignment::Left;
    PageObject& month = AddMonth(100, 100);
    EXPECT_EQ(month.width, 154);
    page.Recompose();
    EXPECT_EQ(state.monthOptions.nameAlignment, NameAlignment::Centre);
    EXPECT_TRUE(state.monthOptions.framed);
    EXPECT_FALSE(state.monthOptions.transparentFill);
    EXPECT_TRUE(state.monthOptions.includeHolidays);
    // The border line lies 5 pixels outside the box, so an object at 100, 100 has its corner at
    // 95, 95.
    EXPECT_EQ(page.pageBitmap.GetPixel(95, 95), 0x800000);
    EXPECT_EQ(page.pageBitmap.GetPixel(100 + 154, 100 + 140), 0xE0F0F0);

    // Dragged: the next composition draws it at its new place only.
    month.x = 300;
    month.y = 400;
    page.Recompose();
    EXPECT_EQ(page.pageBitmap.GetPixel(95, 95), kWhite);
    EXPECT_EQ(page.pageBitmap.GetPixel(295, 395), 0x800000);
}

// The name takes the colour kept in the record, whatever the current text colour; the
// holiday colours are the program's, read at every composition.
TEST_F(MonthCompositionTest, NameColourFromTheRecordHolidayColoursAtEveryComposition)
{
    PageObject& month = AddMonth(100, 100);
    month.framed = 0;
    month.textColour = 0x0000C0;
    // A second colour that must not appear: finding it would mean the name was drawn from the
    // state instead of the record.
    state.nameColour = [] { return Colour(0xC00000); };
    page.Recompose();
    EXPECT_GT(CountColour(page.pageBitmap, 90, 100, 160, 20, 0x0000C0), 0);
    EXPECT_EQ(CountColour(page.pageBitmap, 90, 100, 160, 20, 0xC00000), 0);

    state.holidayColours.Set(6, 1, 0x00C000);   // Saturday of the first week, column 6
    page.Recompose();
    EXPECT_GT(CountColour(page.pageBitmap, 90, 100, 160, 20, 0x0000C0), 0);
    // Column 6 starts after five columns of 22 pixels, at x = 100 + 5 * 22 = 210.
    EXPECT_GT(CountColour(page.pageBitmap, 100 + 5 * 22, 140, 22, 20, 0x00C000), 0);
}

TEST_F(MonthCompositionTest, SizeFollowsThePointSizeStored)
{
    PageObject& month = AddMonth(100, 100);
    month.framed = 1;
    page.Recompose();
    EXPECT_EQ(page.pageBitmap.GetPixel(100 + 154 + 5, 100 + 140 + 5), 0x800000);
    month.pointSize = 20;
    page.Recompose();
    // Twice as large: right = 100 + 7 * 42, bottom = 100 + 20 * 14.
    EXPECT_EQ(page.pageBitmap.GetPixel(100 + 294 + 5, 100 + 280 + 5), 0x800000);
}

} // namespace
} // namespace cartelio
