/*
 * Shows a message as a box and turns the button pressed into a MessageAnswer. MakeBox chooses
 * text, buttons and defaults; Show runs the box through RunPrompt.
 */
#include "QtMessagePrompt.h"

#include "ModalPrompt.h"

#include <QMessageBox>

namespace cartelio::ui {

std::unique_ptr<QMessageBox> QtMessagePrompt::MakeBox(const QString& text, const QString& title,
                                                     MessageButtons buttons)
{
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    auto box = std::make_unique<QMessageBox>();
    box->setWindowTitle(title);
    box->setText(shown);
    // Without this Qt guesses the format, and a text holding tags could be drawn as rich text.
    box->setTextFormat(Qt::PlainText);
    box->setIcon(QMessageBox::NoIcon);
    if (IsQuestion(buttons)) {
        box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        // Enter answers Yes for YesNo alone; Escape is No for every question.
        box->setDefaultButton(buttons == MessageButtons::YesNo ? QMessageBox::Yes : QMessageBox::No);
        box->setEscapeButton(QMessageBox::No);
    } else {
        box->setStandardButtons(QMessageBox::Ok);
        box->setEscapeButton(QMessageBox::Ok);
    }
    return box;
}

MessageAnswer QtMessagePrompt::Show(const QString& text, const QString& title, MessageButtons buttons)
{
    const std::unique_ptr<QMessageBox> box = MakeBox(text, title, buttons);
    const int answer = RunPrompt(*box);
    // Any result other than Yes counts as No, also when AfterPrompts rejects the box.
    if (IsQuestion(buttons))
        return answer == QMessageBox::Yes ? MessageAnswer::Yes : MessageAnswer::No;
    return MessageAnswer::Ok;
}

} // namespace cartelio::ui
