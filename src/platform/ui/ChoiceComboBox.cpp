/*
 * Intercepts keys and the wheel before QComboBox can step through the items of the closed box.
 * Enter can arrive at the box itself or at its line edit, so keyPressEvent and the event filter
 * both lead to HandOnEnter, which sends the event to the window.
 */
#include "ChoiceComboBox.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWheelEvent>

namespace cartelio::ui {

namespace {

bool IsEnter(const QKeyEvent* key) { return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter; }

} // namespace

ChoiceComboBox::ChoiceComboBox(QWidget* parent) : QComboBox(parent)
{
    // Must come first: lineEdit() is null until the box is editable.
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    lineEdit()->installEventFilter(this);
}

void ChoiceComboBox::keyPressEvent(QKeyEvent* event)
{
    if (IsEnter(event)) {
        HandOnEnter(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Down:
        showPopup();
        return;
    case Qt::Key_Up:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return;
    default:
        QComboBox::keyPressEvent(event);
    }
}

void ChoiceComboBox::HandOnEnter(QKeyEvent* event)
{
    // Past the edit field and the box, which would take the typed text as a choice.
    QCoreApplication::sendEvent(window(), event);
}

void ChoiceComboBox::wheelEvent(QWheelEvent* event) { event->ignore(); }

bool ChoiceComboBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lineEdit() && event->type() == QEvent::KeyPress && IsEnter(static_cast<QKeyEvent*>(event))) {
        HandOnEnter(static_cast<QKeyEvent*>(event));
        // True ends the event here, so the line edit does not handle the same Enter as well.
        return true;
    }
    return QComboBox::eventFilter(watched, event);
}

} // namespace cartelio::ui
