/*
 * Sends Qt Test mouse events to the canvas of a real main window and checks what each mouse mode
 * leaves on the page. The fixture starts the editor, shows the window and reads a picture whose
 * pixels encode their own position, so a colour tells which page pixel ended up where. The
 * dragging tests choose a mode through its menu action, then press and move, and send the release
 * separately, so that the page can be checked both during the drag and after it.
 */
#include "app/CanvasWidget.h"
#include "app/Dispatcher.h"
#include "app/Editor.h"
#include "app/MainWindow.h"
#include "app/commands/FileCommands.h"
#include "codecs/PictureCodec.h"
#include "support/Fakes.h"
#include "support/TempHome.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace cartelio {
namespace {

constexpr QRgb kRed = 0xFFFF0000u;
constexpr QRgb kOrange = 0xFFFF8040u;

// Each pixel tells where it was: red is x, green is y (both below 256).
QImage Located(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x, y, 77));
    return image;
}

QPoint LocationOf(QRgb pixel) { return {qRed(pixel), qGreen(pixel)}; }

// A main window whose page was read from a 250 x 200 picture, driven by Qt Test mouse
// events on its real canvas, with the modes chosen from the menu.
struct ModesFixture {
    ModesFixture() : editor(fakes.Get(), home.Folder()), window(editor, DefaultRoutes(), QRect(0, 0, 1600, 1200))
    {
        RunStartup(editor);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        const QString path = home.File(QStringLiteral("foto.png"));
        // PNG is lossless, so the positions held in the colours survive the trip through the file.
        EXPECT_TRUE(WritePictureFile(Located(250, 200), path, PictureFormat::Png));
        ReadPictureFrom(editor, path);
    }
    ~ModesFixture()
    {
        // Closes other windows a test left visible, so that they do not stay open into the next
        // test; the main window goes with its member.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget != &window && widget->isVisible())
                widget->close();
    }

    ui::CanvasWidget* Canvas() { return window.Canvas(); }
    QRgb Shown(int x, int y) { return Canvas()->Shown().pixel(x, y); }
    void Choose(CommandId id)
    {
        QAction* action = window.Action(id);
        // A disabled action fails here and nothing is triggered, but the test goes on: ASSERT
        // leaves only the function it stands in.
        ASSERT_TRUE(action->isEnabled());
        action->trigger();
    }
    void Drag(QPoint from, QPoint to)
    {
        // The button stays down at the end: the caller looks at the drag in progress and then
        // sends the release itself.
        QTest::mousePress(Canvas(), Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(Canvas(), (from + to) / 2);
        QTest::mouseMove(Canvas(), to);
    }

    // Order matters: the editor is built from `home` and `fakes`, and the window from the editor,
    // so each must be declared before what uses it.
    testing::TempHome home;
    testing::FakePrompts fakes;
    Editor editor;
    ui::MainWindow window;
};

TEST(CanvasModesTest, MoverObjetosDragsAnObjectAcrossTheCanvas)
{
    ModesFixture f;
    PageObject shape;
    shape.kind = ObjectKind::Shape;
    shape.x = 100;
    shape.y = 100;
    shape.width = 40;
    shape.height = 30;
    f.editor.page.objects[f.editor.page.objects.Append()] = shape;
    f.editor.page.RefreshPage();
    const QRgb drawn = f.Shown(120, 115);
    ASSERT_NE(drawn, Located(250, 200).pixel(120, 115)) << "the object shows on the canvas";

    f.Choose(CommandId::MoveObjects);
    f.Drag({110, 110}, {160, 140});
    EXPECT_EQ(f.Canvas()->cursor().shape(), Qt::CrossCursor);
    QTest::mouseRelease(f.Canvas(), Qt::LeftButton, Qt::NoModifier, {160, 140});

    const PageObject& moved = f.editor.page.objects[2];
    // The drag goes 50 right and 30 down, so (100, 100) becomes (150, 130), and the sample point
    // (120, 115) becomes (170, 145).
    EXPECT_EQ(QPoint(moved.x, moved.y), QPoint(150, 130));
    EXPECT_EQ(f.Shown(170, 145), drawn);
    EXPECT_EQ(f.Shown(110, 105), Located(250, 200).pixel(110, 105)) << "the old place shows the picture again";
    EXPECT_EQ(f.Canvas()->cursor().shape(), Qt::ArrowCursor);
}

TEST(CanvasModesTest, TaparCoversA100By50AreaInBlocks)
{
    ModesFixture f;
    f.Choose(CommandId::CoverArea);
    f.Drag({50, 40}, {150, 90});
    EXPECT_EQ(f.Shown(100, 40), kRed) << "the band shows while dragging";
    EXPECT_EQ(f.Shown(150, 65), kRed);
    QTest::mouseRelease(f.Canvas(), Qt::LeftButton, Qt::NoModifier, {150, 90});

    for (QPoint p : {QPoint(50, 40), QPoint(59, 49), QPoint(100, 65), QPoint(149, 89)}) {
        const QPoint from = LocationOf(f.Shown(p.x(), p.y()));
        // The area shows its own top-left tenth enlarged: the pixel at (100, 65) comes from about
        // (55, 42.5).
        EXPECT_NEAR(from.x(), 50 + (p.x() - 50) / 10.0, 1.0) << p.x() << ", " << p.y();
        EXPECT_NEAR(from.y(), 40 + (p.y() - 40) / 10.0, 1.0) << p.x() << ", " << p.y();
    }
    // The far edges are exclusive: x = 150 and y = 90 keep the picture, although the drag ended
    // there.
    for (QPoint p : {QPoint(49, 60), QPoint(150, 60), QPoint(100, 39), QPoint(100, 90)})
        EXPECT_EQ(f.Shown(p.x(), p.y()), Located(250, 200).pixel(p)) << p.x() << ", " << p.y();
}

TEST(CanvasModesTest, SubrayadoOutlinesTheAreaInOrange)
{
    ModesFixture f;
    f.Choose(CommandId::UnderlineArea);
    f.Drag({20, 30}, {90, 70});
    EXPECT_EQ(f.Shown(55, 30), kOrange);
    QTest::mouseRelease(f.Canvas(), Qt::LeftButton, Qt::NoModifier, {90, 70});
    // The line is two pixels wide and grows right and down: the right side covers x = 90 and 91,
    // and 92 is untouched.
    for (QPoint p : {QPoint(20, 30), QPoint(55, 31), QPoint(21, 50), QPoint(91, 50), QPoint(55, 71)})
        EXPECT_EQ(f.Shown(p.x(), p.y()), kOrange) << p.x() << ", " << p.y();
    for (QPoint p : {QPoint(55, 50), QPoint(19, 50), QPoint(92, 50)})
        EXPECT_EQ(f.Shown(p.x(), p.y()), Located(250, 200).pixel(p)) << p.x() << ", " << p.y();
    EXPECT_EQ(f.editor.page.backgroundBitmap.GetPixel(55, 30), FromQRgb(kOrange)) << "drawn into the picture";
}

TEST(CanvasModesTest, RightClickCapturesTheColourUnderThePointer)
{
    ModesFixture f;
    // Capturing is on from the start, so no mode is chosen here.
    ASSERT_EQ(f.window.Action(CommandId::CaptureColour)->isChecked(), true);
    QTest::mouseClick(f.Canvas(), Qt::RightButton, Qt::NoModifier, {120, 45});
    EXPECT_EQ(f.editor.selectedColour, RgbColour(120, 45, 77));
}

} // namespace
} // namespace cartelio
