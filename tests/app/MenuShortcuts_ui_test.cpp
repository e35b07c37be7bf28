/*
 * Checks that the menu's Ctrl shortcuts run their commands, and do so only while the item is
 * enabled. A fixture swaps the handlers concerned for ones that note the command's id, so a key
 * press can be judged without printing or opening dialogs. The last test keeps the default routes
 * and follows one shortcut as far as the request for a file.
 */
#include "app/Dispatcher.h"
#include "app/Editor.h"
#include "app/MainWindow.h"
#include "support/Fakes.h"
#include "support/TempHome.h"

#include <QAction>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

namespace cartelio {
namespace {

// A shown, active main window whose file, undo and exit commands are only recorded.
struct ShortcutFixture {
    // RecordingRoutes is called while the members are still being built; it just stores `this` in
    // the handlers, and they use it when a command runs.
    ShortcutFixture() : editor(fakes.Get(), home.Folder()), window(editor, RecordingRoutes(), QRect(0, 0, 1600, 1200))
    {
        RunStartup(editor);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    CommandRoutes RecordingRoutes()
    {
        CommandRoutes routes = DefaultRoutes();
        // The other commands keep their default handlers.
        for (CommandId id : {CommandId::ReadPicture, CommandId::BlankPage, CommandId::SavePicture,
                             CommandId::PrintPage, CommandId::Undo})
            routes.handlers[id] = [this, id](Editor&) { ran.push_back(id); };
        // Exit has a route of its own outside the table of handlers, and is replaced separately.
        routes.exit = [this] { ran.push_back(CommandId::Exit); };
        return routes;
    }

    testing::TempHome home;
    testing::FakePrompts fakes;
    Editor editor;
    // Declared before the window, so the list exists before the window can run a handler and
    // outlives it.
    std::vector<CommandId> ran;
    ui::MainWindow window;
};

struct ShortcutCase {
    const char* name;
    Qt::Key key;
    CommandId id;
    // Whether the item is disabled after the startup, before a picture has been read.
    bool greyedAtStart;
};

class MenuShortcutTest : public ::testing::TestWithParam<ShortcutCase> {};

TEST_P(MenuShortcutTest, CtrlKeyRunsTheItemOnlyWhileItIsEnabled)
{
    const ShortcutCase& c = GetParam();
    ShortcutFixture f;
    QAction* action = f.window.Action(c.id);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->shortcut(), QKeySequence(Qt::CTRL | c.key));
    EXPECT_EQ(action->isEnabled(), !c.greyedAtStart);

    // The state is forced both ways whatever it was at the start, so each item is tried greyed and
    // enabled.
    f.editor.menu.SetState(c.id, kMenuGreyed);
    QTest::keyClick(&f.window, c.key, Qt::ControlModifier);
    EXPECT_TRUE(f.ran.empty()) << "a greyed item's shortcut ran it";

    f.editor.menu.SetState(c.id, kMenuEnabled);
    QTest::keyClick(&f.window, c.key, Qt::ControlModifier);
    // Exactly one entry: a shortcut that ran twice, or ran another command, fails as well.
    EXPECT_EQ(f.ran, std::vector<CommandId>{c.id});
}

INSTANTIATE_TEST_SUITE_P(Items, MenuShortcutTest,
                         ::testing::Values(ShortcutCase{"LeerImagen", Qt::Key_O, CommandId::ReadPicture, false},
                                           ShortcutCase{"PaginaEnBlanco", Qt::Key_N, CommandId::BlankPage, false},
                                           ShortcutCase{"GrabarImagen", Qt::Key_S, CommandId::SavePicture, true},
                                           ShortcutCase{"Imprimir", Qt::Key_P, CommandId::PrintPage, true},
                                           ShortcutCase{"Deshacer", Qt::Key_Z, CommandId::Undo, true},
                                           ShortcutCase{"Salir", Qt::Key_Q, CommandId::Exit, false}),
                         [](const ::testing::TestParamInfo<ShortcutCase>& info) { return info.param.name; });

TEST(MenuShortcutKeysTest, CtrlQClosesTheWindow)
{
    ShortcutFixture f;
    QTest::keyClick(&f.window, Qt::Key_Q, Qt::ControlModifier);
    // The exit route merely records here, so the window must go away by itself.
    EXPECT_FALSE(f.window.isVisible());
}

TEST(MenuShortcutKeysTest, CtrlOAsksForAPictureThroughTheRealCommand)
{
    // Built by hand because the shortcut fixture replaces the very command under test.
    testing::TempHome home;
    testing::FakePrompts fakes;
    Editor editor(fakes.Get(), home.Folder());
    ui::MainWindow window(editor, DefaultRoutes(), QRect(0, 0, 1600, 1200));
    RunStartup(editor);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_O, Qt::ControlModifier);
    // Asserted first, since the next line reads the first request.
    ASSERT_EQ(fakes.files.asked.size(), 1u);
    EXPECT_FALSE(fakes.files.asked[0].save);
}

} // namespace
} // namespace cartelio
