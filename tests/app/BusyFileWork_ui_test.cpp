/*
 * Triggers file commands in a real main window and freezes each one's busy work part way, to see
 * what the program does meanwhile. The held busy work starts the Qt one, waits inside it and lets
 * a timer on the UI thread call the test's two hooks. In the first hook the test reads the
 * pointer, sends a burst of input and asks for a repaint; in the second it reads the paint count.
 * The work then goes on, and the test checks that it finished and that the input had no effect. A
 * last test sends the same burst after a finished work and expects it to act.
 */
#include "app/CanvasWidget.h"
#include "app/Dispatcher.h"
#include "app/Editor.h"
#include "app/MainWindow.h"
#include "app/commands/FileCommands.h"
#include "codecs/PictureCodec.h"
#include "platform/ui/QtBusyWork.h"
#include "settings/AppSettings.h"
#include "support/Fakes.h"
#include "support/TempHome.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace cartelio {
namespace {

using namespace std::chrono_literals;

// The Qt busy work, with each work held back until the test has looked at the program
// from the UI thread: `during` runs as soon as the work has begun, `afterwards` 50 ms
// later; then the work goes on. Without `during` the work just runs.
class HeldBusyWork final : public BusyWork {
public:
    void Run(const std::function<void()>& work) override
    {
        // The fixture's own set-up comes through here before a hook is set, so it is neither
        // delayed nor counted in heldRuns.
        if (!during) {
            m_qt.Run(work);
            return;
        }
        // Both flags are shared between the held work and the timer callbacks on the UI thread,
        // hence atomic.
        std::atomic<bool> begun{false};
        std::atomic<bool> released{false};
        QTimer look;
        look.setInterval(1);
        QObject::connect(&look, &QTimer::timeout, &look, [&] {
            // The timer can fire before the work has begun; it then looks again 1 ms later.
            if (!begun)
                return;
            // Stopped before the hook is called, because the input sent there can process events,
            // and another tick would start the hook a second time.
            look.stop();
            during();
            // The pause gives the event loop time to deliver the paint that `during` asked for.
            // With `look` as its context, the call is dropped if `look` is destroyed first, so it
            // can't touch the dead locals it captures.
            QTimer::singleShot(50, &look, [&] {
                afterwards();
                released = true;
            });
        });
        look.start();
        m_qt.Run([&] {
            begun = true;
            // Bounded, so that a loop that does not spin shows as a failure, not a hang.
            const auto until = std::chrono::steady_clock::now() + 5s;
            while (!released && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(1ms);
            // The real work starts after the hold, so what `during` sees is the state before any
            // of it was done.
            work();
        });
        ++heldRuns;
    }

    bool Working() const override { return m_qt.Working(); }

    std::function<void()> during;
    std::function<void()> afterwards;
    int heldRuns = 0;

private:
    ui::QtBusyWork m_qt;
};

// Counts the paint events a widget receives.
class PaintCounter final : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // False passes the event on to the widget, which still paints as usual.
        return false;
    }
};

QImage Filled(int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// A real main window showing a 300 x 200 page with a shape at (100, 100), in the "Mover
// objetos" mode, whose prompts are the fakes and whose file work is the held Qt one.
struct BusyFixture {
    BusyFixture() : editor(Seams(), home.Folder()), window(editor, Routes(), QRect(0, 0, 1600, 1200))
    {
        RunStartup(editor);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        const QString page = home.File(QStringLiteral("pagina.png"));
        EXPECT_TRUE(WritePictureFile(Filled(300, 200, 0xFF8080C0u), page, PictureFormat::Png));
        ReadPictureFrom(editor, page);
        PageObject shape;
        shape.kind = ObjectKind::Shape;
        shape.x = 100;
        shape.y = 100;
        shape.width = 40;
        shape.height = 30;
        // Append gives the index of the new entry. Index 1 is taken before this, so the shape
        // lands at index 2, where ShapeAt and HasShape look for it.
        editor.page.objects[editor.page.objects.Append()] = shape;
        editor.page.RefreshPage();
        previousFolder = QDir::currentPath();
        QDir::setCurrent(home.Folder());
    }
    ~BusyFixture() { QDir::setCurrent(previousFolder); }

    Prompts Seams()
    {
        Prompts prompts = fakes.Get();
        prompts.busy = &busy;
        return prompts;
    }
    CommandRoutes Routes()
    {
        CommandRoutes routes = DefaultRoutes();
        // A close that gets through is counted here and takes the place of the default exit route,
        // so the window stays up for the checks.
        routes.exit = [this] { ++exits; };
        return routes;
    }
    QPoint ShapeAt() const { return {editor.page.objects[2].x, editor.page.objects[2].y}; }
    // A command may leave the table shorter or with another object at index 2, so this is asked
    // before ShapeAt is used after the work.
    bool HasShape() const
    {
        return editor.page.objects.Count() >= 2 && editor.page.objects[2].kind == ObjectKind::Shape;
    }

    // A drag on the shape by (50, 40), "Leer Imagen"'s shortcut and its item pressed as a
    // screen reader presses it, a click on the menu bar's first item and the window
    // manager's close.
    void SendInput()
    {
        ui::CanvasWidget* canvas = window.Canvas();
        // The press is inside the shape, which covers x 100 to 139 and y 100 to 129. The release
        // at (160, 150) is (50, 40) further on, so a drag that is obeyed leaves the shape at (150,
        // 140).
        QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, {110, 110});
        QTest::mouseMove(canvas, {135, 130});
        QTest::mouseMove(canvas, {160, 150});
        QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, {160, 150});
        QTest::keyClick(&window, Qt::Key_O, Qt::ControlModifier);
        window.Action(CommandId::ReadPicture)->trigger();
        QMenuBar* bar = window.menuBar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(bar->actions().at(0)).center());
        // Noted before the popup is closed. A popup left open would keep grabbing the input that
        // follows.
        popupOpened = QApplication::activePopupWidget() != nullptr;
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        QCloseEvent close;
        // An event built in code is not spontaneous, so the flag is set by hand. It then goes
        // through notify, since sendEvent would clear the flag again.
        QSpontaneKeyEvent::setSpontaneous(&close);
        QApplication::instance()->notify(&window, &close);   // as the window manager sends it
    }

    // The order of these members matters. The editor is built from the prompts of `fakes` and
    // `busy` and the folder of `home`, and the window from the editor, so each comes after what it
    // uses and is destroyed before it.
    testing::TempHome home;
    testing::FakePrompts fakes;
    HeldBusyWork busy;
    Editor editor;
    int exits = 0;
    bool popupOpened = false;
    ui::MainWindow window;
    QString previousFolder;
};

struct CommandCase {
    const char* name;
    CommandId id;
    // Queues the chooser's answers; returns what proves the command did its work.
    std::function<std::function<bool()>(BusyFixture&)> prepare;
};

std::function<bool()> InsertsOnePicture(BusyFixture& f)
{
    const QString path = f.home.File(QStringLiteral("sello.bmp"));
    EXPECT_TRUE(WritePictureFile(Filled(40, 30, 0xFF00C000u), path, PictureFormat::Bmp));
    f.fakes.files.paths.push_back(path);
    // The fixture leaves two entries in the table, so a count of 3 means the picture went in. The
    // check holds a reference to the fixture and must not outlive it.
    return [&f] { return f.editor.page.objects.Count() == 3; };
}

// Each check must be false before the command and true after it, because the test calls it at both
// moments.
const CommandCase kCommands[] = {
    {"LeerImagen", CommandId::ReadPicture,
     [](BusyFixture& f) -> std::function<bool()> {
         const QString path = f.home.File(QStringLiteral("otra.png"));
         EXPECT_TRUE(WritePictureFile(Filled(120, 90, 0xFF204060u), path, PictureFormat::Png));
         f.fakes.files.paths.push_back(path);
         // The fixture's page is 300 x 200, so this size can come just from the new picture.
         return [&f] { return f.editor.page.backgroundBitmap.Image().size() == QSize(120, 90); };
     }},
    {"GrabarImagen", CommandId::SavePicture,
     [](BusyFixture& f) -> std::function<bool()> {
         f.editor.settings.app.saveFormat = kFormatPng;
         f.fakes.files.paths.push_back(f.home.File(QStringLiteral("carta.png")));
         // The file does not exist until the command writes it, and reading it before then gives a
         // null image.
         return [&f] { return !ReadPictureFile(f.home.File(QStringLiteral("carta.png"))).isNull(); };
     }},
    {"RotarFicheroImagen", CommandId::RotatePictureFile,
     [](BusyFixture& f) -> std::function<bool()> {
         f.editor.settings.app.saveFormat = kFormatBmp;
         f.fakes.files.paths.push_back(f.home.File(QStringLiteral("pagina.png")));
         return [&f] {
             // The 300 x 200 page picture turned by a quarter has its sides swapped.
             return ReadPictureFile(f.home.File(QStringLiteral("Migrado.bmp"))).size() == QSize(200, 300);
         };
     }},
    {"InsertarImagen", CommandId::InsertPicture, InsertsOnePicture},
    {"InsertarImagenTransparente", CommandId::InsertTransparentPicture, InsertsOnePicture},
    {"InsertarImagenGrado", CommandId::InsertTurnedPicture, InsertsOnePicture},
    {"InsertarImagenGradoTransparente", CommandId::InsertTurnedTransparentPicture, InsertsOnePicture},
};

class BusyFileWorkTest : public ::testing::TestWithParam<CommandCase> {};

TEST_P(BusyFileWorkTest, PointerIsBusyInputIsDroppedAndTheWindowPaintsWhileTheWorkRuns)
{
    BusyFixture f;
    const std::function<bool()> done = GetParam().prepare(f);
    const size_t asked = f.fakes.files.asked.size() + 1;   // the command's own chooser

    ui::CanvasWidget* canvas = f.window.Canvas();
    PaintCounter counter(canvas);
    // These two start at the failing values, so the test also fails if the hook is never called.
    bool busyPointer = false;
    bool workDone = true;
    QPoint shapeDuring;
    int paintsBefore = 0;
    int paintsAfter = 0;
    f.busy.during = [&] {
        const QCursor* pointer = QGuiApplication::overrideCursor();
        busyPointer = pointer && pointer->shape() == Qt::WaitCursor;
        workDone = done();
        f.SendInput();
        shapeDuring = f.ShapeAt();
        // Taken after the input, so paints caused by the input don't count. The update below
        // merely queues a paint, which then has to come from the event loop while the work is
        // held.
        paintsBefore = counter.paints;
        canvas->update();
    };
    f.busy.afterwards = [&] { paintsAfter = counter.paints; };

    f.window.Action(GetParam().id)->trigger();
    // Input that was queued during the work and not dropped would be delivered in these passes,
    // and the checks below would catch it.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();

    EXPECT_EQ(f.busy.heldRuns, 1);
    EXPECT_TRUE(busyPointer);
    EXPECT_FALSE(workDone) << "the work was done before the program was looked at";
    EXPECT_GT(paintsAfter, paintsBefore) << "the canvas did not paint during the work";
    EXPECT_TRUE(done()) << "the command did not finish its work";
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(shapeDuring, QPoint(100, 100)) << "the drag moved the shape";
    if (f.HasShape()) {
        EXPECT_EQ(f.ShapeAt(), QPoint(100, 100)) << "the drag moved the shape after the work";
    }
    // The one request is the command's own. The shortcut and the menu item in SendInput would each
    // have added another.
    EXPECT_EQ(f.fakes.files.asked.size(), asked) << "\"Leer Imagen\" ran";
    EXPECT_FALSE(f.popupOpened) << "the menu opened";
    EXPECT_TRUE(f.window.isVisible());
    EXPECT_EQ(f.exits, 0);
}

INSTANTIATE_TEST_SUITE_P(FileCommands, BusyFileWorkTest, ::testing::ValuesIn(kCommands),
                         [](const ::testing::TestParamInfo<CommandCase>& info) { return info.param.name; });

// No hook is set, so the rotation runs without a hold. The same burst then has its full effect:
// the shape moves by (50, 40), the shortcut and the item each ask for a file, the menu opens and
// the close reaches the exit route.
TEST(BusyFileWorkTest, InputAfterTheWorkIsActedOn)
{
    BusyFixture f;
    f.fakes.files.paths.push_back(f.home.File(QStringLiteral("pagina.png")));
    f.window.Action(CommandId::RotatePictureFile)->trigger();
    // Read after the rotation, so that its own chooser is not among the two expected below.
    const size_t asked = f.fakes.files.asked.size();

    f.SendInput();
    EXPECT_EQ(f.ShapeAt(), QPoint(150, 140));
    EXPECT_EQ(f.fakes.files.asked.size(), asked + 2);
    EXPECT_TRUE(f.popupOpened);
    EXPECT_EQ(f.exits, 1);
}

} // namespace
} // namespace cartelio
