/*
 * Checks how a sheet choice becomes a size in pixels, and how a page in use is turned into a blank
 * one. The size cases run through one parameterised test, which expects either exact pixels or a
 * refusal. The second test fills a page with leftovers from earlier work and checks that starting
 * a blank page clears them.
 */
#include "page/BlankPage.h"
#include "page/Page.h"
#include "codecs/PictureCodec.h"

#include <gtest/gtest.h>

namespace cartelio {
namespace {

struct SizeCase {
    const char* name;
    SheetSize size;
    bool landscape;
    int dotsPerInch;
    // Named sheets leave this as {}, which QSizeF makes -1 x -1, so their expected sizes also show
    // that the custom values are ignored for them.
    QSizeF customMm;
    QSize pixels;   // empty: refused
};

BlankPageChoice ChoiceOf(const SizeCase& c)
{
    BlankPageChoice choice;
    choice.size = c.size;
    choice.landscape = c.landscape;
    choice.dotsPerInch = c.dotsPerInch;
    choice.customWidthMm = c.customMm.width();
    choice.customHeightMm = c.customMm.height();
    return choice;
}

class BlankPagePixelsTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(BlankPagePixelsTest, SheetAtItsResolution)
{
    const SizeCase& c = GetParam();
    const std::optional<QSize> pixels = BlankPagePixels(ChoiceOf(c));
    if (c.pixels.isEmpty()) {
        // The message is evaluated only when the expectation fails, that is, when there is a size
        // to dereference.
        EXPECT_FALSE(pixels) << pixels->width() << " x " << pixels->height();
    } else {
        ASSERT_TRUE(pixels);
        EXPECT_EQ(*pixels, c.pixels);
    }
}

// Sizes are millimetres / 25.4 x dots per inch, rounded to the nearest pixel: A4 at 300 gives 210
// / 25.4 x 300 = 2480.3, so 2480, and 297 gives 3507.9, so 3508. The one-millimetre limit applies
// to the sheet, not to its pixels: 0.9 mm at 600 would still be 21 pixels, yet it is refused.
INSTANTIATE_TEST_SUITE_P(
    Sheets, BlankPagePixelsTest,
    ::testing::Values(
        SizeCase{"A4At300", SheetSize::A4, false, 300, {}, {2480, 3508}},
        SizeCase{"A4LandscapeAt300", SheetSize::A4, true, 300, {}, {3508, 2480}},
        SizeCase{"A5At150", SheetSize::A5, false, 150, {}, {874, 1240}},
        SizeCase{"A3At600", SheetSize::A3, false, 600, {}, {7016, 9921}},
        SizeCase{"LetterAt300", SheetSize::Letter, false, 300, {}, {2550, 3300}},
        SizeCase{"LetterLandscapeAt150", SheetSize::Letter, true, 150, {}, {1650, 1275}},
        // A custom sheet is sized as typed, whatever the orientation.
        SizeCase{"CustomAsTyped", SheetSize::Custom, true, 150, {100, 50}, {591, 295}},
        SizeCase{"CustomOneMillimetre", SheetSize::Custom, false, 150, {1, 1}, {6, 6}},
        SizeCase{"CustomBelowOneMillimetre", SheetSize::Custom, false, 600, {0.9, 100}, {}},
        SizeCase{"CustomZeroHeight", SheetSize::Custom, false, 300, {100, 0}, {}},
        SizeCase{"CustomNegative", SheetSize::Custom, false, 300, {-210, 297}, {}},
        // 2000 mm square at 600 ppp is 47244 x 47244: past kMaxPicturePixels.
        SizeCase{"PastThePixelLimit", SheetSize::Custom, false, 600, {2000, 2000}, {}},
        // 1300 x 1300 mm at 300 ppp is 15354 x 15354 = 235.7 M pixels: within.
        SizeCase{"WithinThePixelLimit", SheetSize::Custom, false, 300, {1300, 1300}, {15354, 15354}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BlankPageTest, StartsAPageOfOneColourWithNothingToSave)
{
    Page page;
    page.backgroundBitmap = Surface(40, 30, 0x0000FF);
    page.pageBitmap = page.backgroundBitmap;
    page.backgroundSource = "old file";
    page.backgroundSourceKey = page.backgroundBitmap.Image().cacheKey();
    PageObject object;
    object.kind = ObjectKind::Shape;
    page.history.Insert(object);
    // Makes sure the page really has something unsaved, or the check after the reset would prove
    // nothing.
    ASSERT_TRUE(page.history.HasUnsavedChanges());

    ASSERT_TRUE(StartBlankPage(page, QSize(59, 83), 150, RgbColour(10, 200, 30)));
    // A table without inserted objects still counts 1; the first inserted one takes index 2.
    EXPECT_EQ(page.objects.Count(), 1);
    EXPECT_FALSE(page.history.HasUnsavedChanges());
    EXPECT_FALSE(page.history.CanUndo());
    EXPECT_EQ(page.dotsPerInch, QSizeF(150, 150));
    EXPECT_TRUE(page.backgroundSource.isEmpty());
    EXPECT_FALSE(page.BackgroundAsRead());
    for (const Surface* raster : {&page.backgroundBitmap, &page.pageBitmap}) {
        ASSERT_EQ(raster->Size(), QSize(59, 83));
        // The four corners and a point inside; 58 and 82 are the last column and row.
        for (QPoint p : {QPoint(0, 0), QPoint(58, 0), QPoint(0, 82), QPoint(58, 82), QPoint(30, 40)})
            EXPECT_EQ(raster->Image().pixel(p), qRgb(10, 200, 30)) << p.x() << "," << p.y();
    }
}

} // namespace
} // namespace cartelio
