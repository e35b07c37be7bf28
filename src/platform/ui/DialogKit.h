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

namespace cartelio::ui {

// The captions and labels font of the dialogs: a bold sans serif at `points` on the
// 96 dpi page scale (pixel size round(points * 96 / 72)).
QFont DialogFont(int points, bool bold = true);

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
QComboBox* AddComboBox(QWidget* parent, int id, const QString& name, QRect geometry, int points);
QListWidget* AddListBox(QWidget* parent, int id, const QString& name, QRect geometry, int points);

// Sets the control's object name to its id and its accessible name.
void NameControl(QWidget* control, int id, const QString& accessibleName);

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
class ProgramDialog : public QDialog {
    Q_OBJECT
public:
    // position: screen position of the client area, or centred on the available
    // screen area when null.
    ProgramDialog(const QString& title, QSize clientSize, std::optional<QPoint> position = std::nullopt);

    // Shows the dialog without blocking; returns at once.
    void Open();

signals:
    // Sent once, when the dialog has finished; `accepted` is its result flag.
    void Finished(bool accepted);

protected:
    // Ends the dialog with the result flag: hides it, sends Finished and deletes it later.
    void Finish(bool accepted);
    // Escape and the window manager's close. The default finishes with false.
    virtual void Cancelled() { Finish(false); }

    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool m_finished = false;
};

// Deletes every program dialog still alive (shown, hidden or waiting for its deletion)
// at once, as the program ends: none of its handlers runs on the way (no Cancelled(), no
// Finished, no signal of its controls), so nothing is written or asked. Call it while the
// state the dialogs refer to still exists.
void DiscardProgramDialogs();

} // namespace cartelio::ui
