/*
 * Checks the drawing of rectangles, rounded rectangles and ellipses from a set of shape settings,
 * and the conversion of those settings to a page object and back. Most tests start from the same
 * 100 x 50 box at (100, 100), change a few settings and probe single pixels. The outline includes
 * the far edges, so the box reaches 200 and 150. The default page is white, which therefore marks
 * pixels that nothing was drawn on.
 */
#include "page/DrawShape.h"
#include "page/ShapeSettings.h"
#include "platform/Surface.h"

#include <gtest/gtest.h>

namespace cartelio {
namespace {

constexpr Colour kBlue = RgbColour(0, 0, 255);

struct Probe {
    int x;
    int y;
    Colour colour;
};

void ExpectPixels(const Surface& page, std::initializer_list<Probe> probes)
{
    for (const Probe& p : probes) {
        // Names the probed point, since a failed comparison alone would show just the two colours.
        SCOPED_TRACE(testing::Message() << "(" << p.x << ", " << p.y << ")");
        EXPECT_EQ(page.GetPixel(p.x, p.y), p.colour);
    }
}

ShapeSettings Box100x50()
{
    ShapeSettings shape;
    shape.shapeWidth = 100;
    shape.shapeHeight = 50;
    return shape;
}

// The blue at (101, 101) and (199, 149) shows that the default outline is one pixel wide, and the
// white probes lie one pixel outside each side.
TEST(DrawShape, DefaultSettingsDrawBlackOutlinedBlueRectangleWithBothEdgesIncluded)
{
    Surface page(300, 200);
    DrawShape(page, Box100x50(), 100, 100);
    ExpectPixels(page, {
                           {100, 100, kBlack}, {200, 100, kBlack}, {100, 150, kBlack}, {200, 150, kBlack},
                           {150, 100, kBlack}, {150, 150, kBlack}, {100, 125, kBlack}, {200, 125, kBlack},
                           {150, 125, kBlue},  {101, 101, kBlue},  {199, 149, kBlue},
                           {99, 125, kWhite},  {201, 125, kWhite}, {150, 99, kWhite},  {150, 151, kWhite},
                       });
}

TEST(DrawShape, RoundingFiftyOnHundredByFiftyUsesQuarterSizedCornerEllipse)
{
    ShapeSettings shape = Box100x50();
    shape.rounded = 1;
    shape.cornerRounding = 50;
    // With a radius of 12.5 the corner's arc is centred near (112.5, 112.5). The point (102, 102)
    // is about 14.8 away from there, outside the curve and so white, while (100, 115) is already
    // on the straight side.
    Surface page(300, 200);
    DrawShape(page, shape, 100, 100);
    // A 25 x 25 corner: the very corner is cut, the sides are straight from 13 pixels in.
    ExpectPixels(page, {
                           {100, 100, kWhite}, {102, 102, kWhite}, {200, 150, kWhite},
                           {100, 115, kBlack}, {100, 135, kBlack}, {115, 100, kBlack}, {185, 150, kBlack},
                           {150, 125, kBlue},
                       });
}

TEST(DrawShape, RoundingIsIgnoredUnlessRoundedIsOne)
{
    ShapeSettings shape = Box100x50();
    shape.rounded = 0;
    shape.cornerRounding = 50;
    Surface page(300, 200);
    DrawShape(page, shape, 100, 100);
    ExpectPixels(page, {{100, 100, kBlack}, {200, 150, kBlack}});
}

TEST(DrawShape, RoundingOverHundredActsAsHundred)
{
    ShapeSettings over = Box100x50();
    over.rounded = 1;
    over.cornerRounding = 250;
    ShapeSettings hundred = over;
    hundred.cornerRounding = 100;
    Surface a(300, 200), b(300, 200);
    DrawShape(a, over, 100, 100);
    DrawShape(b, hundred, 100, 100);
    EXPECT_EQ(a.Image(), b.Image());
    // Equal images alone could both be square-cornered; the white corner shows that the rounding
    // took effect.
    EXPECT_EQ(a.GetPixel(100, 100), kWhite);
}

// Any code tested here that is not the rectangle's gives the ellipse. Its centre is (150, 125)
// with half-axes 50 and 25, so (104, 104) is outside: (46 / 50)² + (21 / 25)² is about 1.55, more
// than 1. The black probes are the four points where it touches the box.
TEST(DrawShape, AnyOtherShapeTypeDrawsTheInscribedEllipseWhateverRoundedSays)
{
    struct Case {
        const char* name;
        std::int32_t shapeType;
        std::int32_t rounded;
        std::int16_t cornerRounding;
    };
    const Case cases[] = {
        {"ellipse, not rounded", kShapeEllipse, 0, 0},
        {"ellipse, rounded 10", kShapeEllipse, 1, 10},
        {"unknown code, rounded 100", 1234, 1, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShapeSettings shape = Box100x50();
        shape.shapeType = c.shapeType;
        shape.rounded = c.rounded;
        shape.cornerRounding = c.cornerRounding;
        Surface page(300, 200);
        DrawShape(page, shape, 100, 100);
        ExpectPixels(page, {
                               {100, 100, kWhite}, {104, 104, kWhite}, {196, 146, kWhite},
                               {150, 100, kBlack}, {150, 150, kBlack}, {100, 125, kBlack}, {200, 125, kBlack},
                               {150, 125, kBlue},
                           });
    }
}

TEST(DrawShape, HatchThreeDrawsDiagonalLinesFromTopLeftToBottomRight)
{
    ShapeSettings shape = Box100x50();
    shape.fillStyle = kHatchForwardDiagonal;
    shape.fillColour = kRed;
    Surface page(300, 200, kWhite);
    DrawShape(page, shape, 100, 100);
    int red = 0, white = 0, alongLine = 0, acrossLine = 0;
    // The sampled window stays ten pixels inside the box, so that the neighbours read below are
    // still fill and never the black outline.
    for (int y = 110; y < 140; ++y)
        for (int x = 110; x < 190; ++x) {
            const Colour c = page.GetPixel(x, y);
            ASSERT_TRUE(c == kRed || c == kWhite) << x << ", " << y;
            if (c != kRed) {
                ++white;
                continue;
            }
            ++red;
            // Counts the red pixels whose lower-right neighbour is red too, and the next line
            // those whose upper-right one is. On lines falling to the right the first count equals
            // all red pixels and the second is zero; lines falling to the left would swap them.
            alongLine += page.GetPixel(x + 1, y + 1) == kRed;
            acrossLine += page.GetPixel(x + 1, y - 1) == kRed;
        }
    EXPECT_GT(red, 0);
    EXPECT_GT(white, red);   // lines, not a solid fill
    EXPECT_EQ(alongLine, red);
    EXPECT_EQ(acrossLine, 0);
}

TEST(DrawShape, NoFillLeavesTheInteriorAsItWas)
{
    ShapeSettings shape = Box100x50();
    shape.fillColour = kNoColour;
    // A green page, because on a white one a white fill would look the same as no fill.
    Surface page(300, 200, RgbColour(0, 200, 0));
    DrawShape(page, shape, 100, 100);
    ExpectPixels(page, {{150, 125, RgbColour(0, 200, 0)}, {100, 100, kBlack}});
}

TEST(DrawShape, LeavesTheBitmapWithASolidOnePixelPen)
{
    ShapeSettings shape = Box100x50();
    shape.penStyle = 1;
    // A wide, non-solid pen, so that the values read afterwards can't simply be the ones the shape
    // was drawn with. Whatever draws on the surface next starts from a thin solid line.
    shape.penWidth = 6;
    Surface page(300, 200);
    DrawShape(page, shape, 100, 100);
    EXPECT_EQ(page.PenWidth(), 1);
    EXPECT_EQ(page.PenStyleCode(), 0);
}

TEST(ShapeSettings, ObjectKeepsEveryValueAndGivesThemBack)
{
    ShapeSettings shape;
    // The numeric values differ from one another, so two fields swapped on the way to the object
    // or back would break the final comparison.
    shape.rounded = 1;
    shape.shapeType = kShapeEllipse;
    shape.fillStyle = 5;
    shape.penStyle = 3;
    shape.penWidth = 7;
    shape.borderColour = RgbColour(1, 2, 3);
    shape.fillColour = kNoColour;
    shape.cornerRounding = 40;
    shape.shapeWidth = 120;
    shape.shapeHeight = 80;
    const PageObject object = ShapeObject(shape);
    EXPECT_EQ(object.kind, ObjectKind::Shape);
    EXPECT_EQ(object.width, 120);
    EXPECT_EQ(object.height, 80);
    // The fill colour travels in the object's backColour, and "no fill" has to survive there as a
    // value of its own.
    EXPECT_EQ(object.backColour, kNoColour);
    EXPECT_EQ(ShapeSettingsOf(object), shape);
}

} // namespace
} // namespace cartelio
