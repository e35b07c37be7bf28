#pragma once

#include "platform/Prompts.h"

#include <memory>

class QMessageBox;

namespace cartelio::ui {

// Message boxes as QMessageBox: the text as given (CR LF line breaks shown as line
// breaks), the title as given (empty: the window system's default caption), no icon,
// OK or Yes and No (the default button as `buttons` says). Modal as RunPrompt makes it: shown by one of the program's dialogs it
// blocks that dialog alone. Escape or the window manager's close answer OK or No.
class QtMessagePrompt final : public MessagePrompt {
public:
    MessageAnswer Show(const QString& text, const QString& title, MessageButtons buttons) override;

    // The box set up for a message, not shown.
    static std::unique_ptr<QMessageBox> MakeBox(const QString& text, const QString& title, MessageButtons buttons);
};

} // namespace cartelio::ui
