// The first step of a drag in the real window, after each thing a user does before it: the
// page must already hold its composition of now, so that the step recomposes only what the
// object leaves and reaches, and the screen shows what a whole painting shows.
#include "app/CanvasMouse.h"
#include "app/CanvasWidget.h"
#include "app/Dispatcher.h"
#include "app/Editor.h"
#include "app/MainWindow.h"
#include "app/commands/FileCommands.h"
#include "codecs/PictureCodec.h"
#include "dialogs/ui/ShapesDialog.h"
#include "page/ObjectResize.h"
#include "page/ShapeSettings.h"
#include "platform/ui/DialogKit.h"
#include "support/EditorTest.h"
#include "support/Fakes.h"
#include "support/TempHome.h"

#include <QApplication>
#include <QCursor>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace cartelio {
namespace {

// Handed to the window in place of the real display's area. It is smaller than the 1200 x 900
// photo, so the page opens reduced and the tests must convert between page and screen pixels.
const QRect kScreen(0, 0, 1000, 800);

// Neighbouring pixels differ in both directions, so an area left stale or drawn one pixel off
// shows up in a comparison. Pixel (1, 2) with seed 7 gets red 3 + 7 = 10, green 10 + 14 = 24 and
// blue 1 ^ 2 = 3. Other seeds shift red and green, which tells the pictures apart.
QImage Pattern(int w, int h, int seed)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb((3 * x + seed) & 255, (5 * y + 2 * seed) & 255, (x ^ y) & 255));
    return image;
}

// A picture of over a million pixels drawn at a tenth of its size: a draft while resized.
PageObject LargePicture(int seed)
{
    PageObject picture;
    picture.kind = ObjectKind::Image;
    picture.bitmap = Pattern(1100, 1000, seed);
    picture.width = 1100;
    picture.height = 1000;
    picture.scaledWidth = 110;
    picture.scaledHeight = 100;
    return picture;
}

// The window with a 1200 x 900 picture read (it opens at 50 % on this screen) in the move
// mode, holding a shape to drag and two large pictures, the first one over the second.
struct DragFixture {
    DragFixture() : editor(fakes.Get(), home.Folder()), window(editor, DefaultRoutes(), kScreen)
    {
        RunStartup(editor);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        photo = home.File(QStringLiteral("foto.png"));
        EXPECT_TRUE(WritePictureFile(Pattern(1200, 900, 0), photo, PictureFormat::Png));
        Start();
        QTest::qWait(300);   // the window's re-fit after its first show
    }
    // A destructor's body runs before the members are destroyed, so a dialog left open by a case
    // goes away while the editor and the window still exist.
    ~DragFixture() { ui::DiscardProgramDialogs(); }

    // The photo read and the three objects inserted.
    void Start()
    {
        // Needs `photo` written beforehand, which is why the constructor calls this late. One case
        // calls it a second time to start again on the same page.
        ReadPictureFrom(editor, photo);
        RunCommand(editor, CommandId::MoveObjects);
        ShapeSettings shape;
        shape.shapeWidth = 80;
        shape.shapeHeight = 50;
        shape.fillColour = RgbColour(0, 90, 200);
        Insert(ShapeObject(shape), QPoint(100, 100));
        Insert(LargePicture(40), QPoint(520, 300));
        Insert(LargePicture(90), QPoint(400, 220));
    }
    int Insert(PageObject object, QPoint at) { return testing::InsertAt(editor, std::move(object), at); }
    // Searches from the highest index down, so the latest object of a kind wins over earlier ones.
    // Index 1 is not looked at, and 0 means that none was found; the test below checks for at
    // least 2 before it uses the shape.
    int Last(ObjectKind kind)
    {
        for (int i = editor.page.objects.Count(); i >= 2; --i)
            if (editor.page.objects[i].kind == kind)
                return i;
        return 0;
    }
    ui::CanvasWidget* Canvas() { return window.Canvas(); }
    // Uses the scale of the moment, so a point kept across a zoom is no longer right. At 50 % the
    // page point (600, 500) becomes (300, 250) on the canvas.
    QPoint OnScreen(QPoint page) { return Canvas()->Scale().ToScreen(page); }
    // Read from the object's present box: ask again after the object has moved or changed size.
    QPoint CentreOf(int index) { return OnScreen(Page::RecordBox(editor.page.objects[index]).center()); }
    // Keys go to the window, mouse events to the canvas. Pending events are processed before
    // returning, so the repaint a key asks for does not spill into the next step.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(&window, key, modifiers);
        QApplication::processEvents();
    }
    // Built by hand to control the button state. `buttons` is what is held after the event, as Qt
    // reports it: left for the press and the moves, none for the release. A move names no button
    // of its own, since none changed.
    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, QPointF(at), QPointF(Canvas()->mapToGlobal(at)),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(Canvas(), &event);
        QApplication::processEvents();
    }
    // A press at `from`, a movement half way and the release `by` screen pixels away.
    void Drag(QPoint from, QPoint by)
    {
        // The pointer is brought to the start before the press. A drag by (12, 8) then moves to
        // (6, 4) and to (12, 8), and releases where the last move ended.
        QTest::mouseMove(Canvas(), from);
        Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
        Mouse(QEvent::MouseMove, from + by / 2, Qt::LeftButton);
        Mouse(QEvent::MouseMove, from + by, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, from + by, Qt::NoButton);
    }
    void Band(CommandId mode, QPoint from, QPoint by)
    {
        // The move mode is restored afterwards; otherwise the test's own drag would draw a second
        // band instead of moving the shape.
        RunCommand(editor, mode);
        Drag(from, by);
        RunCommand(editor, CommandId::MoveObjects);
    }
    // The large picture on top selected and grown by its bottom-right handle over the other.
    void ResizePicture(int index, QPoint by)
    {
        // The click comes first because the handle belongs to the selected object. The corner is
        // then worked out from the pick box at the present scale, and `by` counts screen pixels,
        // so at 50 % the pointer covers twice as many page pixels.
        QTest::mouseClick(Canvas(), Qt::LeftButton, Qt::NoModifier, CentreOf(index));
        const QPoint corner = CornerPoint(Canvas()->Scale().ToScreen(editor.page.PickBox(index)), BoxCorner::BottomRight);
        Drag(corner + QPoint(1, -1), by);
    }
    // What the window's backing store holds of the canvas's visible part, and what a whole
    // painting of it shows.
    std::pair<QImage, QImage> ScreenAndPainting()
    {
        // Pending paints must reach the backing store first, or the grab would hold the picture
        // from before the last step.
        QApplication::processEvents();
        // Limited to the part in view, because the window has nothing to grab for canvas areas
        // scrolled out of it. The rectangle is moved into window coordinates for the screen and
        // stays in canvas coordinates for the painting.
        const QRect visible = Canvas()->visibleRegion().boundingRect();
        const QRect inWindow(Canvas()->mapTo(&window, visible.topLeft()), visible.size());
        const QImage screen =
            window.screen()
                ->grabWindow(window.winId(), inWindow.x(), inWindow.y(), inWindow.width(), inWindow.height())
                .toImage()
                .convertToFormat(QImage::Format_RGB32);
        // The widget is rendered afresh here, independent of which areas were updated earlier.
        // Both images get the same format so that comparing them compares pixels.
        return {screen, Canvas()->grab(visible).toImage().convertToFormat(QImage::Format_RGB32)};
    }

    // The order matters: the editor is built from the prompts and the folder, and the window from
    // the editor, so they are declared in that order and destroyed in the reverse one.
    testing::TempHome home;
    testing::FakePrompts fakes;
    Editor editor;
    ui::MainWindow window;
    QString photo;
};

TEST(FirstDragStepTest, EveryWayToADragLeavesThePageHoldingItsComposition)
{
    using F = DragFixture;
    const struct Case {
        const char* name;
        std::function<void(F&)> before;
    } cases[] = {
        {"nothing", [](F&) {}},
        {"another drag", [](F& f) { f.Drag(f.CentreOf(f.Last(ObjectKind::Shape)), QPoint(12, 8)); }},
        {"a shape inserted through its dialog",
         [](F& f) {
             RunCommand(f.editor, CommandId::InsertShape);
             ui::ShapesDialog* dialog = nullptr;
             for (QWidget* widget : QApplication::topLevelWidgets())
                 if (auto* shapes = qobject_cast<ui::ShapesDialog*>(widget); shapes && shapes->isVisible())
                     dialog = shapes;
             // A failed assertion leaves just this lambda; the test loop looks for a fatal failure
             // afterwards and stops there.
             ASSERT_NE(dialog, nullptr);
             ui::FindControl<QLineEdit>(dialog, ui::ShapesDialog::kPixelWidth)->setText(QStringLiteral("60"));
             ui::FindControl<QLineEdit>(dialog, ui::ShapesDialog::kPixelHeight)->setText(QStringLiteral("40"));
             QTest::mouseClick(ui::FindControl<QWidget>(dialog, ui::ShapesDialog::kAccept), Qt::LeftButton);
             QApplication::processEvents();
         }},
        {"a picture inserted through its command",
         [](F& f) {
             const QString picture = f.home.File(QStringLiteral("dibujo.png"));
             ASSERT_TRUE(WritePictureFile(Pattern(90, 70, 7), picture, PictureFormat::Png));
             // Queued before the command runs, as the answer to its request for a file.
             f.fakes.files.paths.push_back(picture);
             const int count = f.editor.page.objects.Count();
             RunCommand(f.editor, CommandId::InsertPicture);
             QApplication::processEvents();
             // Without this check a command that inserted nothing would turn the case into a copy
             // of "nothing" and still pass.
             ASSERT_EQ(f.editor.page.objects.Count(), count + 1);
         }},
        {"an undo", [](F& f) { f.Key(Qt::Key_Z, Qt::ControlModifier); }},
        {"an undo and a redo",
         [](F& f) {
             f.Key(Qt::Key_Z, Qt::ControlModifier);
             f.Key(Qt::Key_Y, Qt::ControlModifier);
         }},
        {"a nudge",
         [](F& f) {
             QTest::mouseClick(f.Canvas(), Qt::LeftButton, Qt::NoModifier, f.CentreOf(f.Last(ObjectKind::Shape)));
             f.Key(Qt::Key_Right);
         }},
        {"a deletion",
         [](F& f) {
             // No click precedes the key here: the cursor is put over the picture to be deleted.
             QCursor::setPos(f.Canvas()->mapToGlobal(f.CentreOf(f.Last(ObjectKind::Image))));
             f.Key(Qt::Key_Delete);
         }},
        {"a zoom in and back",
         [](F& f) {
             const ViewScale fitted = f.Canvas()->Scale();
             // Events are processed after both zooms, so the canvas really passes through the
             // other scale instead of merging the two changes.
             f.window.ZoomTo(ViewScale::AtStep(fitted.Step() + 1));
             QApplication::processEvents();
             f.window.ZoomTo(fitted);
             QApplication::processEvents();
         }},
        {"a cover band", [](F& f) { f.Band(CommandId::CoverArea, f.OnScreen(QPoint(600, 500)), QPoint(80, 60)); }},
        {"an underline band",
         [](F& f) { f.Band(CommandId::UnderlineArea, f.OnScreen(QPoint(380, 180)), QPoint(120, 90)); }},
        {"a picture resized over another", [](F& f) { f.ResizePicture(f.Last(ObjectKind::Image), QPoint(60, 45)); }},
        {"a picture resized over another and undone",
         [](F& f) {
             f.ResizePicture(f.Last(ObjectKind::Image), QPoint(60, 45));
             f.Key(Qt::Key_Z, Qt::ControlModifier);
         }},
        {"the bubble shadow changed", [](F& f) { f.editor.objectDialogs.bubble.shadow ^= 1; }},
        {"the photo read again and the objects inserted", [](F& f) { f.Start(); }},
    };
    for (const Case& c : cases) {
        // A new window and page for each case, so that nothing done by one prepares the page for
        // the next.
        DragFixture f;
        c.before(f);
        if (::testing::Test::HasFatalFailure())
            return;
        Page& page = f.editor.page;
        const int shape = f.Last(ObjectKind::Shape);
        ASSERT_GE(shape, 2) << c.name;
        // A copy, not a reference: the drag changes the object and the old position is compared
        // afterwards.
        const PageObject from = page.objects[shape];
        const QPoint grab = f.CentreOf(shape);
        // Read after the preparation, whose own compositions are allowed, and before the press, so
        // a whole composition made by either the press or the first move is caught.
        const std::uint64_t compositions = page.WholeCompositions();
        QTest::mouseMove(f.Canvas(), grab);
        f.Mouse(QEvent::MouseButtonPress, grab, Qt::LeftButton);
        f.Mouse(QEvent::MouseMove, grab + QPoint(14, 9), Qt::LeftButton);
        EXPECT_EQ(page.WholeCompositions(), compositions) << c.name << ": the first step recomposed the whole page";
        EXPECT_NE(page.objects[shape].x, from.x) << c.name << ": the shape moved";

        const auto [screen, painting] = f.ScreenAndPainting();
        EXPECT_TRUE(screen == painting) << c.name << ": the screen holds what a whole painting shows";
        // A deep copy taken before the page is recomposed, as the raster is about to be
        // overwritten. The screen comparison also had to come earlier, while the partial result
        // was still the one in use.
        const QImage partial = page.pageBitmap.Image().copy();
        page.Recompose();
        EXPECT_TRUE(partial == page.pageBitmap.Image()) << c.name << ": the page is its whole composition";
        // Ends the drag, so the fixture is not destroyed in the middle of one.
        f.Mouse(QEvent::MouseButtonRelease, grab + QPoint(14, 9), Qt::NoButton);
    }
}

} // namespace
} // namespace cartelio
