/*
 * Turns a menu command into a change of editor state or a call to a handler. RunCommand first
 * drops the command if file work is under way, then carries out the choices of rotation and mouse
 * mode itself, and looks the remaining ids up in a CommandRoutes table, which DefaultRoutes fills.
 * The choices are stored in the Editor and mirrored in its menu model, so both have to change
 * together. RunStartup puts the same state at its initial values and belongs before the first
 * command.
 */
#include "Dispatcher.h"

#include "Editor.h"
#include "commands/CalendarCommands.h"
#include "commands/FileCommands.h"
#include "commands/ObjectCommands.h"
#include "commands/PageCommands.h"
#include "commands/PrintCommands.h"
#include "commands/SettingsCommands.h"
#include "commands/TextCommands.h"
#include "platform/ui/DialogKit.h"
#include "platform/ui/ModalPrompt.h"
#include "settings/SettingsFile.h"

#include <QCoreApplication>
#include <array>

namespace cartelio {

namespace {

using C = CommandId;

// Greyed until a picture is read, and by the cover and underline modes (the last 14).
constexpr std::array kEditingItems = {
    C::InsertAngledText, C::InsertAlignedText,   C::InsertPicture,       C::InsertTransparentPicture,
    C::InsertShape,      C::InsertArrow,         C::InsertMonth,         C::InsertBubble,
    C::Undo,             C::LinedTextLeft,       C::LinedTextRight,      C::LinedTextCentre,
    C::InsertTurnedPicture, C::InsertTurnedTransparentPicture,
};

// Stores the turn and moves the check mark within the group; no picture is turned here. Since a
// menu state is set as a whole, kMenuEnabled also unchecks: choosing Turn180 stores 180, gives
// that item state 8 and the other three 0.
void ChooseRotation(Editor& editor, CommandId chosen, int rotation)
{
    editor.fileRotation = rotation;
    for (CommandId id : {C::Turn90, C::Turn180, C::Turn270, C::Mirror})
        editor.menu.SetState(id, id == chosen ? kMenuChecked : kMenuEnabled);
}

// Keeps one of the three left-button modes checked and the editing items in step with it.
void ChooseMouseMode(Editor& editor, CommandId chosen, MouseMode mode)
{
    editor.mouseMode = mode;
    for (CommandId id : {C::MoveObjects, C::CoverArea, C::UnderlineArea})
        editor.menu.SetState(id, id == chosen ? kMenuChecked : kMenuEnabled);
    // Cover and Underline set all these items to 3, and Move sets them back to 0 whatever they
    // were before. Saving, exporting and printing are not in the list and keep their state.
    for (CommandId item : kEditingItems)
        editor.menu.SetState(item, mode == MouseMode::Move ? kMenuEnabled : kMenuGreyed);
}

// Works like ChooseMouseMode, but the right-button choice greys nothing.
void ChooseRightClickMode(Editor& editor, CommandId chosen, RightClickMode mode)
{
    editor.rightClickMode = mode;
    for (CommandId id : {C::CaptureColour, C::FavouriteColours})
        editor.menu.SetState(id, id == chosen ? kMenuChecked : kMenuEnabled);
}

void ShowAbout(Editor& editor)
{
    const QString text = QStringLiteral("Programa Realizado por : ") + QStringLiteral("\r\n") + kAuthorAddress +
                         QStringLiteral("\r\n") + QStringLiteral("Visitame ...");
    editor.Messages().Show(text, kProgramTitle, MessageButtons::Ok);
}

} // namespace

// Commands that RunCommand finishes in its switch have no entry here; adding one would have no
// effect, because the switch returns before the lookup.
CommandRoutes DefaultRoutes()
{
    CommandRoutes routes;
    routes.handlers = {
        {C::RotatePictureFile, RotatePictureFile},
        {C::ReadPicture, ReadPicture},
        {C::SavePicture, SavePicture},
        {C::BlankPage, NewBlankPage},
        {C::ExportPdf, ExportPdf},
        {C::PrintPage, PrintPage},
        {C::Holidays, ShowHolidays},
        {C::ImageSize, ShowImageSize},
        {C::Configuration, ShowConfiguration},
        {C::Undo, UndoLast},
        {C::TextProperties, ShowTextProperties},
        {C::InsertAngledText, InsertAngledText},
        {C::LinedTextLeft, InsertLinedTextLeft},
        {C::LinedTextRight, InsertLinedTextRight},
        {C::LinedTextCentre, InsertLinedTextCentre},
        {C::InsertAlignedText, InsertAlignedText},
        {C::InsertPicture, InsertPicture},
        {C::InsertTransparentPicture, InsertTransparentPicture},
        {C::InsertTurnedPicture, InsertTurnedPicture},
        {C::InsertTurnedTransparentPicture, InsertTurnedTransparentPicture},
        {C::InsertShape, InsertShape},
        {C::InsertBubble, InsertBubble},
        {C::InsertMonth, InsertMonth},
        {C::InsertArrow, InsertArrow},
    };
    routes.exit = [] {
        // Open dialogs would refuse the close that quit() asks of every window, and they
        // hold references into the editor: they go first, without their clean-up, once no
        // prompt of theirs is waiting inside one of their handlers.
        ui::AfterPrompts([] {
            ui::DiscardProgramDialogs();
            QCoreApplication::quit();
        });
    };
    return routes;
}

void RunStartup(Editor& editor)
{
    editor.page.objects.Reset();
    editor.page.history.Clear();
    // Assigned into the existing member, so the raster keeps its address for a canvas that shows
    // it without a copy.
    editor.page.pageBitmap = Surface(Page::kStartWidth, Page::kStartHeight, kWhite);
    editor.mouseMode = MouseMode::Move;
    ReadSettings(SettingsFilePath(editor.programFolder), editor.settings.app);
    editor.rightClickMode = RightClickMode::CaptureColour;
    // This greys the mode items too, although Move is already the stored mode.
    editor.menu.SetStates({C::SavePicture, C::InsertAngledText, C::InsertAlignedText, C::InsertPicture,
                           C::InsertTransparentPicture, C::InsertShape, C::InsertArrow, C::InsertMonth,
                           C::InsertBubble, C::Undo, C::LinedTextLeft, C::LinedTextRight, C::LinedTextCentre,
                           C::CoverArea, C::UnderlineArea, C::MoveObjects, C::InsertTurnedPicture,
                           C::InsertTurnedTransparentPicture, C::ExportPdf, C::PrintPage},
                          kMenuGreyed);
    editor.fileRotation = kTurn90;
}

void RunCommand(Editor& editor, CommandId id, const CommandRoutes& routes)
{
    // This comes before the switch, so it holds back state changes, the about box and the exit as
    // well as the handlers.
    if (editor.Busy().Working())
        return;
    switch (id) {
    case C::Turn90: ChooseRotation(editor, id, kTurn90); return;
    case C::Turn180: ChooseRotation(editor, id, kTurn180); return;
    case C::Turn270: ChooseRotation(editor, id, kTurn270); return;
    case C::Mirror: ChooseRotation(editor, id, kMirror); return;
    case C::MoveObjects: ChooseMouseMode(editor, id, MouseMode::Move); return;
    case C::CoverArea: ChooseMouseMode(editor, id, MouseMode::Cover); return;
    case C::UnderlineArea: ChooseMouseMode(editor, id, MouseMode::Underline); return;
    case C::FavouriteColours: ChooseRightClickMode(editor, id, RightClickMode::FavouriteColours); return;
    case C::CaptureColour: ChooseRightClickMode(editor, id, RightClickMode::CaptureColour); return;
    case C::About: ShowAbout(editor); return;
    case C::Exit:
        // A table built without an exit makes the command do nothing; calling an empty
        // std::function would throw.
        if (routes.exit)
            routes.exit();
        return;
    case C::Configuration:
        if (editor.settings.configDialogOpen)
            return;
        // With no dialog open, control goes on to the handler lookup below, as it does for ids the
        // switch doesn't name.
        break;
    case C::ImageSize:
        if (editor.settings.imageSizeDialogOpen)
            return;
        break;
    default:
        break;
    }
    const auto handler = routes.handlers.find(id);
    // An id without an entry, or with an empty handler, is silently ignored.
    if (handler != routes.handlers.end() && handler->second)
        handler->second(editor);
}

void RunCommand(Editor& editor, CommandId id)
{
    // Built on the first call and reused by later ones.
    static const CommandRoutes routes = DefaultRoutes();
    RunCommand(editor, id, routes);
}

} // namespace cartelio
