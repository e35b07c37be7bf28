/*
 * Sends keys and mouse events to a real window and checks where three squares end up, in the
 * object table and in the pixels of the canvas. The fixture inserts the squares through the page
 * history, so undo and redo have steps to work on from the start. Arrow keys act on the object
 * picked by a click, while Delete acts on what lies under the pointer, so tests click or place the
 * pointer before pressing a key. Several tests then leave the move mode to check that the same
 * keys stop working.
 */
#include "app/CanvasWidget.h"
#include "app/Dispatcher.h"
#include "app/Editor.h"
#include "app/MainWindow.h"
#include "support/Fakes.h"
#include "support/TempHome.h"

#include <QAction>
#include <QCursor>
#include <QTest>
#include <gtest/gtest.h>

namespace cartelio {
namespace {

// A shown, active window in the move mode whose page holds three 20 x 20 squares at
// (100, 100), (200, 100) and (300, 100), inserted in that order.
struct KeysFixture {
    KeysFixture() : editor(fakes.Get(), home.Folder()), window(editor, DefaultRoutes(), QRect(0, 0, 1600, 1200))
    {
        RunStartup(editor);
        // A plain white page, so a removed square shows as white pixels.
        editor.page.backgroundBitmap = Surface(794, 955, kWhite);
        RunCommand(editor, CommandId::MoveObjects);
        for (int x : {100, 200, 300}) {
            PageObject square;
            square.kind = ObjectKind::Image;
            square.bitmap = QImage(20, 20, QImage::Format_RGB32);
            // The left edge is coded in the red value, so a pixel tells which square it belongs
            // to: 100, 200, and 300 % 256 = 44.
            square.bitmap.fill(qRgb(x % 256, 0, 255));
            square.x = x;
            square.y = 100;
            square.width = square.height = 20;
            editor.page.history.Insert(square);
        }
        editor.page.RefreshPage();
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    ui::CanvasWidget& Canvas() { return *window.Canvas(); }
    QPoint At(int index) const { return {editor.page.objects[index].x, editor.page.objects[index].y}; }
    std::vector<int> Lefts() const
    {
        std::vector<int> lefts;
        // Entry 1 is not a square. The squares are numbers 2, 3 and 4, in the order of insertion.
        for (int i = 2; i <= editor.page.objects.Count(); ++i)
            lefts.push_back(editor.page.objects[i].x);
        return lefts;
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(&window, key, modifiers);
    }
    // Moves the real pointer, whose position is global, so the canvas point is converted first.
    void PointAt(QPoint canvasPoint) { QCursor::setPos(Canvas().mapToGlobal(canvasPoint)); }

    testing::TempHome home;
    testing::FakePrompts fakes;
    Editor editor;
    ui::MainWindow window;
};

TEST(CanvasKeysTest, ArrowsNudgeThePickedObjectAsOneStep)
{
    KeysFixture f;
    QTest::mouseClick(&f.Canvas(), Qt::LeftButton, Qt::NoModifier, QPoint(210, 110));
    f.Key(Qt::Key_Right);
    f.Key(Qt::Key_Right);
    f.Key(Qt::Key_Down, Qt::ShiftModifier);
    f.Key(Qt::Key_Left, Qt::ShiftModifier);
    f.Key(Qt::Key_Up);
    // An arrow moves by 1, with Shift by 10. From (200, 100), two steps right, ten down, ten left
    // and one up give x = 200 + 2 - 10 = 192 and y = 100 + 10 - 1 = 109.
    EXPECT_EQ(f.At(3), QPoint(192, 109));
    EXPECT_EQ(f.Canvas().Shown().pixel(192, 109), qRgb(200, 0, 255));
    f.Key(Qt::Key_Z, Qt::ControlModifier);   // the whole run at once
    EXPECT_EQ(f.At(3), QPoint(200, 100));
    EXPECT_EQ(f.Lefts(), (std::vector<int>{100, 200, 300}));
    f.Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(f.At(3), QPoint(192, 109));
}

TEST(CanvasKeysTest, ArrowsDoNothingBeforeAPickOrOutsideTheMoveMode)
{
    KeysFixture f;
    f.Key(Qt::Key_Right);
    EXPECT_EQ(f.Lefts(), (std::vector<int>{100, 200, 300}));
    // Picks the first square while still in the move mode, so the arrow after the change of mode
    // is ignored because of the mode and not for want of a pick.
    QTest::mouseClick(&f.Canvas(), Qt::LeftButton, Qt::NoModifier, QPoint(110, 110));
    RunCommand(f.editor, CommandId::CoverArea);
    f.Key(Qt::Key_Right);
    EXPECT_EQ(f.Lefts(), (std::vector<int>{100, 200, 300}));
}

TEST(CanvasKeysTest, DeleteRemovesTheObjectUnderThePointer)
{
    KeysFixture f;
    // Row 119 is the last one of the square, which covers 100 to 119.
    f.PointAt({205, 119});
    f.Key(Qt::Key_Delete);
    EXPECT_EQ(f.Lefts(), (std::vector<int>{100, 300}));
    EXPECT_EQ(f.Canvas().Shown().pixel(205, 110), qRgb(255, 255, 255));
    f.PointAt({150, 150});   // nothing there
    f.Key(Qt::Key_Delete);
    EXPECT_EQ(f.Lefts(), (std::vector<int>{100, 300}));
    // One undo brings the square back, so the Delete over the empty spot recorded no step of its
    // own.
    f.Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(f.Lefts(), (std::vector<int>{100, 200, 300}));
    EXPECT_EQ(f.Canvas().Shown().pixel(205, 110), qRgb(200, 0, 255));
    // This is redo, the same as Ctrl+Y: the square is removed again.
    f.Key(Qt::Key_Z, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(f.Lefts(), (std::vector<int>{100, 300}));
}

TEST(CanvasKeysTest, RedoAndDeleteFollowTheUndoItemAndTheMoveMode)
{
    KeysFixture f;
    // Takes back the last insertion, the square at 300, which leaves a step to redo.
    f.Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(f.Lefts(), (std::vector<int>{100, 200}));
    RunCommand(f.editor, CommandId::UnderlineArea);   // greys "Deshacer"
    // Redo is ignored while "Deshacer" is grey, and so is the Delete below, though the pointer is
    // on the first square.
    f.Key(Qt::Key_Y, Qt::ControlModifier);
    f.PointAt({105, 105});
    f.Key(Qt::Key_Delete);
    EXPECT_EQ(f.Lefts(), (std::vector<int>{100, 200}));
    RunCommand(f.editor, CommandId::MoveObjects);
    // The step was kept while the other mode was on, so redo brings back the square at 300.
    f.Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(f.Lefts(), (std::vector<int>{100, 200, 300}));
}

TEST(CanvasKeysTest, UndoAfterADragPutsTheObjectWhereTheDragBegan)
{
    KeysFixture f;
    QTest::mousePress(&f.Canvas(), Qt::LeftButton, Qt::NoModifier, QPoint(105, 105));
    for (QPoint p : {QPoint(120, 130), QPoint(140, 160), QPoint(165, 205)}) {
        // Built by hand so that each move reports the left button as held, as in a real drag.
        QMouseEvent move(QEvent::MouseMove, QPointF(p), f.Canvas().mapToGlobal(QPointF(p)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&f.Canvas(), &move);
    }
    QTest::mouseRelease(&f.Canvas(), Qt::LeftButton, Qt::NoModifier, QPoint(165, 205));
    // The press was 5 pixels inside the square on both axes, and that offset is kept: (165, 205)
    // less 5 gives (160, 200).
    EXPECT_EQ(f.At(2), QPoint(160, 200));
    f.Key(Qt::Key_Z, Qt::ControlModifier);   // the drag, not the last insertion
    EXPECT_EQ(f.At(2), QPoint(100, 100));
    EXPECT_EQ(f.Lefts(), (std::vector<int>{100, 200, 300}));
    EXPECT_EQ(f.Canvas().Shown().pixel(105, 105), qRgb(100, 0, 255));
}

TEST(CanvasKeysTest, WithOnlyInsertionsDeshacerTakesThemFromTheLast)
{
    KeysFixture f;
    f.editor.settings.app.soundOff = 0;
    QAction* undo = f.window.Action(CommandId::Undo);
    // What must be left after each undo: the squares go in the order 300, 200, 100.
    for (const std::vector<int>& left : {std::vector<int>{100, 200}, {100}, {}}) {
        undo->trigger();
        EXPECT_EQ(f.Lefts(), left);
    }
    EXPECT_EQ(f.Canvas().Shown(), f.editor.page.backgroundBitmap.Image());
    undo->trigger();   // nothing left: no sound, no change
    f.Key(Qt::Key_Z, Qt::ControlModifier);
    // Five undos were asked for, two of them with nothing left, and just the three that removed a
    // square made a sound.
    EXPECT_EQ(f.fakes.sound.played, (std::vector<Sound>(3, Sound::Undo)));
    RunCommand(f.editor, CommandId::CoverArea);
    EXPECT_FALSE(undo->isEnabled());
}

} // namespace
} // namespace cartelio
