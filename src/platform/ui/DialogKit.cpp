/*
 * Creates the controls of fixed-layout dialogs and runs the life of the dialogs themselves. The
 * Add functions make a child widget and pass it through Place for its name, geometry and font.
 * Showing a ProgramDialog goes through setVisible, which calls Fit to size and place it and, on a
 * small screen, to move its controls into a scroll area. Finish hides the dialog, reports the
 * result and schedules deletion, while Escape and the window's close request go to Cancelled until
 * then.
 */
#include "DialogKit.h"

#include "ChoiceComboBox.h"
#include "platform/NumberText.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <vector>

namespace cartelio::ui {

QFont DialogFont(int points, bool bold)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    // A pixel size at a fixed 96 dpi keeps the text in proportion to the pixel geometry on any
    // screen: 10 points give 13.33, rounded to 13 pixels.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(points * 96.0 / 72.0))));
    font.setBold(bold);
    return font;
}

QFont DefaultDialogFont() { return DialogFont(10, false); }

namespace {

// Shrinks `font` until `text` fits in `width` pixels (one line) or it reaches 7 pixels.
QFont FittingFont(QFont font, const QString& text, int width)
{
    if (text.isEmpty() || width <= 0)
        return font;
    QString plain = text;
    // The ampersand marks a shortcut letter and is not drawn as such, so it must not count towards
    // the width.
    plain.remove(QLatin1Char('&'));
    // At 7 pixels the loop gives up, and the text may still be too wide.
    while (font.pixelSize() > 7 && QFontMetrics(font).horizontalAdvance(plain) > width)
        font.setPixelSize(font.pixelSize() - 1);
    return font;
}

template <class T>
T* Place(T* control, int id, const QString& accessibleName, QRect geometry, const QFont& font)
{
    NameControl(control, id, accessibleName);
    control->setGeometry(geometry);
    control->setFont(font);
    return control;
}

// Room left for the caption of a check box or option button beside its indicator.
int IndicatorRoom(const QWidget* control) { return control->style()->pixelMetric(QStyle::PM_IndicatorWidth) + 8; }

} // namespace

void NameControl(QWidget* control, int id, const QString& accessibleName)
{
    // The object name is the id in decimal, so a control can be found with findChild by that text.
    control->setObjectName(QString::number(id));
    QString name = accessibleName;
    name.remove(QLatin1Char('&'));
    control->setAccessibleName(name.trimmed());
}

QLabel* AddLabel(QWidget* parent, int id, const QString& caption, QRect geometry, int points, Qt::Alignment alignment)
{
    auto* label = new QLabel(caption, parent);
    label->setAlignment(alignment);
    label->setWordWrap(false);
    return Place(label, id, caption, geometry, FittingFont(DialogFont(points), caption, geometry.width() - 2));
}

QPushButton* AddButton(QWidget* parent, int id, const QString& caption, QRect geometry, int points)
{
    auto* button = new QPushButton(caption, parent);
    // Buttons in a QDialog are auto-default unless told otherwise; here
    // ProgramDialog::keyPressEvent decides which button Enter clicks.
    button->setAutoDefault(false);
    return Place(button, id, caption, geometry, FittingFont(DialogFont(points), caption, geometry.width() - 8));
}

QCheckBox* AddCheckBox(QWidget* parent, int id, const QString& caption, QRect geometry, int points)
{
    auto* box = new QCheckBox(caption, parent);
    return Place(box, id, caption, geometry,
                 FittingFont(DialogFont(points), caption, geometry.width() - IndicatorRoom(box)));
}

QRadioButton* AddOption(QWidget* parent, int id, const QString& caption, QRect geometry, int points)
{
    auto* option = new QRadioButton(caption, parent);
    return Place(option, id, caption, geometry,
                 FittingFont(DialogFont(points), caption, geometry.width() - IndicatorRoom(option)));
}

QGroupBox* AddFrame(QWidget* parent, int id, const QString& caption, QRect geometry, int points)
{
    auto* frame = new QGroupBox(caption, parent);
    // Puts the frame behind its siblings, so controls already placed inside its area stay visible
    // and clickable.
    frame->lower();
    return Place(frame, id, caption, geometry, FittingFont(DialogFont(points), caption, geometry.width() - 16));
}

QLineEdit* AddTextBox(QWidget* parent, int id, const QString& name, QRect geometry, int points, bool digitsOnly)
{
    return AddTextBox(parent, id, name, geometry, DialogFont(points), digitsOnly);
}

QLineEdit* AddTextBox(QWidget* parent, int id, const QString& name, QRect geometry, const QFont& font, bool digitsOnly)
{
    auto* box = new QLineEdit(parent);
    // The pattern also matches an empty field, so code reading the number must expect empty text.
    // The box owns the validator.
    if (digitsOnly)
        box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), box));
    return Place(box, id, name, geometry, font);
}

QComboBox* AddComboBox(QWidget* parent, int id, const QString& name, QRect geometry, int points)
{
    auto* box = new QComboBox(parent);
    return Place(box, id, name, geometry, DialogFont(points));
}

QListWidget* AddListBox(QWidget* parent, int id, const QString& name, QRect geometry, int points)
{
    auto* list = new QListWidget(parent);
    return Place(list, id, name, geometry, DialogFont(points));
}

long long ReadNumber(const QString& text) { return ReadNumberText(text); }

ProgramDialog::ProgramDialog(const QString& title, QSize clientSize, std::optional<QPoint> position)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_clientSize(clientSize), m_position(position)
{
    // The dialog deletes itself, so it must be created with new, and a pointer kept elsewhere can
    // go stale.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(title);
    setObjectName(title);
    NameAfterTitle(this);
    setFixedSize(clientSize);
    if (position) {
        move(*position);
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // A first placement without the window frame; Fit works it out again when the dialog is
        // shown.
        move(area.center() - QPoint(clientSize.width() / 2, clientSize.height() / 2));
    }
}

QRect ProgramDialog::ScreenArea() const
{
    // An area given to FitInto comes first, then the screen holding the requested position, then
    // the primary screen. With no screen at all the result is empty, and Fit does nothing.
    if (m_available)
        return *m_available;
    const QScreen* screen = m_position ? QGuiApplication::screenAt(*m_position) : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void ProgramDialog::FitInto(QRect available)
{
    // Stored so that later fits, on showing and after the delay, use this area instead of the
    // screen's.
    m_available = available;
    Fit(available);
}

void ProgramDialog::Fit(QRect available)
{
    if (available.isEmpty())
        return;
    // The window manager's frame, known once the dialog has been shown.
    const QSize frame = frameGeometry().size() - geometry().size();
    const QSize room = available.size() - frame;
    bool scrollsAcross = m_clientSize.width() > room.width();
    bool scrollsDown = m_clientSize.height() > room.height();
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // A scroll bar takes room from the other direction, which may then have to scroll too.
    if (scrollsDown && !scrollsAcross && m_clientSize.width() + bar > room.width())
        scrollsAcross = true;
    if (scrollsAcross && !scrollsDown && m_clientSize.height() + bar > room.height())
        scrollsDown = true;

    QSize size = m_clientSize;
    if (scrollsAcross || scrollsDown) {
        MoveControlsIntoScrollArea();
        // With a 600 x 500 client, 610 x 480 of room and 16-pixel bars, the height needs a bar,
        // 616 then exceeds 610 and the width needs one too; the result is 610 x 480.
        size = QSize(std::min(m_clientSize.width() + (scrollsDown ? bar : 0), room.width()),
                     std::min(m_clientSize.height() + (scrollsAcross ? bar : 0), room.height()));
    }
    setFixedSize(size);
    // Once made, the scroll area stays. If a later fit finds enough room, both bars are switched
    // off and it simply fills the dialog.
    if (m_scroll) {
        // The bars as worked out above, not as the scroll area would guess them mid-layout.
        m_scroll->setHorizontalScrollBarPolicy(scrollsAcross ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        m_scroll->setVerticalScrollBarPolicy(scrollsDown ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        m_scroll->setGeometry(0, 0, size.width(), size.height());
    }

    const QSize outer = size + frame;
    QPoint topLeft = m_position ? *m_position
                                : available.topLeft() + QPoint((available.width() - outer.width()) / 2,
                                                               (available.height() - outer.height()) / 2);
    // QRect::right() is the last column inside, hence the + 1: in columns 0 to 1919 a window 500
    // wide may start at 1420 at most. The inner max keeps the clamp bounds in order when the
    // window is larger than the area, which then pins it to the left edge.
    topLeft.setX(std::clamp(topLeft.x(), available.left(), std::max(available.left(), available.right() + 1 - outer.width())));
    topLeft.setY(std::clamp(topLeft.y(), available.top(), std::max(available.top(), available.bottom() + 1 - outer.height())));
    move(topLeft);
}

void ProgramDialog::MoveControlsIntoScrollArea()
{
    if (m_scroll)
        return;
    // Reparenting takes the focus away from a control, so it is remembered here and given back at
    // the end.
    QWidget* focused = focusWidget();
    auto* client = new QWidget;
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(m_clientSize);
    // In creation order, so that the tab order stays as it was.
    const QObjectList children = this->children();
    for (QObject* child : children) {
        auto* control = qobject_cast<QWidget*>(child);
        // Objects that are not widgets, such as the title follower, and separate windows stay with
        // the dialog.
        if (!control || control->isWindow())
            continue;
        const QRect geometry = control->geometry();
        // isHidden() and not isVisible(): before the dialog is shown no control is visible, yet
        // only those hidden on purpose should remain hidden. Both values are read first because
        // setParent() hides the control.
        const bool shown = !control->isHidden();
        control->setParent(client);
        control->setGeometry(geometry);
        if (shown)
            control->show();
    }
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setBackgroundRole(QPalette::Window);
    m_scroll->setWidgetResizable(false);
    m_scroll->setWidget(client);
    // A child added to a visible parent does not appear by itself; in a dialog not yet shown,
    // showing the dialog brings it up.
    if (isVisible())
        m_scroll->show();
    if (focused)
        focused->setFocus();
}

void ProgramDialog::setVisible(bool visible)
{
    if (visible && !m_finished)
        Fit(ScreenArea());
    QDialog::setVisible(visible);
    if (!visible || m_refitScheduled)
        return;
    // The window manager's frame is known only some time after the first show: fit again
    // if the frame makes the dialog stick out of the available area.
    m_refitScheduled = true;
    // The dialog may be finished, hidden or deleted within the 200 ms. The lambda tests for the
    // first two, and as the timer's context object a deleted dialog cancels the call.
    QTimer::singleShot(200, this, [this] {
        if (!m_finished && isVisible() && !ScreenArea().contains(frameGeometry()))
            Fit(ScreenArea());
    });
}

namespace {

// Copies its window's title into the window's accessible name at every title change.
class TitleFollower final : public QObject {
public:
    explicit TitleFollower(QWidget* window) : QObject(window) { window->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::WindowTitleChange)
            if (auto* window = qobject_cast<QWidget*>(watched))
                window->setAccessibleName(window->windowTitle());
        // Only listens: false lets the window process the event as usual.
        return false;
    }
};

} // namespace

void NameAfterTitle(QWidget* window)
{
    window->setAccessibleName(window->windowTitle());
    // Owned by the window as its child, so it needs no pointer kept here.
    new TitleFollower(window);
}

void LinkComboBoxLabels(QWidget* dialog)
{
    const QList<QLabel*> labels = dialog->findChildren<QLabel*>();
    for (QComboBox* combo : dialog->findChildren<QComboBox*>()) {
        const QString name = combo->accessibleName();
        if (name.isEmpty())
            continue;
        for (QLabel* label : labels) {
            // The texts must match exactly. NameControl strips ampersands and outer blanks from
            // the box's name, so a label containing them finds no partner. Skipping labels that
            // have a buddy lets two boxes of the same name take two labels in turn.
            if (!label->buddy() && label->text() == name) {
                label->setBuddy(combo);
                break;
            }
        }
    }
}

void ProgramDialog::Open()
{
    // Done on opening because the controls to be linked must already exist.
    LinkComboBoxLabels(this);
    show();
    raise();
    activateWindow();
}

void ProgramDialog::Finish(bool accepted)
{
    if (m_finished)
        return;
    // Set before hiding and signalling, so a handler that calls Finish, reject or close again
    // cannot report a second result.
    m_finished = true;
    hide();
    emit Finished(accepted);
    // Deletion waits for the event loop, because the call may come from a signal of one of the
    // dialog's own buttons.
    deleteLater();
}

void ProgramDialog::reject()
{
    // Does not call QDialog::reject(), so Escape alone does not close the dialog; Cancelled
    // decides.
    if (!m_finished)
        Cancelled();
}

void ProgramDialog::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter on the number pad carries KeypadModifier and must count as plain Enter. Ctrl+Enter
    // counts too, while Shift or Alt leaves the key to QDialog.
    const Qt::KeyboardModifiers others = event->modifiers() & ~(Qt::KeypadModifier | Qt::ControlModifier);
    if (!enter || others != Qt::NoModifier) {
        QDialog::keyPressEvent(event);
        return;
    }
    // In the field of an editable list Enter takes the typed text as the choice; a
    // ChoiceComboBox hands Enter on because there it means nothing.
    QWidget* focused = focusWidget();
    auto* list = qobject_cast<QComboBox*>(focused);
    // An editable list usually has the focus in its line edit, whose parent is the list.
    if (!list && focused)
        list = qobject_cast<QComboBox*>(focused->parentWidget());
    if (list && list->isEditable() && !dynamic_cast<ChoiceComboBox*>(list)) {
        QDialog::keyPressEvent(event);
        return;
    }
    // A focused button takes Enter ahead of the accepting one. If the button found is hidden or
    // disabled, the key does nothing.
    auto* button = qobject_cast<QPushButton*>(focused);
    if (!button)
        button = m_accept;
    if (button && button->isVisible() && button->isEnabled())
        button->click();
}

void ProgramDialog::closeEvent(QCloseEvent* event)
{
    if (!m_finished) {
        // Keeps the window open while Cancelled decides; only a finished dialog goes on to
        // QDialog's own closing.
        event->ignore();
        Cancelled();
        return;
    }
    QDialog::closeEvent(event);
}

void DiscardProgramDialogs()
{
    // Deleting a dialog may delete other top-level widgets (its pop-ups), so hold guarded pointers.
    std::vector<QPointer<ProgramDialog>> dialogs;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<ProgramDialog*>(widget))
            dialogs.emplace_back(dialog);
    for (const QPointer<ProgramDialog>& dialog : dialogs) {
        // Null when deleting an earlier dialog took this one with it.
        if (!dialog)
            continue;
        // Discarding is not an answer: with signals blocked on the dialog and its children,
        // teardown runs no handlers for them, apart from those of destroyed(), which Qt sends
        // regardless.
        dialog->blockSignals(true);
        for (QObject* child : dialog->findChildren<QObject*>())
            child->blockSignals(true);
        delete dialog.data();
    }
}

} // namespace cartelio::ui
