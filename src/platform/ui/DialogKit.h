#pragma once

#include <QDialog>
#include <QFont>
#include <QRect>
#include <QString>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QScrollArea;

namespace cartelio::ui {

// The captions and labels font of the dialogs: a bold sans serif at `points` on the
// 96 dpi page scale (pixel size round(points * 96 / 72)).
QFont DialogFont(int points, bool bold = true);
// The font of the controls whose table names no font (the dialog's default font): the
// same family at 10 points, not bold.
QFont DefaultDialogFont();

// Controls are placed at the pixel rectangle their dialog's table gives. Each gets its
// numeric id as object name ("2003") and an accessible name (its caption, or `name`
// where a control shows no caption). A caption too wide for its control is drawn in a
// smaller size of the same font, so that nothing is cut off.
QLabel* AddLabel(QWidget* parent, int id, const QString& caption, QRect geometry, int points,
                 Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
QPushButton* AddButton(QWidget* parent, int id, const QString& caption, QRect geometry, int points);
QCheckBox* AddCheckBox(QWidget* parent, int id, const QString& caption, QRect geometry, int points);
QRadioButton* AddOption(QWidget* parent, int id, const QString& caption, QRect geometry, int points);
QGroupBox* AddFrame(QWidget* parent, int id, const QString& caption, QRect geometry, int points);
// digitsOnly: accepts the digits 0-9 only.
QLineEdit* AddTextBox(QWidget* parent, int id, const QString& name, QRect geometry, int points,
                      bool digitsOnly = false);
QLineEdit* AddTextBox(QWidget* parent, int id, const QString& name, QRect geometry, const QFont& font,
                      bool digitsOnly = false);
QComboBox* AddComboBox(QWidget* parent, int id, const QString& name, QRect geometry, int points);
QListWidget* AddListBox(QWidget* parent, int id, const QString& name, QRect geometry, int points);

// Sets the control's object name to its id and its accessible name.
void NameControl(QWidget* control, int id, const QString& accessibleName);

// Makes each label the buddy of the combo box whose accessible name is the label's caption
// (the first such label without a buddy). On Linux Qt gives a combo box the item it shows
// as its accessible name, and a screen reader tells what the box is for by its label.
// Open() does this for every dialog.
void LinkComboBoxLabels(QWidget* dialog);

// Keeps the accessible name of `window` equal to its title from now on, through every
// later change of the title, so that a screen reader hears the title the window shows.
void NameAfterTitle(QWidget* window);

// The control with object name `id` inside `dialog`, or null.
template <class T>
T* FindControl(const QWidget* dialog, int id)
{
    return dialog->findChild<T*>(QString::number(id));
}

// Reads a number the way the program reads numbers everywhere: leading blanks skipped,
// the number the text starts with (0 when none), a fraction rounded to the nearest integer.
long long ReadNumber(const QString& text);

// Base of the program's dialogs: a top-level window without owner that never blocks the
// main window, titled, with a fixed client size, a title bar without a close box where the
// window manager honours that, and deleted when it closes. Every way out (its own buttons,
// Escape, the window manager's close) ends in Finish(); Escape and the window manager's
// close call Cancelled(), which each dialog maps to its cancel or exit button.
//
// Subclasses place their controls on the dialog itself at their client pixel positions.
// When it is shown the dialog fits the available area of its screen: where the client
// size fits, size and position stay as given (the position moved only as far as needed to
// keep the whole window inside the area); where it does not, the controls are moved, at
// the same positions, onto a client widget of the full client size inside a scroll area,
// and the window is made as large as the area allows. Controls keep their object names,
// so FindControl finds them either way.
class ProgramDialog : public QDialog {
    Q_OBJECT
public:
    // position: screen position of the client area, or centred on the available
    // screen area when null.
    ProgramDialog(const QString& title, QSize clientSize, std::optional<QPoint> position = std::nullopt);

    // Shows the dialog without blocking; returns at once.
    void Open();

    // Fits the dialog into `available` (screen coordinates) as described above, now and on
    // later shows. Without it, every show fits the available area of the dialog's screen.
    void FitInto(QRect available);
    // The client size the dialog was made with.
    QSize ClientSize() const { return m_clientSize; }
    // The scroll area holding the controls once the client did not fit; null before.
    QScrollArea* ScrollArea() const { return m_scroll; }
    // The button that Enter presses; null when Enter presses nothing.
    QPushButton* AcceptButton() const { return m_accept; }

signals:
    // Sent once, when the dialog has finished; `accepted` is its result flag.
    void Finished(bool accepted);

protected:
    // Ends the dialog with the result flag: hides it, sends Finished and deletes it later.
    void Finish(bool accepted);
    // Escape and the window manager's close. The default finishes with false.
    virtual void Cancelled() { Finish(false); }

    // Enter (also Ctrl+Enter, which multi-line text boxes hand on) presses `button`
    // wherever the focused control gives Enter no meaning of its own; on a focused push
    // button it presses that button, in the field of an editable list (other than a
    // ChoiceComboBox) it only confirms the typed choice.
    void SetAcceptButton(QPushButton* button) { m_accept = button; }

    void reject() override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void setVisible(bool visible) override;

private:
    void Fit(QRect available);
    void MoveControlsIntoScrollArea();
    QRect ScreenArea() const;

    QSize m_clientSize;
    std::optional<QPoint> m_position;
    std::optional<QRect> m_available;
    QScrollArea* m_scroll = nullptr;
    QPushButton* m_accept = nullptr;
    bool m_refitScheduled = false;
    bool m_finished = false;
};

// Deletes every program dialog still alive (shown, hidden or waiting for its deletion)
// at once, as the program ends: none of its handlers runs on the way (no Cancelled(), no
// Finished, no signal of its controls), so nothing is written or asked. Call it while the
// state the dialogs refer to still exists.
void DiscardProgramDialogs();

} // namespace cartelio::ui
