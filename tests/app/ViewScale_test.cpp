/*
 * Checks how screen and page pixels map to each other across the zoom steps. A table covers single
 * points, and a sweep over every step ties the point mapping to the rectangle mappings in both
 * directions. Other tests pin the ratios and labels, the rounding of sizes and areas, and the step
 * chosen to fit a room. The tests share no state.
 */
#include "app/ViewScale.h"

#include <gtest/gtest.h>

namespace cartelio {
namespace {

struct MappingCase {
    const char* name;
    int step;
    QPointF screen;
    QPoint page;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the struct's
// raw bytes.
void PrintTo(const MappingCase& c, std::ostream* out) { *out << c.name; }

class ScreenToPageTest : public ::testing::TestWithParam<MappingCase> {};

TEST_P(ScreenToPageTest, PointsAtThePagePixelShownAtTheScreenPixelsCentre)
{
    const MappingCase& c = GetParam();
    EXPECT_EQ(ViewScale::AtStep(c.step).ToPage(c.screen), c.page);
}

// The expected values floor the position to a pixel, scale that pixel's centre and floor again: at
// step 4 (1/4), (10, 5) gives 10.5 * 4 = 42 and 5.5 * 4 = 22. Flooring rather than truncating
// keeps points left of the page negative.
INSTANTIATE_TEST_SUITE_P(
    Scales, ScreenToPageTest,
    ::testing::Values(MappingCase{"FullOrigin", 8, {0, 0}, {0, 0}}, MappingCase{"FullWithin", 8, {10.7, 3.2}, {10, 3}},
                      MappingCase{"FullOutside", 8, {-1, -0.5}, {-1, -1}},
                      MappingCase{"QuarterOrigin", 4, {0, 0}, {2, 2}}, MappingCase{"Quarter", 4, {10, 5}, {42, 22}},
                      MappingCase{"QuarterOutside", 4, {-1, 0}, {-2, 2}},
                      MappingCase{"Sixth", 3, {10, 5}, {63, 33}}, MappingCase{"Sixteenth", 0, {2, 1}, {40, 24}},
                      MappingCase{"TwoThirdsOrigin", 7, {0, 0}, {0, 0}}, MappingCase{"TwoThirds", 7, {1, 2}, {2, 3}},
                      MappingCase{"OneAndAHalfFirst", 9, {1, 0}, {1, 0}}, MappingCase{"OneAndAHalfSecond", 9, {2, 3}, {1, 2}},
                      MappingCase{"EightTimes", 14, {7.9, 8}, {0, 1}}, MappingCase{"EightTimesOutside", 14, {-1, 15}, {-1, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

// The pointer and the picture agree: the page pixel a screen pixel points at is among
// those the screen pixel shows, at every step.
TEST(ViewScaleTest, EveryScreenPixelPointsAtAPagePixelItShows)
{
    for (int step = 0; step < ViewScale::kStepCount; ++step) {
        const ViewScale scale = ViewScale::AtStep(step);
        // Starts below zero to take in pixels outside the page.
        for (int x = -3; x < 100; ++x) {
            const QPoint page = scale.ToPage(QPointF(x, x / 2));
            EXPECT_TRUE(scale.ToScreen(QRect(page, QSize(1, 1))).contains(QPoint(x, x / 2)))
                << "step " << step << " x " << x;
            EXPECT_TRUE(scale.ToPage(QRect(x, x / 2, 1, 1)).contains(page)) << "step " << step << " x " << x;
        }
    }
}

TEST(ViewScaleTest, StepsRunFromASixteenthToEightTimesWithTheirLabels)
{
    struct Case {
        int step;
        int numerator;
        int denominator;
        const char* label;
    };
    for (const Case& c : {Case{0, 1, 16, "6,25 %"}, Case{3, 1, 6, "16,7 %"}, Case{7, 2, 3, "66,7 %"},
                          Case{8, 1, 1, "100 %"}, Case{9, 3, 2, "150 %"}, Case{14, 8, 1, "800 %"}}) {
        const ViewScale scale = ViewScale::AtStep(c.step);
        EXPECT_EQ(scale.Numerator(), c.numerator) << c.step;
        EXPECT_EQ(scale.Denominator(), c.denominator) << c.step;
        EXPECT_EQ(scale.Label(), QString::fromUtf8(c.label)) << c.step;
    }
    // Step numbers out of range are clamped to the nearest end.
    EXPECT_EQ(ViewScale::AtStep(-4).Step(), 0);
    EXPECT_EQ(ViewScale::AtStep(99).Step(), ViewScale::kStepCount - 1);
    EXPECT_TRUE(ViewScale().IsFull());
}

TEST(ViewScaleTest, CanvasSizeShowsEveryPagePixel)
{
    // Sizes round up so that a partly filled last pixel counts: 4000 / 6 = 666.67 gives 667.
    EXPECT_EQ(ViewScale::AtStep(3).ToScreen(QSize(6000, 4000)), QSize(1000, 667));
    EXPECT_EQ(ViewScale::AtStep(7).ToScreen(QSize(6000, 4000)), QSize(4000, 2667));
    EXPECT_EQ(ViewScale::AtStep(0).ToScreen(QSize(1, 17)), QSize(1, 2));
    EXPECT_EQ(ViewScale::AtStep(14).ToScreen(QSize(794, 955)), QSize(6352, 7640));
    // The screen pixels an area touches, and back.
    EXPECT_EQ(ViewScale::AtStep(4).ToScreen(QRect(3, 4, 2, 5)), QRect(QPoint(0, 1), QPoint(1, 2)));
    EXPECT_EQ(ViewScale::AtStep(4).ToPage(QRect(QPoint(0, 1), QPoint(1, 2))), QRect(QPoint(0, 4), QPoint(7, 11)));
    // At 3/2, page pixel 1 spans 1.5 to 3 on screen and so touches screen pixels 1 and 2.
    EXPECT_EQ(ViewScale::AtStep(9).ToScreen(QRect(1, 1, 1, 1)), QRect(QPoint(1, 1), QPoint(2, 2)));
}

TEST(ViewScaleTest, FittingIsTheLargestStepAtWhichThePageShowsWhole)
{
    struct Case {
        QSize page;
        QSize room;
        int step;
    };
    // A small page is not enlarged past step 8, and one too large even at 1/16 still gets step 0.
    // 6000 x 4000 in 1346 x 715 takes 1/6: 1000 x 667 fits, 1500 x 1000 at 1/4 does not.
    for (const Case& c : {Case{{300, 200}, {1346, 715}, 8}, Case{{1346, 715}, {1346, 715}, 8},
                          Case{{1347, 715}, {1346, 715}, 7}, Case{{6000, 4000}, {1346, 715}, 3},
                          Case{{6000, 4000}, {1900, 1000}, 4}, Case{{100000, 10}, {100, 100}, 0}})
        EXPECT_EQ(ViewScale::Fitting(c.page, c.room).Step(), c.step) << c.page.width() << " in " << c.room.width();
}

} // namespace
} // namespace cartelio
