#pragma once

#include "platform/Prompts.h"
#include "platform/ui/DialogKit.h"
#include "settings/AppSettings.h"

class QLineEdit;

namespace cartelio::ui {

// "Configuracion": the start point of new objects, "Quitar sonido" and the picture format
// for saving. The sound and format choices go into state.app as soon as they are
// clicked; the start point when "Salir" is pressed, which then checks it against the
// allowed area (1..790 x 1..1100) and stays open with a message while it lies outside.
// "Salir" clears state.configDialogOpen and finishes with true; Escape and the window
// manager's close do what "Salir" does. Writing the settings file is the opener's, on
// Finished. Holds references to `state` and `messages`, which must outlive the dialog.
class ConfigDialog : public ProgramDialog {
    Q_OBJECT
public:
    static constexpr int kIdStartX = 2003;
    static constexpr int kIdStartY = 2004;
    static constexpr int kIdSoundOff = 2006;
    static constexpr int kIdExit = 2024;

    ConfigDialog(SettingsState& state, MessagePrompt& messages);

protected:
    void Cancelled() override { Exit(); }

private:
    void Exit();

    SettingsState& m_state;
    MessagePrompt& m_messages;
    QLineEdit* m_startX = nullptr;
    QLineEdit* m_startY = nullptr;
};

} // namespace cartelio::ui
