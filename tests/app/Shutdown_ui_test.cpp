/*
 * Runs the program's start and exit as main would, with a dialog from each opener still visible
 * when Exit is triggered inside a real event loop. The test then checks that the loop ended with
 * code 0, that no program dialog survives, and that neither a message nor a settings, holiday or
 * favourites file came of it. Teardown order matters: dialogs first, then the window, then the
 * editor they refer to.
 */
#include "app/Dispatcher.h"
#include "app/Editor.h"
#include "app/MainWindow.h"
#include "app/commands/CalendarCommands.h"
#include "app/commands/ColourCommands.h"
#include "app/commands/ObjectCommands.h"
#include "app/commands/SettingsCommands.h"
#include "app/commands/TextCommands.h"
#include "calendar/HolidayFile.h"
#include "colours/FavouritesFile.h"
#include "platform/ui/DialogKit.h"
#include "settings/SettingsFile.h"
#include "support/Fakes.h"
#include "support/TempHome.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace cartelio {
namespace {

// Counts what is visible; the later loop over the top-level widgets is stricter and also fails on
// a hidden dialog that still exists.
int OpenProgramDialogs()
{
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<ui::ProgramDialog*>(widget); dialog && dialog->isVisible())
            ++count;
    return count;
}

// "Salir" with one dialog of every kind open, through the real exit route and event loop,
// then the end of main: the editor goes after the dialogs that refer to it.
TEST(ShutdownTest, SalirWithEveryDialogOpenEndsAtOnceWithoutSavingOrAsking)
{
    testing::TempHome home;
    testing::FakePrompts fakes;
    auto editor = std::make_unique<Editor>(fakes.Get(), home.Folder());
    auto window = std::make_unique<ui::MainWindow>(*editor);
    RunStartup(*editor);
    window->show();

    void (*const openers[])(Editor&) = {ShowTextProperties, ShowConfiguration,  ShowImageSize,
                                        ShowHolidays,       InsertMonth,        InsertShape,
                                        InsertArrow,        InsertBubble,       InsertAlignedText,
                                        InsertAngledText,   ShowFavouriteColours, ShowCapturedColour};
    int opened = 0;
    // A zero timer fires once exec is running. Triggering Exit before that would be lost, since
    // quitting has no effect on a loop that has not started.
    QTimer::singleShot(0, window.get(), [&] {
        for (auto open : openers)
            open(*editor);
        opened = OpenProgramDialogs();
        window->Action(CommandId::Exit)->trigger();
    });
    // A program that does not end reports 7 instead of hanging the test.
    QTimer::singleShot(5000, [] { QCoreApplication::exit(7); });
    const int result = QApplication::exec();
    ui::DiscardProgramDialogs();

    // Compared with the table's size, so an opener that shows no dialog fails here.
    EXPECT_EQ(opened, static_cast<int>(std::size(openers)));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(OpenProgramDialogs(), 0);
    for (QWidget* widget : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<ui::ProgramDialog*>(widget), nullptr);
    EXPECT_TRUE(fakes.messages.shown.empty());
    EXPECT_FALSE(QFile::exists(SettingsFilePath(home.Folder())));
    EXPECT_FALSE(QFile::exists(HolidayFilePath(home.Folder())));
    EXPECT_FALSE(QFile::exists(FavouritesFilePath(home.Folder())));

    // The window holds a reference to the editor, so it goes first. Deferred deletions are then
    // flushed by hand, as no event loop is left to run them.
    window.reset();
    editor.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace
} // namespace cartelio
