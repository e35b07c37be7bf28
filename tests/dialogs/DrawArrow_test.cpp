/*
 * Draws arrows on small in-memory pages and compares pixels with the expected geometry: an arrow
 * starts at the given point, runs its length in one of eight directions, and carries barbs at the
 * tip, at both ends or at neither. Further tests cover filled heads, directions out of range and
 * the page's own pen, which a draw must leave unchanged. The last two turn to ArrowHits and
 * compare it with the ink DrawArrow leaves for the same position and settings, so the two
 * functions have to change together.
 */
#include "dialogs/DrawArrow.h"
#include "platform/Surface.h"

#include <gtest/gtest.h>

namespace cartelio {
namespace {

// Uses EXPECT, so a wrong pixel is reported with its coordinates and the remaining points are
// still checked.
void ExpectColour(const Surface& page, std::initializer_list<QPoint> points, Colour colour)
{
    for (const QPoint& p : points)
        EXPECT_EQ(page.GetPixel(p.x(), p.y()), colour) << "(" << p.x() << ", " << p.y() << ")";
}

TEST(DrawArrow, DefaultArrowPointsStraightUpWithTwoBarbs)
{
    Surface page(300, 300);
    DrawArrow(page, 100, 100, ArrowSettings{});
    // The defaults give length 100, head size 10 and one head: the tip is at y = 100 - 100 = 0,
    // and each barb moves one pixel sideways per pixel down, through (95, 5) to its end at (90,
    // 10).
    ExpectColour(page, {{100, 100}, {100, 50}, {100, 0}, {95, 5}, {90, 10}, {105, 5}, {110, 10}}, kBlack);
    // (100, 101) and (89, 11) lie one step past the start and a barb's end, (96, 8) is between
    // barb and shaft in the open head, and (95, 95) would be inked if the start had a head too.
    ExpectColour(page, {{100, 101}, {96, 8}, {89, 11}, {111, 11}, {95, 95}, {105, 95}}, kWhite);
}

TEST(DrawArrow, TwoHeadedRightArrowHasBarbsOpeningAwayAtBothEnds)
{
    ArrowSettings arrow;
    arrow.heads = 2;
    arrow.direction = 3;
    arrow.length = 50;
    arrow.headSize = 10;
    Surface page(300, 300);
    DrawArrow(page, 100, 100, arrow);
    ExpectColour(page, {{100, 100}, {125, 100}, {150, 100}, {140, 90}, {145, 95}, {140, 110}, {110, 90},
                        {105, 95}, {110, 110}},
                 kBlack);
    // Barbs that opened the wrong way would reach (90, 90) from the start or (160, 90) from the
    // tip.
    ExpectColour(page, {{151, 100}, {99, 100}, {90, 90}, {160, 90}}, kWhite);
}

// One direction's expected pixels. Directions go clockwise from 1, straight up, in steps of 45
// degrees, and y grows downwards. Each barb pair holds the outer ends of the two barbs.
struct DirectionCase {
    int direction;
    QPoint tip;
    QPoint tipBarbs[2];
    QPoint startBarbs[2];
};

TEST(DrawArrow, EveryDirectionEndsAndBarbsWhereTheTableSays)
{
    // From (150, 150), L = 50, s = 10, heads at both ends.
    const DirectionCase cases[] = {
        {1, {150, 100}, {{140, 110}, {160, 110}}, {{160, 140}, {140, 140}}},
        {2, {200, 100}, {{190, 100}, {200, 110}}, {{150, 140}, {160, 150}}},
        {3, {200, 150}, {{190, 140}, {190, 160}}, {{160, 140}, {160, 160}}},
        {4, {200, 200}, {{200, 190}, {190, 200}}, {{160, 150}, {150, 160}}},
        {5, {150, 200}, {{140, 190}, {160, 190}}, {{160, 160}, {140, 160}}},
        {6, {100, 200}, {{100, 190}, {110, 200}}, {{140, 150}, {150, 160}}},
        {7, {100, 150}, {{110, 160}, {110, 140}}, {{140, 140}, {140, 160}}},
        {8, {100, 100}, {{100, 110}, {110, 100}}, {{150, 140}, {140, 150}}},
    };
    for (const DirectionCase& c : cases) {
        SCOPED_TRACE(c.direction);
        ArrowSettings arrow;
        arrow.direction = static_cast<std::int16_t>(c.direction);
        arrow.length = 50;
        arrow.heads = 2;
        Surface page(300, 300);
        DrawArrow(page, 150, 150, arrow);
        // The tip is 50 away on each axis it moves along, so the halving is exact: for direction
        // 2, (350, 250) / 2 = (175, 125).
        const QPoint middle = (QPoint(150, 150) + c.tip) / 2;
        ExpectColour(page, {{150, 150}, middle, c.tip, c.tipBarbs[0], c.tipBarbs[1], c.startBarbs[0], c.startBarbs[1]},
                     kBlack);
    }
}

TEST(DrawArrow, ClosedHeadFillsTheTriangleInTheArrowColour)
{
    struct Case {
        std::int32_t closedHead;
        std::uint8_t heads;
        Colour inside;
    };
    // The fill needs both the setting and a head: with heads 0 the triangle stays empty even when
    // closedHead is 1.
    const Case cases[] = {{1, 1, kRed}, {0, 1, kWhite}, {1, 0, kWhite}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "closed " << c.closedHead << " heads " << int(c.heads));
        ArrowSettings arrow;
        arrow.colour = kRed;
        arrow.closedHead = c.closedHead;
        arrow.heads = c.heads;
        Surface page(300, 300);
        DrawArrow(page, 100, 100, arrow);
        // The triangle has corners (100, 0), (90, 10) and (110, 10), so at y = 8 it spans x = 92
        // to 108; 96 and 104 fall inside it, clear of the shaft at 100.
        ExpectColour(page, {{96, 8}, {104, 8}}, c.inside);
        EXPECT_EQ(page.GetPixel(100, 50), kRed);
        EXPECT_EQ(page.GetPixel(90, 10), c.heads ? kRed : kWhite);
    }
}

TEST(DrawArrow, ClosedStartHeadOfATwoHeadedArrow)
{
    ArrowSettings arrow;
    arrow.closedHead = 1;
    arrow.heads = 2;
    Surface page(300, 300);
    DrawArrow(page, 100, 100, arrow);
    // The start head has corners (100, 100), (90, 90) and (110, 90), so its row 92 mirrors row 8
    // at the tip.
    ExpectColour(page, {{96, 92}, {104, 92}, {96, 8}}, kBlack);
}

TEST(DrawArrow, DiagonalShaftRunsTheLengthAlongBothAxes)
{
    ArrowSettings arrow;
    arrow.direction = 2;
    arrow.heads = 0;
    Surface page(300, 300);
    DrawArrow(page, 100, 150, arrow);
    // The length counts along each axis, not along the slanted line: 100 from (100, 150) ends at
    // (200, 50), and (201, 49) is the next step.
    ExpectColour(page, {{100, 150}, {150, 100}, {200, 50}}, kBlack);
    EXPECT_EQ(page.GetPixel(201, 49), kWhite);
}

TEST(DrawArrow, DirectionOutsideOneToEightDrawsNothing)
{
    for (int direction : {0, 9, -1}) {
        ArrowSettings arrow;
        arrow.direction = static_cast<std::int16_t>(direction);
        Surface page(200, 200);
        DrawArrow(page, 100, 100, arrow);
        // Comparing whole images catches a stray pixel anywhere, which a few sampled points could
        // miss.
        EXPECT_EQ(page.Image(), Surface(200, 200).Image()) << direction;
    }
}

TEST(DrawArrow, LinesAreSolidAndThePenIsLeftAsItWas)
{
    ArrowSettings arrow;
    arrow.penWidth = 3;
    arrow.heads = 0;
    Surface page(200, 200);
    // The page's pen differs from the arrow's, so drawing with it, or not restoring it, fails a
    // check below.
    page.SetPenStyle(1);
    page.SetPenWidth(2);
    DrawArrow(page, 100, 100, arrow);
    for (int y = 1; y < 100; ++y)
        ASSERT_EQ(page.GetPixel(100, y), kBlack) << y;   // no dash gaps
    EXPECT_EQ(page.GetPixel(101, 50), kBlack);           // 3 pixels wide
    EXPECT_EQ(page.PenWidth(), 2);
    EXPECT_EQ(page.PenStyleCode(), 1);
}

// An arrow is under the pointer on every pixel it draws and a few pixels around them, and
// nowhere else: not in the rest of its box.
TEST(DrawArrow, HitsWhatItDrawsWithAFewPixelsAround)
{
    constexpr int kSize = 200;
    for (int direction = 1; direction <= 8; ++direction)
        for (int heads = 0; heads <= 2; ++heads)
            for (int closed = 0; closed <= 1; ++closed)
                for (int pen : {1, 5}) {
                    SCOPED_TRACE(testing::Message() << "direction " << direction << ", heads " << heads
                                                    << ", closed " << closed << ", pen " << pen);
                    ArrowSettings arrow;
                    arrow.direction = static_cast<std::int16_t>(direction);
                    arrow.heads = static_cast<std::uint8_t>(heads);
                    arrow.closedHead = closed;
                    arrow.penWidth = static_cast<std::int16_t>(pen);
                    arrow.length = 60;
                    arrow.headSize = 12;
                    Surface page(kSize, kSize);
                    DrawArrow(page, 100, 100, arrow);
                    const QImage& image = page.Image();
                    const auto ink = [&image](int x, int y) {
                        // The search around a hit can step off the image, so such points are
                        // refused before the scan line is read. Opaque white counts as no ink.
                        return image.rect().contains(x, y) &&
                               reinterpret_cast<const QRgb*>(image.constScanLine(y))[x] != 0xFFFFFFFFu;
                    };
                    // Hits reach no further from the ink than half the pen and the tolerance
                    // (one pixel more for the ink's rounding).
                    const int reach = pen / 2 + kArrowPickTolerance + 1;
                    // Around the arrow's extent (far beyond it nothing can be near the ink).
                    const QRect scanned = ArrowExtent(100, 100, arrow).adjusted(-2 * reach, -2 * reach, 2 * reach,
                                                                                 2 * reach) &
                                          image.rect();
                    // misses counts inked pixels that are not hit; strays counts hits with no ink
                    // in the square of reach pixels around them. For pen 5, reach is 2 +
                    // kArrowPickTolerance + 1.
                    int misses = 0, strays = 0, hits = 0;
                    for (int y = scanned.top(); y <= scanned.bottom(); ++y)
                        for (int x = scanned.left(); x <= scanned.right(); ++x) {
                            const bool hit = ArrowHits(100, 100, arrow, {x, y});
                            hits += hit;
                            if (ink(x, y)) {
                                misses += !hit;
                                continue;
                            }
                            if (!hit)
                                continue;
                            bool nearInk = false;
                            for (int dy = -reach; dy <= reach && !nearInk; ++dy)
                                for (int dx = -reach; dx <= reach && !nearInk; ++dx)
                                    nearInk = ink(x + dx, y + dy);
                            strays += !nearInk;
                        }
                    EXPECT_EQ(misses, 0);
                    EXPECT_EQ(strays, 0);
                    // A shaft 60 pixels long is hit on a band at least twice the tolerance wide.
                    EXPECT_GT(hits, 60 * 2 * kArrowPickTolerance);
                }
}

TEST(DrawArrow, ADirectionOutsideOneToEightIsNeverHit)
{
    ArrowSettings arrow;
    arrow.direction = 0;
    // Both points would lie on the shaft if the direction were the default 1.
    EXPECT_FALSE(ArrowHits(100, 100, arrow, {100, 100}));
    EXPECT_FALSE(ArrowHits(100, 100, arrow, {100, 50}));
}

} // namespace
} // namespace cartelio
