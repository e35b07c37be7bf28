#pragma once

#include <QPlainTextEdit>

namespace cartelio::ui {

// A text box of several lines as the program's dialogs use it. Enter starts a new line;
// Ctrl+Enter is the dialog's Enter (its accepting button). Its text is the program's
// text: each line break is carriage return and line feed.
class MultiLineTextBox final : public QPlainTextEdit {
public:
    explicit MultiLineTextBox(QWidget* parent = nullptr);

    // The text with CR LF for each line break.
    QString Text() const;
    // Shows `text` (line breaks CR LF, CR or LF) all selected, so that typing replaces it.
    void SetText(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace cartelio::ui
