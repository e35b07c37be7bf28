#include "app/CanvasWidget.h"
#include "app/Dispatcher.h"
#include "app/Editor.h"
#include "app/MainWindow.h"
#include "app/ScaledRegion.h"
#include "app/commands/FileCommands.h"
#include "app/commands/ObjectCommands.h"
#include "codecs/PictureCodec.h"
#include "dialogs/BubbleSettings.h"
#include "platform/ui/DialogKit.h"
#include "support/Fakes.h"
#include "support/TempHome.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDropEvent>
#include <QMenuBar>
#include <QMimeData>
#include <QToolButton>
#include <QScrollArea>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QUrl>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace cartelio {
namespace {

constexpr QRgb kRed = 0xFFFF0000u;
constexpr QRgb kOrange = 0xFFFF8040u;

// Each pixel tells where it was: x in red and the high half of blue, y in green and the
// low half of blue (both below 4096).
QRgb LocatedPixel(int x, int y) { return qRgb(x & 255, y & 255, ((x >> 8) << 4) | (y >> 8)); }
QImage Located(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, LocatedPixel(x, y));
    return image;
}

const QRect kScreen(0, 0, 800, 600);
const QSize kPicture(1200, 1000);   // opens at 50 % on kScreen
constexpr int kHalf = 6, kQuarter = 4, kTwoThirds = 7, kFull = 8, kOneAndAHalf = 9, kTriple = 11;

// A main window on an 800 x 600 screen whose page was read from a 1200 x 1000 picture,
// driven by Qt Test events on its real canvas.
struct ZoomFixture {
    ZoomFixture() : editor(fakes.Get(), home.Folder()), window(editor, DefaultRoutes(), kScreen)
    {
        RunStartup(editor);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        ReadPictureFrom(editor, Write("foto.png", Located(kPicture.width(), kPicture.height())));
        QApplication::processEvents();
    }
    // After a change of the window's state: its geometry arrives from the window system
    // some time later, and the keys are the window's shortcuts, so it must be active.
    void Settle()
    {
        for (int settled = 0, tries = 0; settled < 3 && tries < 100; ++tries) {
            const QRect before = window.geometry();
            QTest::qWait(10);
            settled = window.geometry() == before ? settled + 1 : 0;
        }
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // The window's re-fit 200 ms after its first show has run: a window the case makes
    // stick out of the screen would meet it otherwise.
    void AfterTheFirstRefit() { QTest::qWait(300); }
    // The dialogs a case opened (a captured colour's, an object's) go with it.
    ~ZoomFixture() { ui::DiscardProgramDialogs(); }

    QString Write(const char* name, const QImage& image)
    {
        const QString path = home.File(QLatin1String(name));
        EXPECT_TRUE(WritePictureFile(image, path, PictureFormat::Png));
        return path;
    }
    ui::CanvasWidget* Canvas() { return window.Canvas(); }
    QScrollArea* Scroll() { return window.findChild<QScrollArea*>(); }
    QWidget* Viewport() { return Scroll()->viewport(); }
    int Step() { return Canvas()->Scale().Step(); }
    void ZoomTo(int step)
    {
        window.ZoomTo(ViewScale::AtStep(step));
        QApplication::processEvents();
    }
    void Choose(CommandId id)
    {
        QAction* action = window.Action(id);
        ASSERT_TRUE(action->isEnabled());
        action->trigger();
    }
    int AddShape(QRect box)
    {
        PageObject shape;
        shape.kind = ObjectKind::Shape;
        shape.x = box.x();
        shape.y = box.y();
        shape.width = box.width();
        shape.height = box.height();
        const int index = editor.page.objects.Append();
        editor.page.objects[index] = shape;
        editor.page.RefreshPage();
        return index;
    }
    // What the canvas shows on screen, one pixel per canvas pixel.
    QImage Grabbed(QRect area)
    {
        QApplication::processEvents();
        return Canvas()->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
    }
    // A wheel turn at `at` in `target` (the canvas unless given).
    void Wheel(QPoint at, int turn, Qt::KeyboardModifiers modifiers, QWidget* target = nullptr)
    {
        target = target ? target : Canvas();
        QWheelEvent event(QPointF(at), QPointF(target->mapToGlobal(at)), QPoint(), QPoint(0, turn), Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &event);
        QApplication::processEvents();
    }
    // The page point shown at a viewport position.
    QPoint PageAt(QPoint viewport) { return Canvas()->ToPage(Canvas()->mapFrom(Viewport(), viewport)); }
    // The widget under a viewport position, as the window system delivers the pointer's
    // events: the canvas, the sheet around it or the viewport itself.
    QWidget* Under(QPoint viewport)
    {
        QWidget* child = Viewport()->childAt(viewport);
        return child ? child : Viewport();
    }
    // A Ctrl + wheel turn with the pointer at a viewport position.
    void ControlWheelAt(QPoint viewport, int turn)
    {
        QWidget* target = Under(viewport);
        Wheel(target->mapFrom(Viewport(), viewport), turn, Qt::ControlModifier, target);
    }
    // The page point at the centre of the screen pixel at a viewport position, and where
    // a page point shows now (viewport pixels).
    QPointF PagePointAt(QPoint viewport)
    {
        return Canvas()->Scale().ToPageF(QPointF(Canvas()->mapFrom(Viewport(), viewport)) + QPointF(0.5, 0.5));
    }
    QPointF ShownAt(QPointF page)
    {
        return QPointF(Canvas()->mapTo(Viewport(), QPoint(0, 0))) + page * Canvas()->Scale().Factor();
    }
    // What the view shows, one pixel per viewport pixel.
    QImage ViewShot()
    {
        QApplication::processEvents();
        return Viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    testing::TempHome home;
    testing::FakePrompts fakes;
    Editor editor;
    ui::MainWindow window;
};

TEST(CanvasZoomTest, ALargerPictureOpensWholeAtTheFittedStepWithTheScaleInTheCaption)
{
    ZoomFixture f;
    EXPECT_EQ(f.Step(), kHalf);
    EXPECT_EQ(f.Canvas()->size(), QSize(600, 500));
    EXPECT_EQ(f.Viewport()->size(), QSize(600, 500)) << "all of it shows, without bars";
    EXPECT_EQ(f.window.windowTitle(), QStringLiteral("foto.png (50 %)"));
    EXPECT_EQ(f.editor.page.pageBitmap.Size(), kPicture) << "the page keeps its pixels";

    // Reduced by area averaging: a screen pixel shows the mean of its 2 x 2 page pixels.
    const QImage shown = f.Grabbed(QRect(0, 0, 600, 500));
    for (QPoint p : {QPoint(0, 0), QPoint(37, 411), QPoint(599, 499)}) {
        const QRgb a = LocatedPixel(2 * p.x(), 2 * p.y()), b = LocatedPixel(2 * p.x() + 1, 2 * p.y() + 1);
        EXPECT_NEAR(qRed(shown.pixel(p)), (qRed(a) + qRed(b)) / 2.0, 1.0) << p.x() << ", " << p.y();
        EXPECT_NEAR(qGreen(shown.pixel(p)), (qGreen(a) + qGreen(b)) / 2.0, 1.0) << p.x() << ", " << p.y();
    }

    // Read again, a picture that fits shows at 100 %, with the file name alone.
    ReadPictureFrom(f.editor, f.Write("pequena.png", Located(300, 200)));
    EXPECT_EQ(f.Step(), kFull);
    EXPECT_EQ(f.Canvas()->size(), QSize(300, 200));
    EXPECT_EQ(f.window.windowTitle(), QStringLiteral("pequena.png"));
}

TEST(CanvasZoomTest, KeysZoomAroundTheCentreOfTheView)
{
    struct Case {
        const char* name;
        int from;
        Qt::Key key;
        Qt::KeyboardModifiers extra;
        int to;
        const char* caption;
    };
    const Case cases[] = {
        {"Plus", kHalf, Qt::Key_Plus, Qt::NoModifier, kTwoThirds, "foto.png (66,7 %)"},
        {"KeypadPlus", kHalf, Qt::Key_Plus, Qt::KeypadModifier, kTwoThirds, "foto.png (66,7 %)"},
        {"Equals", kFull, Qt::Key_Equal, Qt::NoModifier, kOneAndAHalf, "foto.png (150 %)"},
        {"Minus", kHalf, Qt::Key_Minus, Qt::NoModifier, kHalf - 1, "foto.png (33,3 %)"},
        {"NoFurtherOut", 0, Qt::Key_Minus, Qt::NoModifier, 0, "foto.png (6,25 %)"},
        {"NoFurtherIn", 14, Qt::Key_Plus, Qt::NoModifier, 14, "foto.png (800 %)"},
        {"Fit", kTriple, Qt::Key_0, Qt::NoModifier, kHalf, "foto.png (50 %)"},
        {"Full", kQuarter, Qt::Key_1, Qt::NoModifier, kFull, "foto.png"},
    };
    for (const Case& c : cases) {
        ZoomFixture f;
        f.ZoomTo(c.from);
        const QPoint centre = f.Viewport()->rect().center();
        const QPoint before = f.PageAt(centre);
        QTest::keyClick(&f.window, c.key, Qt::ControlModifier | c.extra);
        QApplication::processEvents();
        EXPECT_EQ(f.Step(), c.to) << c.name;
        EXPECT_EQ(f.window.windowTitle(), QString::fromUtf8(c.caption)) << c.name;
        EXPECT_EQ(f.Canvas()->size(), ViewScale::AtStep(c.to).ToScreen(kPicture)) << c.name;
        if (c.to != kHalf && c.to > 5) {
            // Where the page is larger than the view, the point at the centre stays there.
            const QPoint after = f.PageAt(f.Viewport()->rect().center());
            const int tolerance = 2 * ViewScale::AtStep(std::min(c.from, c.to)).Denominator();
            EXPECT_NEAR(after.x(), before.x(), tolerance) << c.name;
            EXPECT_NEAR(after.y(), before.y(), tolerance) << c.name;
        }
    }
}

TEST(CanvasZoomTest, ScrollBarsFollowTheZoomAndTheWindowsSize)
{
    ZoomFixture f;
    QScrollBar* horizontal = f.Scroll()->horizontalScrollBar();
    QScrollBar* vertical = f.Scroll()->verticalScrollBar();
    const auto bars = [&] { return std::pair(horizontal->isVisible(), vertical->isVisible()); };
    EXPECT_EQ(bars(), std::pair(false, false));
    f.ZoomTo(kTwoThirds);   // 800 x 667: wider and higher than the view
    EXPECT_EQ(bars(), std::pair(true, true));
    EXPECT_EQ(horizontal->maximum(), 800 - f.Viewport()->width());
    EXPECT_EQ(vertical->maximum(), 667 - f.Viewport()->height());
    const QSize window = f.window.size();
    f.ZoomTo(kQuarter);     // 300 x 250 in the window as it was
    EXPECT_EQ(bars(), std::pair(false, false));
    EXPECT_EQ(f.Viewport()->size(), QSize(300, 250));
    EXPECT_EQ(f.window.size(), window);
    // A window made smaller than the canvas scrolls it; made larger again, it shows it whole.
    f.ZoomTo(kHalf);
    const QSize whole = f.window.size();
    f.window.resize(whole - QSize(100, 0));
    QApplication::processEvents();
    EXPECT_TRUE(horizontal->isVisible());   // and the vertical one, as the bar takes the height
    EXPECT_EQ(horizontal->maximum(), 600 - f.Viewport()->width());
    f.window.resize(whole);
    QApplication::processEvents();
    EXPECT_EQ(bars(), std::pair(false, false));
}

// Every way of zooming leaves the window's size, place and state alone.
TEST(CanvasZoomTest, ZoomingNeverChangesTheWindowsSizeOrState)
{
    struct Zoom {
        const char* name;
        std::function<void(ZoomFixture&)> act;
        std::function<int(ZoomFixture&, int)> stepAfter;   // from the step before
    };
    const auto by = [](int steps) {
        return [steps](ZoomFixture&, int step) { return std::clamp(step + steps, 0, ViewScale::kStepCount - 1); };
    };
    const Zoom zooms[] = {
        {"Plus", [](ZoomFixture& f) { QTest::keyClick(&f.window, Qt::Key_Plus, Qt::ControlModifier); }, by(1)},
        {"Minus", [](ZoomFixture& f) { QTest::keyClick(&f.window, Qt::Key_Minus, Qt::ControlModifier); }, by(-1)},
        {"Full", [](ZoomFixture& f) { QTest::keyClick(&f.window, Qt::Key_1, Qt::ControlModifier); },
         [](ZoomFixture&, int) { return kFull; }},
        {"Fit", [](ZoomFixture& f) { QTest::keyClick(&f.window, Qt::Key_0, Qt::ControlModifier); },
         [](ZoomFixture& f, int) { return f.window.WindowFittedScale().Step(); }},
        // As Ctrl + wheel zooms, anchored at a point of the view.
        {"AnchoredIn", [](ZoomFixture& f) { f.window.ZoomTo(ViewScale::AtStep(f.Step() + 1), QPointF(50, 40)); }, by(1)},
        {"AnchoredOut", [](ZoomFixture& f) { f.window.ZoomTo(ViewScale::AtStep(f.Step() - 1), QPointF(50, 40)); }, by(-1)},
    };
    const std::pair<const char*, Qt::WindowState> states[] = {
        {"Normal", Qt::WindowNoState}, {"Maximized", Qt::WindowMaximized}, {"FullScreen", Qt::WindowFullScreen}};
    for (const auto& [stateName, state] : states) {
        ZoomFixture f;
        f.window.setWindowState(state);
        f.Settle();
        for (int round = 0; round < 2; ++round) {
            for (const Zoom& zoom : zooms) {
                const QRect geometry = f.window.geometry();
                const int expected = zoom.stepAfter(f, f.Step());
                zoom.act(f);
                QApplication::processEvents();
                EXPECT_EQ(f.window.geometry(), geometry) << stateName << " " << zoom.name;
                EXPECT_EQ(f.window.windowState(), state) << stateName << " " << zoom.name;
                EXPECT_EQ(f.Step(), expected) << stateName << " " << zoom.name;
            }
        }
    }
}

// Ctrl+0 fits the page into the window as the user left it.
TEST(CanvasZoomTest, FitFitsTheWindowAsItIs)
{
    for (const QSize client : {QSize(400, 300), QSize(700, 560), QSize(780, 520)}) {
        ZoomFixture f;
        f.AfterTheFirstRefit();
        f.window.resize(client + QSize(0, f.window.size().height() - f.window.ClientSize().height()));
        QApplication::processEvents();
        ASSERT_EQ(f.window.ClientSize(), client);
        QTest::keyClick(&f.window, Qt::Key_1, Qt::ControlModifier);
        QTest::keyClick(&f.window, Qt::Key_0, Qt::ControlModifier);
        QApplication::processEvents();
        EXPECT_EQ(f.Canvas()->Scale(), ViewScale::Fitting(kPicture, client - QSize(10, 30))) << client.width();
        EXPECT_FALSE(f.Scroll()->horizontalScrollBar()->isVisible()) << client.width();
        EXPECT_FALSE(f.Scroll()->verticalScrollBar()->isVisible()) << client.width();
        EXPECT_EQ(f.window.ClientSize(), client);
    }
}

// A maximized window stays so, with its size, when a picture is read.
TEST(CanvasZoomTest, ReadingAPictureLeavesAMaximizedWindowAsItIs)
{
    for (const QSize picture : {QSize(16, 16), QSize(700, 500), QSize(3000, 2000)}) {
        ZoomFixture f;
        f.window.showMaximized();
        f.Settle();
        const QRect geometry = f.window.geometry();
        ReadPictureFrom(f.editor, f.Write("otra.png", Located(picture.width(), picture.height())));
        QApplication::processEvents();
        EXPECT_TRUE(f.window.isMaximized()) << picture.width();
        EXPECT_EQ(f.window.geometry(), geometry) << picture.width();
        const QSize shown = f.Canvas()->size();
        EXPECT_EQ(shown, f.Canvas()->Scale().ToScreen(picture));
        // A larger picture shows whole in the window as it is.
        if (picture.width() > kScreen.width()) {
            EXPECT_LE(shown.width(), f.Viewport()->width());
            EXPECT_LE(shown.height(), f.Viewport()->height());
        }
    }
}

// The menu bar shows its five titles, none behind its overflow button, whatever the
// picture and the scale.
TEST(CanvasZoomTest, TheMenuBarShowsEveryTitleWithATinyPicture)
{
    ZoomFixture f;
    const auto allTitlesShow = [&](const char* when) {
        QApplication::processEvents();
        QMenuBar* bar = f.window.menuBar();
        const QList<QAction*> titles = bar->actions();
        ASSERT_EQ(titles.size(), 5) << when;
        for (QAction* title : titles) {
            const QRect place = bar->actionGeometry(title);
            EXPECT_FALSE(place.isEmpty()) << when << " " << title->text().toStdString();
            EXPECT_TRUE(bar->rect().contains(place)) << when << " " << title->text().toStdString();
        }
        for (const QToolButton* button : bar->findChildren<QToolButton*>())
            EXPECT_FALSE(button->isVisible()) << when << ": the overflow button shows";
        EXPECT_EQ(bar->height(), bar->heightForWidth(QWIDGETSIZE_MAX)) << when << ": one row";
    };
    ZoomFixture* fixture = &f;
    fixture->ZoomTo(1);   // 8,33 %
    allTitlesShow("8,33 %");
    ReadPictureFrom(f.editor, f.Write("icono.png", Located(16, 16)));
    allTitlesShow("16 x 16");
    EXPECT_EQ(f.Canvas()->size(), QSize(16, 16));
    f.window.resize(10, 10);   // nor can the user make it narrower
    allTitlesShow("resized");
}

// The start position counts from the visible part's top-left corner, in screen pixels.
TEST(CanvasZoomTest, NewObjectsStartWhereTheUserIsLooking)
{
    struct Case {
        int step;
        QPoint scroll;
    };
    const Case cases[] = {{kFull, {0, 0}}, {kFull, {130, 70}}, {kQuarter, {0, 0}}, {kHalf, {0, 0}},
                          {kTwoThirds, {90, 60}}, {kTriple, {900, 1200}}};
    for (const Case& c : cases) {
        ZoomFixture f;
        f.editor.settings.app.startX = 100;
        f.editor.settings.app.startY = 60;
        f.ZoomTo(c.step);
        f.Scroll()->horizontalScrollBar()->setValue(c.scroll.x());
        f.Scroll()->verticalScrollBar()->setValue(c.scroll.y());
        ASSERT_EQ(QPoint(f.Scroll()->horizontalScrollBar()->value(), f.Scroll()->verticalScrollBar()->value()), c.scroll);
        f.fakes.files.paths.push_back(f.Write("sello.png", Located(40, 30)));
        InsertPicture(f.editor);
        QApplication::processEvents();
        const PageObject& inserted = f.editor.page.objects[f.editor.page.objects.Count()];
        const ViewScale scale = ViewScale::AtStep(c.step);
        const QPointF distance = scale.ToPageF(QPointF(c.scroll + QPoint(100, 60)));
        const QPoint expected(int(std::floor(distance.x())), int(std::floor(distance.y())));
        EXPECT_EQ(QPoint(inserted.x, inserted.y), expected) << c.step;
        if (c.step == kFull && c.scroll.isNull()) {
            EXPECT_EQ(QPoint(inserted.x, inserted.y), QPoint(100, 60)) << "today's place";
        }
        // The screen pixel at the start position shows (part of) its corner pixel.
        EXPECT_TRUE(scale.ToScreen(QRect(expected, QSize(1, 1))).contains(f.Canvas()->mapFrom(f.Viewport(), QPoint(100, 60))))
            << c.step;
    }
}

TEST(CanvasZoomTest, ControlWheelZoomsKeepingThePagePointUnderThePointer)
{
    ZoomFixture f;
    f.ZoomTo(kFull);
    f.Scroll()->horizontalScrollBar()->setValue(200);
    f.Scroll()->verticalScrollBar()->setValue(150);
    const QPoint pointer(120, 90);   // in the viewport
    const QPoint page = f.PageAt(pointer);
    f.Wheel(f.Canvas()->mapFrom(f.Viewport(), pointer), 120, Qt::ControlModifier);
    EXPECT_EQ(f.Step(), kOneAndAHalf);
    EXPECT_NEAR(f.PageAt(pointer).x(), page.x(), 1);
    EXPECT_NEAR(f.PageAt(pointer).y(), page.y(), 1);
    f.Wheel(pointer, -120, Qt::ControlModifier, f.Viewport());
    EXPECT_EQ(f.Step(), kFull);
    EXPECT_NEAR(f.PageAt(pointer).x(), page.x(), 2);
    EXPECT_NEAR(f.PageAt(pointer).y(), page.y(), 2);

    // Half a step waits for the other half; the wheel alone and with Shift scrolls.
    f.Wheel({10, 10}, 60, Qt::ControlModifier);
    EXPECT_EQ(f.Step(), kFull);
    f.Wheel({10, 10}, 60, Qt::ControlModifier);
    EXPECT_EQ(f.Step(), kOneAndAHalf);
    QScrollBar* horizontal = f.Scroll()->horizontalScrollBar();
    QScrollBar* vertical = f.Scroll()->verticalScrollBar();
    const int x = horizontal->value(), y = vertical->value();
    f.Wheel({10, 10}, -120, Qt::ShiftModifier);
    EXPECT_GT(horizontal->value(), x);
    EXPECT_EQ(vertical->value(), y);
    // A plain wheel goes on to the view (sent events are not passed on from the canvas).
    f.Wheel({10, 10}, -120, Qt::NoModifier, f.Viewport());
    EXPECT_GT(vertical->value(), y);
    EXPECT_EQ(f.Step(), kOneAndAHalf);
}

// From every scale, the fitted one included, one wheel step in or out leaves the page point
// under the pointer within a screen pixel of it, wherever the page fills the view.
TEST(CanvasZoomTest, ControlWheelKeepsThePagePointWithinAScreenPixelAtEveryScale)
{
    const QPoint pointers[] = {{120, 90}, {433, 287}, {17, 402}};
    for (int from = kHalf; from < ViewScale::kStepCount; ++from) {
        for (const int turn : {120, -120}) {
            const int to = from + turn / 120;
            // At the fitted step and below, the page no longer fills the view.
            if (to <= kHalf || to >= ViewScale::kStepCount)
                continue;
            ZoomFixture f;
            f.ZoomTo(from);
            for (const QPoint pointer : pointers) {
                f.Scroll()->horizontalScrollBar()->setValue(f.Scroll()->horizontalScrollBar()->maximum() / 3);
                f.Scroll()->verticalScrollBar()->setValue(f.Scroll()->verticalScrollBar()->maximum() / 2);
                // The page point at the centre of the screen pixel under the pointer.
                const QPointF canvasAt = QPointF(f.Canvas()->mapFrom(f.Viewport(), pointer)) + QPointF(0.5, 0.5);
                const QPointF page = f.Canvas()->Scale().ToPageF(canvasAt);
                f.Wheel(pointer, turn, Qt::ControlModifier, f.Viewport());
                ASSERT_EQ(f.Step(), to);
                const QPointF shown = page * f.Canvas()->Scale().Factor();
                const QPointF now = QPointF(f.Canvas()->mapTo(f.Viewport(), QPoint(0, 0))) + shown;
                // Where the scroll range reaches (a point near the page's edge may lie
                // beyond it): within a pixel, else the view scrolled as far as it goes.
                const auto check = [&](QScrollBar* bar, double at, double wanted, const char* axis) {
                    const double scroll = at - wanted + bar->value();
                    if (scroll >= bar->minimum() - 0.5 && scroll <= bar->maximum() + 0.5) {
                        EXPECT_NEAR(at, wanted, 1.0) << from << " -> " << to << " " << axis << " " << wanted;
                    } else {
                        EXPECT_EQ(bar->value(), scroll < bar->minimum() ? bar->minimum() : bar->maximum()) << axis;
                    }
                };
                check(f.Scroll()->horizontalScrollBar(), now.x(), pointer.x() + 0.5, "x");
                check(f.Scroll()->verticalScrollBar(), now.y(), pointer.y() + 0.5, "y");
                f.ZoomTo(from);
            }
        }
    }
}

// Zoomed out until the page is smaller than the view, and in again: at every step, the
// fitted one included, the page point under the pointer stays within a screen pixel of it
// (beside the page, the page's point nearest to the pointer stays where it was, so that the
// page stays in view), and the window stays as it is.
TEST(CanvasZoomTest, ControlWheelKeepsThePagePointWhereThePageIsSmallerThanTheView)
{
    // Down from the fitted step to the smallest, up to the largest, down to the fitted one.
    std::vector<int> turns(kHalf, -120);
    turns.insert(turns.end(), ViewScale::kStepCount - 1, 120);
    turns.insert(turns.end(), ViewScale::kStepCount - 1 - kHalf, -120);
    // The pointer goes from one place to the next at every step, over the page or beside it.
    const QPoint pointers[] = {{120, 90}, {433, 287}, {17, 402}, {560, 30}, {300, 460}};
    for (int first = 0; first < 5; ++first) {
        ZoomFixture f;
        ASSERT_EQ(f.Step(), kHalf);
        const QRect geometry = f.window.geometry();
        for (size_t i = 0; i < turns.size(); ++i) {
            const int turn = turns[i];
            const QPoint pointer = pointers[(first + i) % 5];
            const int from = f.Step();
            const QPointF under = f.PagePointAt(pointer);
            const QPointF page(std::clamp(under.x(), 0.0, double(kPicture.width())),
                               std::clamp(under.y(), 0.0, double(kPicture.height())));
            const QPointF before = f.ShownAt(page);
            f.ControlWheelAt(pointer, turn);
            ASSERT_EQ(f.Step(), from + turn / 120) << pointer.x();
            const std::string where = std::to_string(pointer.x()) + ": " + std::to_string(from) + " -> " +
                                      std::to_string(f.Step());
            const QPointF now = f.ShownAt(page);
            if (page == under) {
                EXPECT_NEAR(now.x(), pointer.x() + 0.5, 1.0) << where;
                EXPECT_NEAR(now.y(), pointer.y() + 0.5, 1.0) << where;
            } else {
                EXPECT_NEAR(now.x(), before.x(), 1.0) << where << " beside the page";
                EXPECT_NEAR(now.y(), before.y(), 1.0) << where << " beside the page";
            }
            const QRect shown(f.Canvas()->mapTo(f.Viewport(), QPoint(0, 0)), f.Canvas()->size());
            EXPECT_TRUE(shown.intersects(f.Viewport()->rect())) << where << ": the page is in view";
            EXPECT_EQ(f.window.geometry(), geometry) << where;
            // Enlarged, the screen pixel under the pointer shows that page pixel (or, a screen
            // pixel away, its neighbour).
            const double factor = f.Canvas()->Scale().Factor();
            if (factor >= 1 && QRectF(QPointF(0, 0), QSizeF(kPicture)).contains(page)) {
                const QRgb shown = f.ViewShot().pixel(pointer);
                const int x = qRed(shown) | ((qBlue(shown) >> 4) << 8), y = qGreen(shown) | ((qBlue(shown) & 15) << 8);
                EXPECT_LE(std::abs(x - page.x()), 1 + 1 / factor) << where;
                EXPECT_LE(std::abs(y - page.y()), 1 + 1 / factor) << where;
            }
        }
    }
}

// Until a zoom places the page elsewhere (a picture just read, Ctrl+0, Ctrl+1), the window
// shows the page from the view's top-left corner: the same pixels as before any zoom.
TEST(CanvasZoomTest, FitAndFullShowThePageAsItFirstShowed)
{
    struct Case {
        const char* name;
        QSize picture;   // read first; the fixture's own when empty
        int stepsBack;   // wheel steps in after two out
        Qt::Key key;
    };
    const Case cases[] = {{"FittedFit", {}, 1, Qt::Key_0},
                          {"FittedFitAtTheFittedStep", {}, 2, Qt::Key_0},
                          {"SmallFullAtFull", {300, 200}, 2, Qt::Key_1},
                          {"SmallFit", {300, 200}, 1, Qt::Key_0},
                          {"TinyFull", {16, 16}, 1, Qt::Key_1}};
    for (const Case& c : cases) {
        ZoomFixture f;
        if (!c.picture.isEmpty()) {
            ReadPictureFrom(f.editor, f.Write("otra.png", Located(c.picture.width(), c.picture.height())));
            f.Settle();
        }
        QApplication::processEvents();
        const QImage before = f.window.grab().toImage();
        const int step = f.Step();
        const QPoint pointer = f.Canvas()->mapTo(f.Viewport(), f.Canvas()->rect().center());
        f.ControlWheelAt(pointer, -120);
        f.ControlWheelAt(pointer + QPoint(3, 2), -120);
        ASSERT_NE(f.Canvas()->mapTo(f.Viewport(), QPoint(0, 0)), QPoint(0, 0)) << c.name << ": the page moved";
        for (int back = 0; back < c.stepsBack; ++back)
            f.ControlWheelAt(pointer + QPoint(5, 1), 120);
        QTest::keyClick(&f.window, c.key, Qt::ControlModifier);
        QApplication::processEvents();
        EXPECT_EQ(f.Step(), step) << c.name;
        EXPECT_EQ(f.Canvas()->mapTo(f.Viewport(), QPoint(0, 0)), QPoint(0, 0)) << c.name;
        EXPECT_TRUE(f.window.grab().toImage() == before) << c.name << ": the window shows what it showed";
    }
}

// A page the wheel placed keeps its place in the view when the window is made larger or
// smaller, and the sheet under it still fills the view.
TEST(CanvasZoomTest, APlacedPageKeepsItsPlaceWhenTheWindowIsResized)
{
    struct Case {
        const char* name;
        std::vector<std::pair<QPoint, int>> wheel;   // viewport position, turn
    };
    const Case cases[] = {
        {"InsideTheView", {{{400, 300}, -120}, {{400, 300}, -120}}},
        // In at the bottom-right, out at the top-left: the page starts left of the view.
        {"PastTheLeftEdge", {{{580, 480}, 120}, {{100, 100}, -120}, {{100, 100}, -120}}},
    };
    for (const Case& c : cases) {
        ZoomFixture f;
        f.AfterTheFirstRefit();
        for (const auto& [at, turn] : c.wheel)
            f.ControlWheelAt(at, turn);
        const QPoint place = f.Canvas()->mapTo(f.Viewport(), QPoint(0, 0));
        ASSERT_NE(place, QPoint(0, 0)) << c.name;
        const QSize whole = f.window.size();
        for (const QSize size : {whole + QSize(150, 100), whole - QSize(150, 200), whole}) {
            f.window.resize(size);
            QApplication::processEvents();
            ASSERT_EQ(f.window.size(), size) << c.name;
            EXPECT_EQ(f.Canvas()->mapTo(f.Viewport(), QPoint(0, 0)), place) << c.name << " " << size.width();
            const QWidget* sheet = f.Canvas()->parentWidget();
            EXPECT_GE(sheet->width(), f.Viewport()->width()) << c.name << " " << size.width();
            EXPECT_GE(sheet->height(), f.Viewport()->height()) << c.name << " " << size.width();
        }
    }
}

// The bounding box of the pixels of one colour in an image.
QRect PixelsOf(const QImage& image, QRgb colour)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == colour)
                box |= QRect(x, y, 1, 1);
    return box;
}

// A page zoomed out to lie inside the view is worked on where it shows: found by its
// pixels on the screen, an inserted object starts from the page's corner in view, takes the
// colour under a right click, follows a drag and a drag of its corner handle.
TEST(CanvasZoomTest, APlacedPageIsWorkedOnWhereItShows)
{
    constexpr QRgb kPaper = 0xFF2040C0u, kStamp = 0xFF20C040u;
    ZoomFixture f;
    QImage paper(1200, 1000, QImage::Format_RGB32);
    paper.fill(kPaper);
    ReadPictureFrom(f.editor, f.Write("azul.png", paper));
    QApplication::processEvents();
    ASSERT_EQ(f.Step(), kHalf);
    f.ControlWheelAt({450, 350}, -120);
    f.ControlWheelAt({450, 350}, -120);
    ASSERT_EQ(f.Step(), kQuarter);
    const QRect page = PixelsOf(f.ViewShot(), kPaper);
    EXPECT_EQ(page.size(), QSize(300, 250));
    EXPECT_GT(page.left(), 0);
    EXPECT_GT(page.top(), 0);

    const auto click = [&](QEvent::Type type, Qt::MouseButton button, QPoint view) {
        QWidget* target = f.Under(view);
        const QPoint at = target->mapFrom(f.Viewport(), view);
        if (type == QEvent::MouseButtonPress)
            QTest::mousePress(target, button, Qt::NoModifier, at);
        else if (type == QEvent::MouseButtonRelease)
            QTest::mouseRelease(target, button, Qt::NoModifier, at);
        else
            QTest::mouseMove(target, at);
    };
    // Where the marks over the view show (the pointer over the page), the selected box's
    // outline covers the stamp's first row and column: boxes found are compared within a
    // pixel.
    const auto near = [](QPoint a, QPoint b) { return std::abs(a.x() - b.x()) <= 1 && std::abs(a.y() - b.y()) <= 1; };
    f.editor.settings.app.startX = 100;
    f.editor.settings.app.startY = 60;
    QImage stamp(80, 60, QImage::Format_RGB32);
    stamp.fill(kStamp);
    f.fakes.files.paths.push_back(f.Write("sello.png", stamp));
    InsertPicture(f.editor);
    const QRect shown = PixelsOf(f.ViewShot(), kStamp);
    EXPECT_NEAR(shown.left(), page.left() + 100, 1);
    EXPECT_NEAR(shown.top(), page.top() + 60, 1);
    EXPECT_NEAR(shown.width(), 20, 1);

    // "Captar Color" of the stamp, where it shows.
    click(QEvent::MouseButtonPress, Qt::RightButton, shown.center());
    click(QEvent::MouseButtonRelease, Qt::RightButton, shown.center());
    EXPECT_EQ(f.editor.selectedColour, FromQRgb(kStamp));
    ui::DiscardProgramDialogs();

    f.Choose(CommandId::MoveObjects);
    click(QEvent::MouseButtonPress, Qt::LeftButton, shown.center());
    click(QEvent::MouseMove, Qt::LeftButton, shown.center() + QPoint(30, 20));
    click(QEvent::MouseButtonRelease, Qt::LeftButton, shown.center() + QPoint(30, 20));
    const QRect moved = PixelsOf(f.ViewShot(), kStamp);
    EXPECT_TRUE(near(moved.topLeft(), shown.topLeft() + QPoint(30, 20)));
    EXPECT_TRUE(near(moved.bottomRight(), shown.bottomRight() + QPoint(30, 20)));

    // Over the page, the selected stamp shows its handles; its bottom-right one resizes it.
    click(QEvent::MouseMove, Qt::NoButton, moved.center());
    const QImage marked = f.ViewShot();
    const QPoint corner = moved.bottomRight() + QPoint(1, 1);
    EXPECT_EQ(marked.pixel(corner + QPoint(2, 2)), 0xFFFF0000u) << "the handle shows at the corner";
    click(QEvent::MouseButtonPress, Qt::LeftButton, corner);
    click(QEvent::MouseMove, Qt::LeftButton, corner + QPoint(20, 15));
    click(QEvent::MouseButtonRelease, Qt::LeftButton, corner + QPoint(20, 15));
    const QRect resized = PixelsOf(f.ViewShot(), kStamp);
    EXPECT_TRUE(near(resized.topLeft(), moved.topLeft()));
    EXPECT_NEAR(resized.width(), 40, 2);
    EXPECT_NEAR(resized.height(), 30, 2);
}

// Dragging at any scale: the object follows the pointer exactly, in page pixels.
TEST(CanvasZoomTest, ADraggedObjectFollowsThePointerAtEveryScale)
{
    for (int step : {kQuarter, kHalf, kTwoThirds, kOneAndAHalf, kTriple}) {
        ZoomFixture f;
        const int index = f.AddShape(QRect(100, 120, 90, 60));
        f.ZoomTo(step);
        f.Scroll()->horizontalScrollBar()->setValue(0);
        f.Scroll()->verticalScrollBar()->setValue(0);
        f.Choose(CommandId::MoveObjects);
        const ViewScale scale = f.Canvas()->Scale();
        const QPoint grab = scale.ToScreen(QPoint(110, 130));   // away from the view's edges
        const QPoint to = grab + QPoint(30, 24);
        QTest::mousePress(f.Canvas(), Qt::LeftButton, Qt::NoModifier, grab);
        QTest::mouseMove(f.Canvas(), to);
        QTest::mouseRelease(f.Canvas(), Qt::LeftButton, Qt::NoModifier, to);
        const PageObject& moved = f.editor.page.objects[index];
        const QPoint delta = scale.ToPage(QPointF(to)) - scale.ToPage(QPointF(grab));
        EXPECT_EQ(QPoint(moved.x, moved.y), QPoint(100, 120) + delta) << "step " << step;
        EXPECT_NEAR(delta.x(), 30 / scale.Factor(), 1 / scale.Factor()) << "step " << step;
        // The canvas shows the page as it now is where the object went and where it was.
        // (Away from the selected box and its handles, drawn over the page.)
        for (QPoint page : {QPoint(moved.x + 45, moved.y + 30), QPoint(185, 122), QPoint(moved.x + 12, moved.y + 30)}) {
            const QPoint screen = scale.ToScreen(page);
            const QRgb expected = ScaledRegion(f.editor.page.pageBitmap.Image(), scale, QRect(screen, QSize(1, 1))).pixel(0, 0);
            EXPECT_EQ(f.Grabbed(QRect(screen, QSize(1, 1))).pixel(0, 0), expected) << "step " << step;
        }
        EXPECT_EQ(f.editor.page.pageBitmap.Image().pixel(101, 121), LocatedPixel(101, 121)) << "step " << step;
    }
}

// The first step of a drag shows on screen (what the window's backing store holds) what a
// whole painting of the canvas shows, at the fitted scale and at 100 %: recomposing and
// showing only what the object leaves and reaches when the page already held its
// composition, and the bubbles when their shadow changed; all of it when the page was
// recomposed unshown.
TEST(CanvasZoomTest, TheFirstStepOfADragLeavesTheScreenAsAWholePaintingWould)
{
    struct Case {
        const char* name;
        int step;
        std::function<void(Editor&)> change;
        bool recomposes;
    };
    const auto toggleShadow = [](Editor& editor) { editor.objectDialogs.bubble.shadow ^= 1; };
    const Case cases[] = {
        {"FittedUnchanged", kHalf, [](Editor&) {}, false},
        {"FullUnchanged", kFull, [](Editor&) {}, false},
        {"FittedShadow", kHalf, toggleShadow, false},
        {"FullShadow", kFull, toggleShadow, false},
        {"FullRecomposedUnshown", kFull, [&](Editor& editor) { toggleShadow(editor); editor.page.Recompose(); }, true},
        {"FittedRecomposedUnshown", kHalf, [&](Editor& editor) { toggleShadow(editor); editor.page.Recompose(); }, true},
    };
    for (const Case& c : cases) {
        ZoomFixture f;
        Page& page = f.editor.page;
        f.editor.objectDialogs.bubble.shadow = 1;
        // Bubbles all over the view, and a shape to drag.
        for (int i = 0; i < 6; ++i) {
            BubbleSettings bubble;
            bubble.glyph = "(";
            bubble.glyphSize = 60;
            PageObject object = BubbleObject(bubble);
            object.x = 20 + 90 * i;
            object.y = 30 + 60 * i;
            page.objects[page.objects.Append()] = object;
        }
        const int index = f.AddShape(QRect(200, 260, 90, 60));
        f.AfterTheFirstRefit();
        f.ZoomTo(c.step);
        f.Choose(CommandId::MoveObjects);
        QApplication::processEvents();
        c.change(f.editor);

        const ViewScale scale = f.Canvas()->Scale();
        const QPoint grab = scale.ToScreen(QPoint(230, 280));
        const std::uint64_t before = page.WholeCompositions();
        QTest::mousePress(f.Canvas(), Qt::LeftButton, Qt::NoModifier, grab);
        QTest::mouseMove(f.Canvas(), grab + QPoint(14, 9));
        QApplication::processEvents();
        EXPECT_EQ(page.WholeCompositions() - before, c.recomposes ? 1u : 0u) << c.name;
        EXPECT_NE(page.objects[index].x, 200) << c.name << ": the shape moved";

        const QRect visible = f.Canvas()->visibleRegion().boundingRect();
        const QRect inWindow(f.Canvas()->mapTo(&f.window, visible.topLeft()), visible.size());
        const QImage screen = f.window.screen()
                                  ->grabWindow(f.window.winId(), inWindow.x(), inWindow.y(), inWindow.width(),
                                               inWindow.height())
                                  .toImage()
                                  .convertToFormat(QImage::Format_RGB32);
        const QImage painted = f.Grabbed(visible);
        ASSERT_EQ(screen.size(), painted.size()) << c.name;
        EXPECT_TRUE(screen == painted) << c.name << ": the screen holds what a whole painting shows";
        QTest::mouseRelease(f.Canvas(), Qt::LeftButton, Qt::NoModifier, grab + QPoint(14, 9));
    }
}

TEST(CanvasZoomTest, CoverBandIsThePageRectangleUnderThePointersPathAndShowsOnScreen)
{
    ZoomFixture f;
    f.ZoomTo(kQuarter);
    f.Choose(CommandId::CoverArea);
    QTest::mousePress(f.Canvas(), Qt::LeftButton, Qt::NoModifier, {20, 15});
    QTest::mouseMove(f.Canvas(), {50, 30});
    QTest::mouseMove(f.Canvas(), {70, 40});
    // The band, one page pixel wide, shows a screen pixel wide at a quarter.
    const QImage shown = f.Grabbed(QRect(0, 0, 100, 60));
    for (QPoint p : {QPoint(45, 15), QPoint(20, 30), QPoint(70, 30), QPoint(45, 40)})
        EXPECT_EQ(shown.pixel(p), kRed) << p.x() << ", " << p.y();
    EXPECT_NE(shown.pixel(45, 30), kRed);
    QTest::mouseRelease(f.Canvas(), Qt::LeftButton, Qt::NoModifier, {70, 40});

    const QRect band(QPoint(82, 62), QPoint(281, 161));   // the page pixels under (20, 15) and (70, 40), end excluded
    const QImage background = f.editor.page.backgroundBitmap.Image();
    for (QPoint p : {QPoint(81, 100), QPoint(282, 100), QPoint(150, 61), QPoint(150, 162)})
        EXPECT_EQ(background.pixel(p), LocatedPixel(p.x(), p.y())) << "outside " << p.x() << ", " << p.y();
    for (QPoint p : {band.topLeft(), QPoint(180, 120), band.bottomRight()}) {
        const QRgb covered = background.pixel(p);
        const int x = qRed(covered) | ((qBlue(covered) >> 4) << 8), y = qGreen(covered) | ((qBlue(covered) & 15) << 8);
        EXPECT_NEAR(x, band.left() + (p.x() - band.left()) / 10.0, 1.0) << p.x() << ", " << p.y();
        EXPECT_NEAR(y, band.top() + (p.y() - band.top()) / 10.0, 1.0) << p.x() << ", " << p.y();
    }
}

TEST(CanvasZoomTest, UnderlineDrawnAtASixteenthIsInThePictureAndOnScreen)
{
    ZoomFixture f;
    f.ZoomTo(0);
    f.Choose(CommandId::UnderlineArea);
    QTest::mousePress(f.Canvas(), Qt::LeftButton, Qt::NoModifier, {5, 5});
    QTest::mouseMove(f.Canvas(), {20, 12});
    QTest::mouseMove(f.Canvas(), {30, 20});
    const QImage shown = f.Grabbed(QRect(0, 0, 40, 30));
    for (QPoint p : {QPoint(15, 5), QPoint(5, 12), QPoint(30, 12), QPoint(15, 20)})
        EXPECT_EQ(shown.pixel(p), kOrange) << p.x() << ", " << p.y();
    QTest::mouseRelease(f.Canvas(), Qt::LeftButton, Qt::NoModifier, {30, 20});
    const Surface& background = f.editor.page.backgroundBitmap;
    const QPoint a = ViewScale::AtStep(0).ToPage(QPointF(5, 5)), b = ViewScale::AtStep(0).ToPage(QPointF(30, 20));
    for (QPoint p : {a, QPoint((a.x() + b.x()) / 2, a.y()), QPoint(b.x() + 1, (a.y() + b.y()) / 2), b})
        EXPECT_EQ(background.GetPixel(p.x(), p.y()), FromQRgb(kOrange)) << p.x() << ", " << p.y();
    EXPECT_EQ(background.GetPixel(a.x() + 10, a.y() + 10), FromQRgb(LocatedPixel(a.x() + 10, a.y() + 10)));
}

TEST(CanvasZoomTest, RightClickCapturesThePagePixelNotTheBlendShown)
{
    for (int step : {0, kQuarter, kTwoThirds, kTriple}) {
        ZoomFixture f;
        f.ZoomTo(step);
        f.Scroll()->horizontalScrollBar()->setValue(0);
        f.Scroll()->verticalScrollBar()->setValue(0);
        const QPoint at(23, 17);
        QTest::mouseClick(f.Canvas(), Qt::RightButton, Qt::NoModifier, at);
        const QPoint page = ViewScale::AtStep(step).ToPage(QPointF(at));
        EXPECT_EQ(f.editor.selectedColour, FromQRgb(LocatedPixel(page.x(), page.y()))) << "step " << step;
        ui::DiscardProgramDialogs();   // the captured colour dialog goes before the editor
    }
}

// Frames one page pixel wide would fade away in the averaging: reduced, they are drawn a
// screen pixel wide over it.
TEST(CanvasZoomTest, RedFramesShowAtEveryReducedScale)
{
    ZoomFixture f;
    PageObject text;
    text.kind = ObjectKind::AngledText;
    text.x = 400;
    text.y = 300;
    text.width = 200;
    text.height = 96;
    text.text = QStringLiteral("Hola");
    f.editor.page.objects[f.editor.page.objects.Append()] = text;
    f.editor.page.RefreshPage();
    for (int step = 0; step < kFull; ++step) {
        f.ZoomTo(step);
        const ViewScale scale = f.Canvas()->Scale();
        const QImage shown = f.Grabbed(f.Canvas()->rect());
        const QPoint topLeft = scale.ToScreen(QPoint(400, 300)), bottomRight = scale.ToScreen(QPoint(600, 396));
        for (QPoint p : {topLeft, bottomRight, QPoint((topLeft.x() + bottomRight.x()) / 2, topLeft.y()),
                         QPoint(topLeft.x(), (topLeft.y() + bottomRight.y()) / 2)})
            EXPECT_EQ(shown.pixel(p), kRed) << "step " << step << ": " << p.x() << ", " << p.y();
    }
    // At 100 % the canvas shows the page raster itself, the frame in it.
    f.ZoomTo(kFull);
    f.Scroll()->horizontalScrollBar()->setValue(300);
    f.Scroll()->verticalScrollBar()->setValue(250);
    const QRect visible = f.Canvas()->visibleRegion().boundingRect();
    EXPECT_EQ(f.Grabbed(visible), f.editor.page.pageBitmap.Image().copy(visible));
}

TEST(CanvasZoomTest, AnInsertedObjectOutOfViewIsBroughtIntoView)
{
    ZoomFixture f;
    f.ZoomTo(kTriple);
    QScrollBar* horizontal = f.Scroll()->horizontalScrollBar();
    QScrollBar* vertical = f.Scroll()->verticalScrollBar();
    horizontal->setValue(horizontal->maximum());
    vertical->setValue(vertical->maximum());
    f.fakes.files.paths.push_back(f.Write("sello.png", Located(40, 30)));
    InsertPicture(f.editor);
    QApplication::processEvents();
    const PageObject& inserted = f.editor.page.objects[f.editor.page.objects.Count()];
    const QRect shown = f.Canvas()->Scale().ToScreen(QRect(inserted.x, inserted.y, inserted.width, inserted.height));
    EXPECT_TRUE(f.Canvas()->visibleRegion().boundingRect().contains(shown));
}

// Held at the view's edge, a dragged object carries the view on and goes on following
// the pointer over the page.
TEST(CanvasZoomTest, DraggingToTheEdgeScrollsTheViewOn)
{
    ZoomFixture f;
    f.ZoomTo(kTriple);
    const int index = f.AddShape(QRect(20, 20, 30, 30));
    f.Scroll()->horizontalScrollBar()->setValue(0);
    f.Scroll()->verticalScrollBar()->setValue(0);
    f.Choose(CommandId::MoveObjects);
    QTest::mousePress(f.Canvas(), Qt::LeftButton, Qt::NoModifier, {100, 100});
    const QPoint edge(f.Viewport()->width() - 2, 100);   // in the viewport, by its right edge
    QTest::mouseMove(f.Canvas(), f.Canvas()->mapFrom(f.Viewport(), edge));
    QTest::qWait(300);
    const int scrolled = f.Scroll()->horizontalScrollBar()->value();
    EXPECT_GT(scrolled, 0);
    QTest::mouseRelease(f.Canvas(), Qt::LeftButton, Qt::NoModifier, f.Canvas()->mapFrom(f.Viewport(), edge));
    const PageObject& moved = f.editor.page.objects[index];
    // The object is under the pointer still: where the pointer is on the scrolled page.
    EXPECT_EQ(moved.x - 20, f.PageAt(edge).x() - ViewScale::AtStep(kTriple).ToPage(QPointF(100, 100)).x());
    QTest::qWait(100);
    EXPECT_EQ(f.Scroll()->horizontalScrollBar()->value(), scrolled) << "released, the view stays";
}

TEST(CanvasZoomTest, SuprRemovesTheObjectUnderThePointerAtAQuarter)
{
    ZoomFixture f;
    f.ZoomTo(kQuarter);
    f.AddShape(QRect(400, 400, 40, 40));
    f.AddShape(QRect(100, 100, 40, 40));
    f.Choose(CommandId::MoveObjects);
    QCursor::setPos(f.Canvas()->mapToGlobal(QPoint(105, 105)));   // page (422, 422)
    QTest::keyClick(&f.window, Qt::Key_Delete);
    ASSERT_EQ(f.editor.page.objects.Count(), 2);
    EXPECT_EQ(f.editor.page.objects[2].x, 100);
}

TEST(CanvasZoomTest, DoubleClickOpensTheDialogOfTheObjectUnderThePointerAtAQuarter)
{
    ZoomFixture f;
    f.ZoomTo(kQuarter);
    f.AddShape(QRect(400, 400, 40, 40));
    f.Choose(CommandId::MoveObjects);
    QTest::mouseDClick(f.Canvas(), Qt::LeftButton, Qt::NoModifier, {30, 30});   // page (122, 122): nothing
    EXPECT_FALSE(f.editor.objectDialogs.shapeDialogOpen);
    QTest::mouseDClick(f.Canvas(), Qt::LeftButton, Qt::NoModifier, {105, 105});   // page (422, 422)
    EXPECT_TRUE(f.editor.objectDialogs.shapeDialogOpen);
}

TEST(CanvasZoomTest, APictureDroppedOnAZoomedViewIsRead)
{
    ZoomFixture f;
    f.ZoomTo(kTriple);
    QMimeData data;
    const QString path = f.Write("soltada.png", Located(200, 100));
    data.setUrls({QUrl::fromLocalFile(path)});
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.Canvas(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.Canvas(), &drop);
    QApplication::processEvents();
    EXPECT_EQ(f.editor.currentFileName, path);
    EXPECT_EQ(f.Step(), kFull);
    EXPECT_EQ(f.window.windowTitle(), QStringLiteral("soltada.png"));
    EXPECT_EQ(f.Canvas()->size(), QSize(200, 100));
}

} // namespace
} // namespace cartelio
