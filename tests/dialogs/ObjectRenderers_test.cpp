/*
 * Composes pages of shapes, arrows and bubbles and reads pixels back, to pin down which settings
 * are drawn. Shapes and arrows use the copy stored in each object, which then becomes the current
 * setting in the shared state; the bubbles' shadow switch goes the other way and is taken from the
 * state at composition. Recompose gives the screen view, with red handles and frames, and
 * ComposePage(false) the view without them.
 */
#include "dialogs/ObjectDialogsState.h"
#include "page/Page.h"

#include <gtest/gtest.h>

namespace cartelio {
namespace {

constexpr Colour kLightYellow = RgbColour(250, 250, 156);

class ObjectRenderers : public ::testing::Test {
protected:
    // The renderers work on this fixture's state, so a test can change it after adding objects.
    // Being declared before page, state is also destroyed after it.
    ObjectRenderers() { InstallObjectRenderers(page.renderers, state); }

    int Add(PageObject object, int x, int y)
    {
        object.x = x;
        object.y = y;
        const int index = page.objects.Append();
        page.objects[index] = std::move(object);
        return index;
    }

    Colour Pixel(int x, int y) const { return page.pageBitmap.GetPixel(x, y); }

    ObjectDialogsState state;
    Page page;
};

TEST_F(ObjectRenderers, ShapeIsDrawnFromItsOwnCopyAndLeavesItInTheCurrentSettings)
{
    ShapeSettings first;
    first.shapeWidth = 40;
    first.shapeHeight = 20;
    first.fillColour = kRed;
    ShapeSettings last = first;
    last.shapeType = kShapeEllipse;
    last.fillColour = RgbColour(0, 255, 0);
    last.penWidth = 3;
    Add(ShapeObject(first), 10, 10);
    Add(ShapeObject(last), 100, 100);
    // The reset proves that the colours come from the objects. Afterwards the state equals the
    // copy of the object added last.
    state.shape = ShapeSettings{};
    page.Recompose();
    EXPECT_EQ(Pixel(30, 20), kRed);
    EXPECT_EQ(Pixel(120, 110), RgbColour(0, 255, 0));
    EXPECT_EQ(Pixel(100, 100), kWhite);   // an ellipse: the corner stays clear
    EXPECT_EQ(state.shape, last);
}

TEST_F(ObjectRenderers, ArrowLoadsItsCopyAndHasItsHandleOnScreenOnly)
{
    PageObject object;
    object.kind = ObjectKind::Arrow;
    object.width = 10;
    object.height = 10;
    object.arrow.direction = 3;
    object.arrow.length = 60;
    object.arrow.colour = RgbColour(0, 0, 200);
    Add(object, 100, 100);

    page.Recompose();
    EXPECT_EQ(state.arrow, object.arrow);
    EXPECT_EQ(Pixel(160, 100), RgbColour(0, 0, 200));   // tip
    // The box runs from (100, 100) to (100 + 10, 100 + 10), from the object's width and height.
    EXPECT_EQ(Pixel(105, 110), kRed);                   // handle box bottom
    EXPECT_EQ(Pixel(110, 105), kRed);

    // Clearing first keeps red left by the screen view from being read as part of this one.
    page.pageBitmap.ClearTarget(kWhite);
    page.ComposePage(false);
    EXPECT_EQ(Pixel(105, 110), kWhite);
    EXPECT_EQ(Pixel(105, 100), RgbColour(0, 0, 200));
    EXPECT_EQ(Pixel(160, 100), RgbColour(0, 0, 200));
}

TEST_F(ObjectRenderers, BubbleHasItsFiftyPixelFrameOnScreenOnly)
{
    Add(BubbleObject(state.bubble), 100, 100);
    page.Recompose();
    EXPECT_EQ(Pixel(166, 156), kLightYellow);
    for (const QPoint p : {QPoint(100, 100), QPoint(150, 100), QPoint(100, 150), QPoint(150, 150), QPoint(125, 150)})
        EXPECT_EQ(Pixel(p.x(), p.y()), kRed) << p.x() << ", " << p.y();
    EXPECT_NE(Pixel(151, 151), kRed);

    page.pageBitmap.ClearTarget(kWhite);
    page.ComposePage(false);
    EXPECT_NE(Pixel(150, 150), kRed);
    EXPECT_EQ(Pixel(166, 156), kLightYellow);
}

TEST_F(ObjectRenderers, ShadowSwitchChangesEveryBubbleAtTheNextComposition)
{
    const QPoint corners[] = {{100, 100}, {400, 300}, {20, 600}};
    for (const QPoint& corner : corners)
        Add(BubbleObject(state.bubble), corner.x(), corner.y());
    // Just right of the 100 point "(" bubble's body, inside the 105 point one.
    const QPoint rim(129, 57);
    const QPoint body(66, 56);

    // The bubbles already exist when the switch changes. Going 1, 0, 1 shows that rims vanish as
    // well as return; the first bubble's is read at (100 + 129, 100 + 57) = (229, 157).
    for (const std::int32_t shadow : {1, 0, 1}) {
        SCOPED_TRACE(shadow);
        state.bubble.shadow = shadow;
        page.Recompose();
        for (const QPoint& corner : corners) {
            EXPECT_EQ(Pixel(corner.x() + rim.x(), corner.y() + rim.y()), shadow ? kBlack : kWhite);
            EXPECT_EQ(Pixel(corner.x() + body.x(), corner.y() + body.y()), kLightYellow);
        }
    }
}

} // namespace
} // namespace cartelio
