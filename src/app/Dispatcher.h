#pragma once

#include "CommandId.h"

#include <QString>
#include <functional>
#include <map>

namespace cartelio {

class Editor;

// The web address shown by "Autor".
inline const QString kAuthorAddress = QStringLiteral("https://cartelio.example.org");

using CommandHandler = std::function<void(Editor&)>;

// Where the dispatcher sends the commands it does not carry out itself.
struct CommandRoutes {
    // The command groups' handlers by id (file, text, object, calendar, settings, undo).
    std::map<CommandId, CommandHandler> handlers;
    // "Salir": ends the program at once, without a question.
    std::function<void()> exit;
};

// The handlers of the command groups, and as "Salir": any prompt a dialog is waiting on
// closed as cancelled (ui::AfterPrompts), every open dialog discarded
// (ui::DiscardProgramDialogs: nothing saved or asked), then QCoreApplication::quit().
CommandRoutes DefaultRoutes();

// The start-up sequence of the window: the object table emptied with record 1 the page,
// pageBitmap 794 x 955 white, both mouse modes and FileRotation at their start values,
// Configuracion.ini read into editor.settings.app, and the 18 editing items, "Grabar
// Imagen", "Exportar a PDF", "Imprimir" and the three left-button modes greyed. The menu must have its created states
// (SetCreatedMenuStates) before.
void RunStartup(Editor& editor);

// Carries out one menu command: the rotation choice, the mouse modes and their menu
// effects, the about box, "Salir", and the guarded dialogs; everything else goes to its
// handler in `routes`. "Configuracion" and "Tamaño imagenes" do nothing while their
// dialog's guard is set; the handler sets the guard when it opens the dialog, the dialog
// clears it. "Propiedades Texto" and "Dias Festivos" keep their guards in their handlers.
// Nothing runs while file work is under way (BusyWork::Working).
void RunCommand(Editor& editor, CommandId id, const CommandRoutes& routes);
void RunCommand(Editor& editor, CommandId id);

} // namespace cartelio
