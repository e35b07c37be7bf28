/*
 * Drives the editor's commands through the actions of a real main window and checks the menu
 * states, modes and handler calls that follow. DispatcherFixture builds an editor on fake prompts
 * and a temporary home, swaps the default handlers for recorders and then runs the start-up. The
 * mode tests choose items in order and compare the whole menu with the start-up states overlaid by
 * the changes of their case. Because the recorders hide the real handlers, RouteTest also looks at
 * DefaultRoutes directly, by function pointer.
 */
#include "app/Dispatcher.h"
#include "app/Editor.h"
#include "app/MainWindow.h"
#include "app/commands/CalendarCommands.h"
#include "app/commands/FileCommands.h"
#include "app/commands/ObjectCommands.h"
#include "app/commands/PageCommands.h"
#include "app/commands/PrintCommands.h"
#include "app/commands/SettingsCommands.h"
#include "app/commands/TextCommands.h"
#include "support/Fakes.h"
#include "support/TempHome.h"

#include <QAction>
#include <QFile>
#include <gtest/gtest.h>

namespace cartelio {
namespace {

using testing::FakePrompts;
using testing::TempHome;
using C = CommandId;

// StartStates gives a state to each id listed here and ExpectStates looks up the action of each
// one, so an id must have an action in the window, and an item left out of the list is not
// compared.
const std::vector<int> kAllItems = {1047, 1048, 1049, 1050, 1052, 1053, 1054, 1057, 1058, 1059, 1060,
                                    1061, 1068, 1069, 1070, 1071, 1072, 1074, 1075, 1076, 1078, 1079,
                                    1080, 1081, 1082, 1083, 1084, 1085, 1086, 1087, 1088, 1089,
                                    1090, 1091, 1092};
const std::vector<int> kGreyedAtStart = {1071, 1069, 1068, 1050, 1076, 1070, 1072, 1061, 1075,
                                         1057, 1086, 1087, 1088, 1078, 1089, 1052, 1079, 1085,
                                         1091, 1092};
// The part of kGreyedAtStart that the cover and underline modes grey again. The six ids left out
// (1071, 1078, 1089, 1052, 1091, 1092) stay enabled or ticked in those modes.
const std::vector<int> kEditing = {1069, 1068, 1050, 1076, 1070, 1072, 1061, 1075,
                                   1057, 1086, 1087, 1088, 1079, 1085};

// The state an action shows: 3 greyed, 8 ticked, 0 otherwise.
int Shown(const QAction* action)
{
    // Tested before the tick, so a disabled action counts as greyed whether or not it is also
    // checked.
    if (!action->isEnabled())
        return kMenuGreyed;
    return action->isChecked() ? kMenuChecked : kMenuEnabled;
}

// Built in layers, each overwriting the one before: everything enabled, then the greyed items,
// then the two ticks. The ticks belong to the 90 degree rotation (1080) and the colour capture
// (1054), which match the start values of the editor.
std::map<int, int> StartStates()
{
    std::map<int, int> states;
    for (int id : kAllItems)
        states[id] = kMenuEnabled;
    for (int id : kGreyedAtStart)
        states[id] = kMenuGreyed;
    states[1080] = kMenuChecked;
    states[1054] = kMenuChecked;
    return states;
}

struct DispatcherFixture {
    DispatcherFixture()
        : editor(fakes.Get(), home.Folder()), window(editor, Routes(), QRect(0, 0, 1600, 1200))
    {
        // Runs once the window exists, so the states it sets in the menu model have to reach
        // actions that were already created.
        RunStartup(editor);
    }

    // Starts from the real routes, so the recorders cover exactly the ids that have a default
    // handler. Each recorder only appends its id to `handled`; no dialog opens and no file is
    // touched.
    CommandRoutes Routes()
    {
        CommandRoutes routes = DefaultRoutes();
        for (auto& [id, handler] : routes.handlers) {
            // Copied to an ordinary variable because not every compiler lets a lambda capture a
            // structured binding.
            const CommandId command = id;
            handler = [this, command](Editor&) { handled.push_back(command); };
        }
        // Counts the exits instead of ending the test program.
        routes.exit = [this] { ++exits; };
        return routes;
    }

    // QAction::trigger does nothing on a disabled action, so a greyed item is reported here
    // instead of looking like a command without effect. A failed ASSERT leaves only this function;
    // the calling test goes on.
    void Choose(CommandId id)
    {
        QAction* action = window.Action(id);
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(action->isEnabled()) << static_cast<int>(id);
        action->trigger();
    }

    // Compares every item, on the menu and in the model, with `expected`.
    void ExpectStates(const std::map<int, int>& expected)
    {
        for (const auto& [id, state] : expected) {
            EXPECT_EQ(Shown(window.Action(static_cast<CommandId>(id))), state) << "item " << id;
            EXPECT_EQ(editor.menu.State(static_cast<CommandId>(id)), state) << "item " << id;
        }
    }

    // The order of these members matters. The editor is built from `fakes` and `home`, and the
    // window from the editor and from routes that write to `handled` and `exits`, so the window
    // comes last and is destroyed first.
    TempHome home;
    FakePrompts fakes;
    Editor editor;
    std::vector<CommandId> handled;
    int exits = 0;
    ui::MainWindow window;
};

TEST(DispatcherTest, StartupGreysEditingAndSetsStartValues)
{
    DispatcherFixture f;
    f.ExpectStates(StartStates());
    EXPECT_EQ(f.editor.mouseMode, MouseMode::Move);
    EXPECT_EQ(f.editor.rightClickMode, RightClickMode::CaptureColour);
    EXPECT_EQ(f.editor.fileRotation, 90);
    EXPECT_EQ(f.editor.page.objects.Count(), 1);
    // The table counts from 1 and its first object is the page itself, so a Count of 1 means that
    // nothing has been inserted.
    const PageObject& page = f.editor.page.objects[1];
    EXPECT_EQ(QRect(page.x, page.y, page.width, page.height), QRect(0, 0, 794, 1122));
    EXPECT_EQ(page.backColour, kWhite);
    // The bitmap is expected to be lower than the page object: 955 pixels against 1122, at the
    // same width of 794.
    EXPECT_EQ(f.editor.page.pageBitmap.Size(), QSize(794, 955));
    EXPECT_EQ(f.editor.page.pageBitmap.Image().pixel(400, 500), qRgb(255, 255, 255));
    EXPECT_TRUE(f.handled.empty());
    EXPECT_TRUE(f.fakes.messages.shown.empty());
}

TEST(DispatcherTest, StartupEmptiesAnEarlierTable)
{
    DispatcherFixture f;
    f.editor.page.objects.Append();
    f.editor.page.objects.Append();
    f.editor.page.pageBitmap = Surface(10, 10, kBlack);
    // A second start-up has to bring the table from three objects back to the page alone and
    // replace the small black bitmap.
    RunStartup(f.editor);
    EXPECT_EQ(f.editor.page.objects.Count(), 1);
    EXPECT_EQ(f.editor.page.pageBitmap.Size(), QSize(794, 955));
}

// One run of mode commands with its expected result. `changes` lists only the items that end in
// another state than at start-up, so a command that returns to the start state has an empty list.
struct ModeCase {
    const char* name;
    std::vector<CommandId> commands;   // chosen in order, after start-up
    std::map<int, int> changes;        // states that differ from start-up
    int fileRotation;
    MouseMode mouseMode;
    RightClickMode rightClickMode;
};

// GoogleTest finds PrintTo by the namespace of its argument, so it has to stay beside ModeCase;
// without it a failure would print the raw bytes of the case.
void PrintTo(const ModeCase& c, std::ostream* out) { *out << c.name; }

std::map<int, int> EditingItems(int state)
{
    std::map<int, int> states;
    for (int id : kEditing)
        states[id] = state;
    return states;
}

// Lays `more` over `states`; an id in both takes its state from `more`. For example {1080: 8} with
// {1080: 0, 1081: 8} gives 1080 unticked and 1081 ticked.
std::map<int, int> With(std::map<int, int> states, std::map<int, int> more)
{
    for (const auto& [id, state] : more)
        states[id] = state;
    return states;
}

class ModeCommandTest : public ::testing::TestWithParam<ModeCase> {};

TEST_P(ModeCommandTest, SetsModeAndMenu)
{
    const ModeCase& c = GetParam();
    DispatcherFixture f;
    for (CommandId id : c.commands)
        f.Choose(id);
    f.ExpectStates(With(StartStates(), c.changes));
    EXPECT_EQ(f.editor.fileRotation, c.fileRotation);
    EXPECT_EQ(f.editor.mouseMode, c.mouseMode);
    EXPECT_EQ(f.editor.rightClickMode, c.rightClickMode);
    // The recorders saw nothing, so the mode commands are carried out without going through a
    // replaceable handler.
    EXPECT_TRUE(f.handled.empty());
}

const auto M = MouseMode::Move;
const auto R = RightClickMode::CaptureColour;

// The pairs are menu id and state. Choosing 180 degrees moves the tick from 1080 to 1081, hence
// {1080, 0} and {1081, 8}; a mirror is held as the rotation value -4. MirrorThen90 ends where
// start-up left the menu, so it lists no change.
INSTANTIATE_TEST_SUITE_P(
    Commands, ModeCommandTest,
    ::testing::Values(
        ModeCase{"Turn90", {C::Turn90}, {}, 90, M, R},
        ModeCase{"Turn180", {C::Turn180}, {{1080, 0}, {1081, 8}}, 180, M, R},
        ModeCase{"Turn270", {C::Turn270}, {{1080, 0}, {1082, 8}}, 270, M, R},
        ModeCase{"Mirror", {C::Mirror}, {{1080, 0}, {1084, 8}}, -4, M, R},
        ModeCase{"MirrorThen90", {C::Mirror, C::Turn90}, {}, 90, M, R},
        ModeCase{"Turn270Then180", {C::Turn270, C::Turn180}, {{1080, 0}, {1081, 8}}, 180, M, R},
        ModeCase{"Favourites", {C::FavouriteColours}, {{1053, 8}, {1054, 0}}, 90, M,
                 RightClickMode::FavouriteColours},
        ModeCase{"FavouritesThenCapture", {C::FavouriteColours, C::CaptureColour}, {}, 90, M, R}),
    [](const auto& info) { return std::string(info.param.name); });

// The left-button modes are greyed until a picture is read; here the items are enabled
// as "Leer Imagen" enables them.
class LeftModeTest : public ::testing::TestWithParam<ModeCase> {};

TEST_P(LeftModeTest, SetsModeAndEditingItems)
{
    const ModeCase& c = GetParam();
    DispatcherFixture f;
    // Enables the cover, underline and move items too, as Choose refuses a greyed item.
    for (int id : kGreyedAtStart)
        f.editor.menu.SetState(static_cast<CommandId>(id), kMenuEnabled);
    // The expected base has to match the loop above: the fourteen editing items are enabled here
    // and the other six by the next line, which together make up the twenty of kGreyedAtStart.
    std::map<int, int> afterRead = With(StartStates(), EditingItems(kMenuEnabled));
    afterRead = With(afterRead, {{1071, 0}, {1052, 0}, {1078, 0}, {1089, 0}, {1091, 0}, {1092, 0}});
    for (CommandId id : c.commands)
        f.Choose(id);
    f.ExpectStates(With(afterRead, c.changes));
    EXPECT_EQ(f.editor.mouseMode, c.mouseMode);
    EXPECT_EQ(f.editor.fileRotation, 90);
}

// Cover and underline grey the editing items (3) and tick their own; going back to moving enables
// them again, so CoverThenMove differs from the base only by the tick on 1052. In
// UnderlineThenCover the item 1089 is not listed, which means that its tick must be gone.
INSTANTIATE_TEST_SUITE_P(
    Commands, LeftModeTest,
    ::testing::Values(
        ModeCase{"Move", {C::MoveObjects}, {{1052, 8}}, 90, M, R},
        ModeCase{"Cover", {C::CoverArea}, With(EditingItems(3), {{1078, 8}}), 90, MouseMode::Cover, R},
        ModeCase{"Underline", {C::UnderlineArea}, With(EditingItems(3), {{1089, 8}}), 90, MouseMode::Underline, R},
        ModeCase{"CoverThenMove", {C::CoverArea, C::MoveObjects}, {{1052, 8}}, 90, M, R},
        ModeCase{"UnderlineThenCover", {C::UnderlineArea, C::CoverArea}, With(EditingItems(3), {{1078, 8}}), 90,
                 MouseMode::Cover, R}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DispatcherTest, ExactlyOneRotationIsTicked)
{
    DispatcherFixture f;
    f.Choose(C::Mirror);
    f.Choose(C::Turn90);
    int ticked = 0;
    for (CommandId id : {C::Turn90, C::Turn180, C::Turn270, C::Mirror})
        ticked += f.window.Action(id)->isChecked() ? 1 : 0;
    EXPECT_EQ(ticked, 1);
    EXPECT_TRUE(f.window.Action(C::Turn90)->isChecked());
    EXPECT_EQ(f.editor.fileRotation, 90);
}

TEST(DispatcherTest, ChoosingTheTickedRotationKeepsItsTick)
{
    // Triggering a checkable QAction by itself flips its tick, so an item that is already ticked
    // would lose it unless the state is put back. Both start-up ticks are tried.
    DispatcherFixture f;
    f.Choose(C::Turn90);
    EXPECT_TRUE(f.window.Action(C::Turn90)->isChecked());
    f.Choose(C::CaptureColour);
    EXPECT_TRUE(f.window.Action(C::CaptureColour)->isChecked());
}

TEST(DispatcherTest, AboutBoxNamesTheAuthor)
{
    DispatcherFixture f;
    f.Choose(C::About);
    ASSERT_EQ(f.fakes.messages.shown.size(), 1u);
    const auto& shown = f.fakes.messages.shown.front();
    EXPECT_EQ(shown.text, QStringLiteral("Programa Realizado por : \r\nhttps://cartelio.example.org\r\nVisitame ..."));
    EXPECT_EQ(shown.title, QStringLiteral("Programador"));
    EXPECT_EQ(shown.buttons, MessageButtons::Ok);
}

TEST(DispatcherTest, SalirEndsAtOnceWithoutAQuestion)
{
    DispatcherFixture f;
    f.window.show();
    f.Choose(C::Exit);
    EXPECT_EQ(f.exits, 1);
    EXPECT_FALSE(f.window.isVisible());
    EXPECT_TRUE(f.fakes.messages.shown.empty());
    // Leaving this way writes no settings file into the home folder.
    EXPECT_FALSE(QFile::exists(f.home.File(QStringLiteral("Configuracion.ini"))));
}

TEST(DispatcherTest, WindowManagerCloseIsSalir)
{
    DispatcherFixture f;
    f.window.show();
    f.window.close();
    // Exactly one exit: closing the window must not run the exit route a second time while it
    // hides.
    EXPECT_EQ(f.exits, 1);
    EXPECT_FALSE(f.window.isVisible());
}

struct RouteCase {
    CommandId id;
    void (*handler)(Editor&);
};

void PrintTo(const RouteCase& c, std::ostream* out) { *out << static_cast<int>(c.id); }

class RouteTest : public ::testing::TestWithParam<RouteCase> {};

TEST_P(RouteTest, DefaultRouteIsTheCommandGroupsHandler)
{
    const CommandRoutes routes = DefaultRoutes();
    const auto it = routes.handlers.find(GetParam().id);
    ASSERT_NE(it, routes.handlers.end());
    // std::function::target gives null unless the stored callable has exactly this type, so the
    // route has to hold the plain function and not a lambda that calls it.
    auto* const* target = it->second.target<void (*)(Editor&)>();
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(*target, GetParam().handler);
}

TEST_P(RouteTest, MenuItemRunsItsHandlerOnce)
{
    DispatcherFixture f;
    // Some of these items are greyed at start-up, and Choose fails on a greyed one.
    for (int id : kGreyedAtStart)
        f.editor.menu.SetState(static_cast<CommandId>(id), kMenuEnabled);
    f.Choose(GetParam().id);
    EXPECT_EQ(f.handled, std::vector<CommandId>{GetParam().id});
}

INSTANTIATE_TEST_SUITE_P(
    Commands, RouteTest,
    ::testing::Values(RouteCase{C::RotatePictureFile, RotatePictureFile}, RouteCase{C::ReadPicture, ReadPicture},
                      RouteCase{C::SavePicture, SavePicture}, RouteCase{C::BlankPage, NewBlankPage},
                      RouteCase{C::Holidays, ShowHolidays},
                      RouteCase{C::ImageSize, ShowImageSize}, RouteCase{C::Configuration, ShowConfiguration},
                      RouteCase{C::Undo, UndoLast}, RouteCase{C::TextProperties, ShowTextProperties},
                      RouteCase{C::InsertAngledText, InsertAngledText},
                      RouteCase{C::LinedTextLeft, InsertLinedTextLeft},
                      RouteCase{C::LinedTextRight, InsertLinedTextRight},
                      RouteCase{C::LinedTextCentre, InsertLinedTextCentre},
                      RouteCase{C::InsertAlignedText, InsertAlignedText}, RouteCase{C::InsertPicture, InsertPicture},
                      RouteCase{C::InsertTransparentPicture, InsertTransparentPicture},
                      RouteCase{C::InsertTurnedPicture, InsertTurnedPicture},
                      RouteCase{C::InsertTurnedTransparentPicture, InsertTurnedTransparentPicture},
                      RouteCase{C::InsertShape, InsertShape}, RouteCase{C::InsertBubble, InsertBubble},
                      RouteCase{C::InsertMonth, InsertMonth}, RouteCase{C::InsertArrow, InsertArrow}),
    [](const auto& info) { return std::to_string(static_cast<int>(info.param.id)); });

// The guard is a pointer to member, so one test body can set whichever flag of SettingsState
// belongs to the dialog.
struct GuardCase {
    const char* name;
    CommandId id;
    bool SettingsState::*guard;
};

void PrintTo(const GuardCase& c, std::ostream* out) { *out << c.name; }

class GuardTest : public ::testing::TestWithParam<GuardCase> {};

TEST_P(GuardTest, OpenDialogBlocksASecondCopy)
{
    const GuardCase& c = GetParam();
    DispatcherFixture f;
    f.editor.settings.*c.guard = true;
    f.Choose(c.id);
    // Chosen twice under the flag to show that a refused call does not clear it; only resetting
    // the flag lets the command through.
    f.Choose(c.id);
    EXPECT_TRUE(f.handled.empty());
    f.editor.settings.*c.guard = false;
    f.Choose(c.id);
    EXPECT_EQ(f.handled, std::vector<CommandId>{c.id});
}

INSTANTIATE_TEST_SUITE_P(Dialogs, GuardTest,
                         ::testing::Values(GuardCase{"Configuracion", C::Configuration, &SettingsState::configDialogOpen},
                                           GuardCase{"ImageSize", C::ImageSize, &SettingsState::imageSizeDialogOpen}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace cartelio
