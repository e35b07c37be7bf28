/*
 * Drives the main window's canvas with hand-made mouse events and checks the effect on the
 * editor's state: object position and drag flag, cover band, selected colour and open dialogs.
 * Each test builds its own fixture, sends presses, moves and releases in the order a user would
 * cause them, then reads the result from the shared editor or the canvas cursor. Events go
 * directly to the canvas, so a test can use positions outside it and button states of its choice.
 */
#include "app/CanvasWidget.h"
#include "app/Dispatcher.h"
#include "app/Editor.h"
#include "app/MainWindow.h"
#include "platform/ui/DialogKit.h"
#include "support/Fakes.h"
#include "support/TempHome.h"

#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace cartelio {
namespace {

// A window whose page holds one 40 x 30 object at (100, 100).
struct CanvasFixture {
    CanvasFixture() : editor(fakes.Get(), home.Folder()), window(editor, DefaultRoutes(), QRect(0, 0, 1600, 1200))
    {
        RunStartup(editor);
        editor.page.backgroundBitmap = Surface(794, 955, kWhite);
        PageObject object;
        object.kind = ObjectKind::Shape;
        object.x = 100;
        object.y = 100;
        object.width = 40;
        object.height = 30;
        const int index = editor.page.objects.Append();
        editor.page.objects[index] = object;
        window.show();
        // EXPECT rather than ASSERT, because a fatal assertion returns from its function and
        // cannot be used in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    ui::CanvasWidget* Canvas() { return window.Canvas(); }
    // Index 2 is where the constructor's Append lands after RunStartup; if startup left a
    // different number of objects, this would name the wrong one.
    PageObject& Object() { return editor.page.objects[2]; }

    // Sends a mouse event straight to the canvas, as Qt delivers it (also outside it).
    void Send(QEvent::Type type, QPoint position, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        // `button` is the one that changed and `buttons` those held afterwards: a left press
        // passes Left and Left, a move NoButton and Left, a release Left and NoButton.
        QMouseEvent event(type, QPointF(position), Canvas()->mapToGlobal(QPointF(position)), button, buttons,
                          Qt::NoModifier);
        // sendEvent delivers synchronously, so expectations can follow without running the event
        // loop.
        QApplication::sendEvent(Canvas(), &event);
    }

    // Members are built in this order and destroyed in reverse: the editor takes the fakes and the
    // folder, and the window takes the editor.
    testing::TempHome home;
    testing::FakePrompts fakes;
    Editor editor;
    ui::MainWindow window;
};

TEST(CanvasWidgetTest, LeftDragMovesTheObjectByCanvasPixels)
{
    CanvasFixture f;
    f.Send(QEvent::MouseButtonPress, {110, 110}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(f.Object().dragging, 1);
    EXPECT_EQ(f.Canvas()->cursor().shape(), Qt::CrossCursor);
    f.Send(QEvent::MouseMove, {130, 125}, Qt::NoButton, Qt::LeftButton);
    // The pointer went (20, 15) from the press, so the object goes from (100, 100) to (120, 115).
    EXPECT_EQ(QPoint(f.Object().x, f.Object().y), QPoint(120, 115));
    f.Send(QEvent::MouseButtonRelease, {130, 125}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(f.Object().dragging, 0);
    EXPECT_EQ(f.Canvas()->cursor().shape(), Qt::ArrowCursor);
}

TEST(CanvasWidgetTest, MovesWithoutAButtonAreNotForwarded)
{
    CanvasFixture f;
    f.Send(QEvent::MouseButtonPress, {110, 110}, Qt::LeftButton, Qt::LeftButton);
    f.Send(QEvent::MouseMove, {150, 150}, Qt::NoButton, Qt::NoButton);
    // A forwarded move would have put the object at (140, 140).
    EXPECT_EQ(QPoint(f.Object().x, f.Object().y), QPoint(100, 100));
}

TEST(CanvasWidgetTest, ReleaseOutsideTheCanvasEndsTheDrag)
{
    CanvasFixture f;
    f.Send(QEvent::MouseButtonPress, {110, 110}, Qt::LeftButton, Qt::LeftButton);
    f.Send(QEvent::MouseMove, {-20, 60}, Qt::NoButton, Qt::LeftButton);
    f.Send(QEvent::MouseButtonRelease, {-20, 60}, Qt::LeftButton, Qt::NoButton);
    // From (110, 110) to (-20, 60) is (-130, -50), which gives (-30, 50): the position is not
    // clamped to the page.
    EXPECT_EQ(QPoint(f.Object().x, f.Object().y), QPoint(-30, 50));
    EXPECT_EQ(f.Object().dragging, 0);
    // The left button is reported as held, so only the ended drag can keep the object still.
    f.Send(QEvent::MouseMove, {200, 200}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(QPoint(f.Object().x, f.Object().y), QPoint(-30, 50));
}

TEST(CanvasWidgetTest, SecondClickOfADoubleClickIsAPress)
{
    CanvasFixture f;
    f.editor.mouseMode = MouseMode::Cover;
    f.Send(QEvent::MouseButtonPress, {110, 110}, Qt::LeftButton, Qt::LeftButton);
    f.Send(QEvent::MouseButtonRelease, {110, 110}, Qt::LeftButton, Qt::NoButton);
    // Qt sends a double-click event in place of the second press. Its position differs from the
    // first press, so a band start left over from that one would show.
    f.Send(QEvent::MouseButtonDblClick, {120, 130}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(f.editor.canvasMouse.bandActive);
    EXPECT_EQ(f.editor.canvasMouse.bandStart, QPoint(120, 130));
}

TEST(CanvasWidgetTest, DoubleClickOnAnObjectOpensItsDialogWithoutADrag)
{
    CanvasFixture f;
    f.Send(QEvent::MouseButtonPress, {110, 110}, Qt::LeftButton, Qt::LeftButton);
    f.Send(QEvent::MouseButtonRelease, {110, 110}, Qt::LeftButton, Qt::NoButton);
    f.Send(QEvent::MouseButtonDblClick, {110, 110}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(f.editor.objectDialogs.shapeDialogOpen);
    EXPECT_EQ(f.Object().dragging, 0);
    EXPECT_EQ(f.Canvas()->cursor().shape(), Qt::ArrowCursor);
    // The button is still down after the double click; a drag begun by it would move the object by
    // (40, 40).
    f.Send(QEvent::MouseMove, {150, 150}, Qt::NoButton, Qt::LeftButton);
    f.Send(QEvent::MouseButtonRelease, {150, 150}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(QPoint(f.Object().x, f.Object().y), QPoint(100, 100));
    ui::DiscardProgramDialogs();
}

TEST(CanvasWidgetTest, RightReleaseCapturesTheShownColour)
{
    CanvasFixture f;
    f.editor.page.pageBitmap.Image().setPixel(300, 400, qRgb(10, 20, 30));
    f.editor.page.ShowPage();
    f.Send(QEvent::MouseButtonPress, {300, 400}, Qt::RightButton, Qt::RightButton);
    // Still 0 after the press, which shows that the release does the capturing.
    EXPECT_EQ(f.editor.selectedColour, 0);
    f.Send(QEvent::MouseButtonRelease, {300, 400}, Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(f.editor.selectedColour, RgbColour(10, 20, 30));
    // Closes whatever other windows the capture opened, before the fixture goes.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget != &f.window && widget->isVisible())
            widget->close();
}

TEST(CanvasWidgetTest, LeftAndMiddleReleasesDoNotCapture)
{
    CanvasFixture f;
    f.editor.page.pageBitmap.Image().setPixel(300, 400, qRgb(10, 20, 30));
    f.editor.page.ShowPage();
    f.Send(QEvent::MouseButtonRelease, {300, 400}, Qt::LeftButton, Qt::NoButton);
    f.Send(QEvent::MouseButtonRelease, {300, 400}, Qt::MiddleButton, Qt::NoButton);
    // The pixel's colour is not 0, so a capture by either release would show here.
    EXPECT_EQ(f.editor.selectedColour, 0);
}

} // namespace
} // namespace cartelio
