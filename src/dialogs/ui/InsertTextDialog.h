#pragma once

#include "platform/ui/DialogKit.h"

namespace cartelio::ui {

class MultiLineTextBox;

// "Texto a Insertar": asks for the text of one line. Shows `buffer` when it opens;
// "Aceptar" stores the text box's text into it (cut after 9999 code units, each line
// break as CR LF) and finishes with true; "Cancelar", Escape and the window manager's close leave
// it alone and finish with false. The guard is the caller's.
class InsertTextDialog : public ProgramDialog {
    Q_OBJECT
public:
    // `buffer` is referenced and must outlive the dialog.
    explicit InsertTextDialog(QString& buffer);

    enum Id { kText = 4012, kAccept = 4013, kCancel = 4014, kNote = 4015 };

protected:
    void Cancelled() override { Finish(false); }

private:
    QString& m_buffer;
    MultiLineTextBox* m_text = nullptr;
};

} // namespace cartelio::ui
