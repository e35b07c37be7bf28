#pragma once

#include "platform/ui/DialogKit.h"

namespace cartelio::ui {

class MultiLineTextBox;

// "Texto a Insertar": asks for the text of one line. Shows `shown` when it opens;
// "Aceptar" takes the text box's text as Chosen() (cut after 9999 code units, each line
// break as CR LF) and finishes with true; "Cancelar", Escape and the window manager's close
// finish with false, Chosen() still `shown`. Chosen() holds the text until the dialog is
// deleted. The guard is the caller's.
class InsertTextDialog : public ProgramDialog {
    Q_OBJECT
public:
    explicit InsertTextDialog(const QString& shown);

    const QString& Chosen() const { return m_chosen; }

    enum Id { kText = 4012, kAccept = 4013, kCancel = 4014, kNote = 4015 };

protected:
    void Cancelled() override { Finish(false); }

private:
    QString m_chosen;
    MultiLineTextBox* m_text = nullptr;
};

} // namespace cartelio::ui
