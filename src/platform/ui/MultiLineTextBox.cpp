/*
 * Keeps plain line feeds inside the editor and converts at its border: SetText reduces every kind
 * of break to a line feed, Text expands each one to CR LF.
 */
#include "MultiLineTextBox.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace cartelio::ui {

MultiLineTextBox::MultiLineTextBox(QWidget* parent) : QPlainTextEdit(parent) {}

QString MultiLineTextBox::Text() const
{
    QString text = toPlainText();
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

void MultiLineTextBox::SetText(const QString& text)
{
    QString shown = text;
    // Pairs go first: replacing lone CRs before them would turn each CR LF into two line breaks.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    setPlainText(shown);
    selectAll();
}

void MultiLineTextBox::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & Qt::ControlModifier)) {
        QCoreApplication::sendEvent(window(), event);
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

} // namespace cartelio::ui
