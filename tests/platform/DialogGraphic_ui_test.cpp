/*
 * Builds picture controls with AddGraphic and checks their size, what they paint and which mouse
 * signals they send. A bordered control keeps one pixel on each side for its frame, so a picture
 * position is the control position less one in x and y. The tests draw into the picture, grab the
 * control as an image to see the result, and attach signal spies before sending the mouse events
 * they count.
 */
#include "platform/ui/DialogGraphic.h"
#include "platform/ui/DialogKit.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace cartelio::ui {
namespace {

// One style with its expected effect. With a border, 40 x 30 loses a pixel on each side, which
// leaves 38 x 28 starting at (1, 1); without one the picture fills the control from (0, 0).
struct StyleCase {
    const char* name;
    GraphicStyle style;
    QSize pictureSize;      // of a 40 x 30 control
    QPoint pictureOrigin;   // where picture pixel (0, 0) is drawn
    int clicks;             // Clicked() sent by one left click
};

class DialogGraphicStyleTest : public ::testing::TestWithParam<StyleCase> {};

TEST_P(DialogGraphicStyleTest, PictureBorderAndClicks)
{
    const StyleCase& c = GetParam();
    QWidget dialog;
    dialog.resize(100, 100);
    DialogGraphic* control = AddGraphic(&dialog, 7712, QStringLiteral("Muestra"), {10, 20, 40, 30}, c.style);
    EXPECT_EQ(FindControl<DialogGraphic>(&dialog, 7712), control);
    EXPECT_EQ(control->accessibleName(), QStringLiteral("Muestra"));
    EXPECT_EQ(control->geometry(), QRect(10, 20, 40, 30));
    EXPECT_EQ(control->Picture().Size(), c.pictureSize);
    EXPECT_EQ(control->Picture().GetPixel(0, 0), kWhite);

    control->Fill(0x123456);
    const QImage shown = control->grab().toImage();
    EXPECT_EQ(shown.pixel(c.pictureOrigin), ToQRgb(0x123456));
    // The last pixel of a 40 x 30 control: black frame if there is a border, otherwise part of the
    // fill.
    EXPECT_EQ(shown.pixel(39, 29), c.style.bordered ? qRgb(0, 0, 0) : ToQRgb(0x123456));
    if (c.style.bordered) {
        EXPECT_EQ(shown.pixel(0, 0), qRgb(0, 0, 0));
    }

    QSignalSpy clicked(control, &DialogGraphic::Clicked);
    QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(20, 15));
    // The right click must add nothing, so the count stays at what the left click alone gives.
    QTest::mouseClick(control, Qt::RightButton, {}, QPoint(20, 15));
    EXPECT_EQ(clicked.count(), c.clicks);
}

// Fields left out of the braces keep the defaults of GraphicStyle. The row with `{}` therefore
// also pins those defaults: bordered, and no click reports.
INSTANTIATE_TEST_SUITE_P(
    Styles, DialogGraphicStyleTest,
    ::testing::Values(StyleCase{"BorderedSwatch", {.reportsClicks = true}, {38, 28}, {1, 1}, 1},
                      StyleCase{"BorderedPreview", {}, {38, 28}, {1, 1}, 0},
                      StyleCase{"PlainSwatch", {.bordered = false, .reportsClicks = true}, {40, 30}, {0, 0}, 1},
                      StyleCase{"PlainPreview", {.bordered = false}, {40, 30}, {0, 0}, 0}),
    [](const ::testing::TestParamInfo<StyleCase>& info) { return std::string(info.param.name); });

TEST(DialogGraphicTest, KeepsWhatWasDrawnAcrossRepaints)
{
    QWidget dialog;
    DialogGraphic* control = AddGraphic(&dialog, 1, QStringLiteral("Vista previa"), {0, 0, 20, 20});
    control->Picture().SetPixel(3, 4, kRed);
    control->Redraw();
    // Each grab paints the control anew. The second round fails if the drawing lasts for one paint
    // only. Picture pixel (3, 4) shows at (4, 5) because of the default border.
    for (int round = 0; round < 2; ++round)
        EXPECT_EQ(control->grab().toImage().pixel(4, 5), ToQRgb(kRed));
}

TEST(DialogGraphicTest, MousePositionsAreInPicturePixels)
{
    QWidget dialog;
    DialogGraphic* control = AddGraphic(&dialog, 31001, QStringLiteral("Colores favoritos"), {0, 0, 50, 50},
                                        {.tracksMouse = true});
    EXPECT_TRUE(control->hasMouseTracking());
    QSignalSpy pressed(control, &DialogGraphic::LeftPressed);
    QSignalSpy released(control, &DialogGraphic::RightReleased);
    QTest::mousePress(control, Qt::LeftButton, {}, QPoint(11, 21));
    QTest::mouseRelease(control, Qt::LeftButton, {}, QPoint(11, 21));
    // Sends a press and a release, of which the spy counts the release. Control position (1, 1) is
    // the first pixel inside the border, hence (0, 0).
    QTest::mouseClick(control, Qt::RightButton, {}, QPoint(1, 1));
    ASSERT_EQ(pressed.count(), 1);
    EXPECT_EQ(pressed.front().front().toPoint(), QPoint(10, 20));
    ASSERT_EQ(released.count(), 1);
    EXPECT_EQ(released.front().front().toPoint(), QPoint(0, 0));
}

TEST(DialogGraphicTest, AClickReleasedOutsideIsNoClick)
{
    QWidget dialog;
    DialogGraphic* control = AddGraphic(&dialog, 1, QStringLiteral("Color"), {0, 0, 30, 30}, {.reportsClicks = true});
    QSignalSpy clicked(control, &DialogGraphic::Clicked);
    QTest::mousePress(control, Qt::LeftButton, {}, QPoint(5, 5));
    // x = 45 lies outside the control, which is 30 wide, though the event is still sent to it.
    QTest::mouseRelease(control, Qt::LeftButton, {}, QPoint(45, 5));
    EXPECT_EQ(clicked.count(), 0);
}

} // namespace
} // namespace cartelio::ui
