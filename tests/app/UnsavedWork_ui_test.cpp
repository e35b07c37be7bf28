// Unsaved objects are never thrown away without a question: every way out of the page.
#include "app/CanvasWidget.h"
#include "app/Dispatcher.h"
#include "app/Editor.h"
#include "app/MainWindow.h"
#include "app/commands/FileCommands.h"
#include "codecs/PictureCodec.h"
#include "support/Fakes.h"
#include "support/TempHome.h"

#include <QAction>
#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>

namespace cartelio {
namespace {

// Questions() recognises the question by this exact text, line break included. If the program's
// wording changes, the count drops to 0 and the cases with unsaved work fail.
const QString kUnsaved = QStringLiteral("Hay objetos sin grabar ...\r\nSeguir sin grabarlos?");

QImage Plain(int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// A shown window on a page read from foto.png; leaving the program is only recorded.
struct Fixture {
    // Routes() captures this and counts in exits while the window is being built. exits is
    // therefore declared before the window, so it is already set then and outlives it.
    Fixture() : editor(fakes.Get(), home.Folder()), window(editor, Routes(), QRect(0, 0, 1600, 1200))
    {
        RunStartup(editor);
        window.show();
        window.activateWindow();
        // Key presses such as Ctrl+Q reach their shortcut only in an active window.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        // The two pictures differ in width, 80 against 30, which is how ReadOther tells later
        // whether the page was replaced.
        EXPECT_TRUE(WritePictureFile(Plain(80, 60, qRgb(0, 90, 200)), home.File(QStringLiteral("foto.png")),
                                     PictureFormat::Png));
        EXPECT_TRUE(WritePictureFile(Plain(30, 20, qRgb(200, 0, 0)), home.File(QStringLiteral("otra.png")),
                                     PictureFormat::Png));
        ReadPictureFrom(editor, home.File(QStringLiteral("foto.png")));
    }

    // Replaces the exit route alone, so the other commands run as in the program while leaving it
    // merely adds to a counter.
    CommandRoutes Routes()
    {
        CommandRoutes routes = DefaultRoutes();
        routes.exit = [this] { ++exits; };
        return routes;
    }

    // Also checks title and buttons of each match: No has to be the default, so that a hasty Enter
    // keeps the work.
    int Questions() const
    {
        int count = 0;
        for (const auto& shown : fakes.messages.shown)
            if (shown.text == kUnsaved) {
                EXPECT_EQ(shown.title, kProgramTitle);
                EXPECT_EQ(shown.buttons, MessageButtons::YesNoDefaultNo);
                ++count;
            }
        return count;
    }

    void Drop(const QString& path)
    {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        const QPoint at(20, 20);
        // A drop is preceded by a drag enter, as Qt delivers them, and both events point to data,
        // which lives until the end of this method. The final processEvents runs work that was
        // queued meanwhile, before the caller looks at the result.
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window.Canvas(), &enter);
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window.Canvas(), &drop);
        QCoreApplication::processEvents();
    }

    testing::TempHome home;
    testing::FakePrompts fakes;
    Editor editor;
    int exits = 0;
    ui::MainWindow window;
};

PageObject Box()
{
    PageObject box;
    box.kind = ObjectKind::Shape;
    box.width = box.height = 10;
    return box;
}

// The changes that leave work unsaved, and those that do not.
struct Change {
    const char* name;
    std::function<void(Fixture&)> make;
    bool unsaved;
};

// A fresh page holds one object already, so the box inserted by these cases is number 2. The last
// field is the answer expected from the program, not something the case sets.
const std::vector<Change> kChanges = {
    {"nothing", [](Fixture&) {}, false},
    {"added", [](Fixture& f) { f.editor.page.history.Insert(Box()); }, true},
    {"moved after a save",
     [](Fixture& f) {
         f.editor.page.history.Insert(Box());
         f.editor.page.history.MarkSaved();
         f.editor.page.objects[2].x += 7;
         // The object has already moved by 7, so its old place is worked out by taking the 7 off
         // again: RecordMove is given where it came from.
         f.editor.page.history.RecordMove(2, {f.editor.page.objects[2].x - 7, f.editor.page.objects[2].y});
     },
     true},
    {"removed after a save",
     [](Fixture& f) {
         f.editor.page.history.Insert(Box());
         f.editor.page.history.MarkSaved();
         f.editor.page.history.Remove(2);
     },
     true},
    {"covered",
     [](Fixture& f) {
         // Copied before the fill, because the history is handed the pixels that the change
         // covers.
         const QImage before = f.editor.page.backgroundBitmap.Image().copy(0, 0, 10, 10);
         f.editor.page.backgroundBitmap.Image().fill(Qt::black);
         f.editor.page.history.RecordBackground(QRect(0, 0, 10, 10), before);
     },
     true},
    {"added and saved",
     [](Fixture& f) {
         f.editor.settings.app.saveFormat = kFormatPng;
         f.editor.page.history.Insert(Box());
         f.fakes.files.paths.push_back(f.home.File(QStringLiteral("cartel.png")));
         RunCommand(f.editor, CommandId::SavePicture);
         // Saving may leave messages and does ask for a file; both lists are emptied so that the
         // later checks see just what the way out caused.
         f.fakes.messages.shown.clear();
         f.fakes.files.asked.clear();
     },
     false},
    {"added, saved and undone",
     [](Fixture& f) {
         f.editor.settings.app.saveFormat = kFormatPng;
         f.editor.page.history.Insert(Box());
         f.fakes.files.paths.push_back(f.home.File(QStringLiteral("cartel.png")));
         RunCommand(f.editor, CommandId::SavePicture);
         // After the undo the page no longer matches the file just written, so the work counts as
         // unsaved although a save took place.
         RunCommand(f.editor, CommandId::Undo);
         f.fakes.messages.shown.clear();
         f.fakes.files.asked.clear();
     },
     true},
};

// The ways out of the page, and whether the page was left.
struct WayOut {
    const char* name;
    std::function<void(Fixture&)> take;
    std::function<bool(const Fixture&)> left;
};

// True once otra.png, 30 wide, has taken the place of foto.png, 80 wide, as the background.
bool ReadOther(const Fixture& f) { return f.editor.page.backgroundBitmap.Width() == 30; }

const std::vector<WayOut> kWaysOut = {
    {"Salir", [](Fixture& f) { f.window.Action(CommandId::Exit)->trigger(); },
     [](const Fixture& f) { return f.exits == 1 && !f.window.isVisible(); }},
    {"Ctrl+Q", [](Fixture& f) { QTest::keyClick(&f.window, Qt::Key_Q, Qt::ControlModifier); },
     [](const Fixture& f) { return f.exits == 1 && !f.window.isVisible(); }},
    {"closing the window", [](Fixture& f) { f.window.close(); },
     [](const Fixture& f) { return f.exits == 1 && !f.window.isVisible(); }},
    {"Leer Imagen",
     [](Fixture& f) {
         // Queued even for the runs answered No, where the chooser must not be reached at all.
         f.fakes.files.paths.push_back(f.home.File(QStringLiteral("otra.png")));
         f.window.Action(CommandId::ReadPicture)->trigger();
     },
     ReadOther},
    {"a drop", [](Fixture& f) { f.Drop(f.home.File(QStringLiteral("otra.png"))); }, ReadOther},
};

// Crosses 5 ways out with 7 changes and 2 answers, 70 runs in all. Each gets a new Fixture, so no
// history, message or exit count carries over.
TEST(UnsavedWorkTest, EveryWayOutAsksOnlyWhenObjectsAreUnsavedAndGoesOnOnlyOnYes)
{
    for (const WayOut& way : kWaysOut) {
        for (const Change& change : kChanges) {
            for (MessageAnswer answer : {MessageAnswer::Yes, MessageAnswer::No}) {
                SCOPED_TRACE(std::string(way.name) + ", " + change.name +
                             (answer == MessageAnswer::Yes ? ", Yes" : ", No"));
                Fixture f;
                change.make(f);
                const int count = f.editor.page.objects.Count();
                // Queued also when no question is expected; the answer then stays unused, and both
                // runs must leave the page.
                f.fakes.messages.answers.push_back(answer);
                way.take(f);
                EXPECT_EQ(f.Questions(), change.unsaved ? 1 : 0);
                const bool goesOn = !change.unsaved || answer == MessageAnswer::Yes;
                EXPECT_EQ(way.left(f), goesOn);
                // After No the page must be as it was: same number of objects, window still
                // visible, and no file asked for, which shows that the question comes before the
                // chooser.
                if (!goesOn) {
                    EXPECT_EQ(f.editor.page.objects.Count(), count);
                    EXPECT_TRUE(f.window.isVisible());
                    EXPECT_TRUE(f.fakes.files.asked.empty()) << "no chooser after No";
                }
            }
        }
    }
}

} // namespace
} // namespace cartelio
