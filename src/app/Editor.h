#pragma once

#include "CanvasMouseState.h"
#include "MenuModel.h"
#include "calendar/CalendarState.h"
#include "colours/ColoursState.h"
#include "dialogs/ObjectDialogsState.h"
#include "dialogs/TextState.h"
#include "page/BlankPage.h"
#include "page/Insertion.h"
#include "page/Page.h"
#include "platform/Prompts.h"
#include "settings/AppSettings.h"

#include <QString>

namespace cartelio {

enum class MouseMode : int { Move = 1, Cover = 2, Underline = 3 };
enum class RightClickMode : int { CaptureColour = 1, FavouriteColours = 2 };

// Turn codes of "Grado imagen".
enum FileRotation : int { kTurn90 = 90, kTurn180 = 180, kTurn270 = 270, kMirror = -4 };

// All the state of the running program. main owns one; a test builds a fresh one.
// Commands and dialogs receive the parts they edit by reference.
class Editor {
public:
    // `programFolder` holds the three data files (with a trailing separator).
    Editor(Prompts prompts, QString programFolder);
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;

    Prompts prompts;
    QString programFolder;

    SettingsState settings;
    Page page;
    TextState text;
    ObjectDialogsState objectDialogs;
    CalendarState calendar;
    ColoursState colours;
    MenuModel menu;

    MouseMode mouseMode = MouseMode::Move;
    RightClickMode rightClickMode = RightClickMode::CaptureColour;
    int fileRotation = kTurn90;
    CanvasMouseState canvasMouse;

    BlankPageChoice blankPage;       // what "Pagina en blanco" last made (A4 first)
    bool blankPageDialogOpen = false;
    bool printDialogOpen = false;

    QString currentFileName;      // last name returned by the picture choosers of the file commands
    QString insertPictureName;    // last name returned by the picture insertion choosers
    Colour selectedColour = 0;
    CustomColours customColours{};   // shared by most colour choosers

    MessagePrompt& Messages() { return *prompts.messages; }
    FileChooser& Files() { return *prompts.files; }
    ColourChooser& Colours() { return *prompts.colours; }
    SoundPlayer& Sounds() { return *prompts.sound; }
    BusyWork& Busy() { return *prompts.busy; }
    // Where a new object goes: (startX, startY) from the top-left corner of the part of the
    // page in view, in screen pixels, as page pixels.
    QPoint StartPosition() { return page.View().StartPosition(QPoint(settings.app.startX, settings.app.startY)); }
    InsertionContext Insertion() { return {page, settings.app, *prompts.messages, *prompts.sound, StartPosition()}; }
};

} // namespace cartelio
