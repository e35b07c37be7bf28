#pragma once

#include "platform/Prompts.h"
#include "platform/ui/DialogKit.h"
#include "settings/AppSettings.h"

class QCheckBox;
class QLineEdit;

namespace cartelio::ui {

// "Tamaño Imagenes": pictures at their true size, or a fixed width and height in pixels.
// Edits state.imageSize: the check box at once, the two sizes on "Aceptar", which refuses
// (with a message, staying open) a width or height that is not greater than 0 unless the
// true size is chosen; a number that does not fit 16 bits is stored as -32768 and so
// refused. "Cancelar", Escape and the window manager's close put back the values the
// dialog opened with. Both buttons clear state.imageSizeDialogOpen; Finished(true) after
// "Aceptar", Finished(false) after "Cancelar". Holds references to `state` and `messages`,
// which must outlive the dialog.
class ImageSizeDialog : public ProgramDialog {
    Q_OBJECT
public:
    static constexpr int kIdTrueSize = 51001;
    static constexpr int kIdWidth = 51005;
    static constexpr int kIdHeight = 51006;
    static constexpr int kIdCancel = 51008;
    static constexpr int kIdAccept = 51009;
    static constexpr int kIdNote = 51010;

    ImageSizeDialog(SettingsState& state, MessagePrompt& messages);

protected:
    void Cancelled() override { Cancel(); }

private:
    void TrueSizeChanged(bool checked);
    void Accept();
    void Cancel();

    SettingsState& m_state;
    MessagePrompt& m_messages;
    const ImageSizeChoice m_opening;
    QCheckBox* m_trueSize = nullptr;
    QLineEdit* m_width = nullptr;
    QLineEdit* m_height = nullptr;
};

} // namespace cartelio::ui
