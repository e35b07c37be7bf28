#include "ModalPrompt.h"

#include "DialogKit.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <vector>

namespace cartelio::ui {

namespace {

// The prompts waiting in RunPrompt, innermost last. Like Qt's own list of modal windows,
// this belongs to the toolkit's one user-interface thread, not to the program's state.
std::vector<QPointer<QDialog>>& Waiting()
{
    static std::vector<QPointer<QDialog>> waiting;
    return waiting;
}

} // namespace

int RunPrompt(QDialog& prompt)
{
    QWidget* owner = QApplication::activeWindow();
    if (owner && !owner->isVisible())
        owner = nullptr;
    const bool ownDialog = qobject_cast<ProgramDialog*>(owner) && Waiting().empty();
    if (owner)
        prompt.setParent(owner, prompt.windowFlags());
    prompt.setWindowModality(ownDialog ? Qt::WindowModal : Qt::ApplicationModal);

    QPointer<QDialog> guard(&prompt);
    Waiting().push_back(guard);
    const int result = prompt.exec();
    Waiting().pop_back();
    if (guard)
        prompt.setParent(nullptr, prompt.windowFlags());
    return result;
}

void AfterPrompts(std::function<void()> then)
{
    if (Waiting().empty()) {
        then();
        return;
    }
    for (const QPointer<QDialog>& prompt : Waiting())
        if (prompt)
            prompt->reject();
    QTimer::singleShot(0, qApp, [then = std::move(then)]() mutable { AfterPrompts(std::move(then)); });
}

} // namespace cartelio::ui
