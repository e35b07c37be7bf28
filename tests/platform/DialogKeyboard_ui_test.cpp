/*
 * Checks what Enter does in a program dialog, how the multi-line text box treats line ends and
 * selection, and how a window's accessible name follows its title. The Enter tests open a dialog
 * with several kinds of control, send a key to one of them and count the clicks that arrive at the
 * two buttons. The text box tests need no dialog: they type or set text and read it back, with CR
 * LF from Text() and a bare line feed from toPlainText().
 */
#include "platform/ui/ChoiceComboBox.h"
#include "platform/ui/DialogKit.h"
#include "platform/ui/MultiLineTextBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace cartelio::ui {
namespace {

// A dialog with one control of each kind that Enter reaches, "Aceptar" as its accepting
// button and "Cancelar" beside it.
class KeyboardDialog : public ProgramDialog {
public:
    // With `withAccept` false the "Aceptar" button still exists but is not registered, so a test
    // can tell a missing accepting button from a missing control.
    explicit KeyboardDialog(bool withAccept = true) : ProgramDialog(QStringLiteral("Teclas"), QSize(300, 260))
    {
        line = AddTextBox(this, 1, QStringLiteral("Linea"), {8, 8, 120, 24}, 10);
        check = AddCheckBox(this, 2, QStringLiteral("Marca"), {8, 40, 120, 24}, 10);
        // Created with the dialog as parent, which then deletes it. It gets its id and caption
        // from NameControl, as no Add function is used for it or for the text box below.
        sizes = new ChoiceComboBox(this);
        NameControl(sizes, 3, QStringLiteral("Tamaño"));
        sizes->setGeometry(8, 72, 120, 24);
        sizes->addItems({QStringLiteral("06"), QStringLiteral("07")});
        months = AddComboBox(this, 7, QStringLiteral("Mes"), {150, 72, 120, 24}, 10);
        // Makes this list take typed text, which sets it apart from `sizes`: the table below
        // expects Enter here to press no button.
        months->setEditable(true);
        months->addItems({QStringLiteral("01 - Enero"), QStringLiteral("02 - Febrero")});
        text = new MultiLineTextBox(this);
        NameControl(text, 4, QStringLiteral("Texto"));
        text->setGeometry(8, 104, 280, 80);
        cancel = AddButton(this, 5, QStringLiteral("Cancelar"), {8, 200, 72, 24}, 10);
        accept = AddButton(this, 6, QStringLiteral("Aceptar"), {200, 200, 72, 24}, 10);
        if (withAccept)
            SetAcceptButton(accept);
    }
    QLineEdit* line = nullptr;
    QCheckBox* check = nullptr;
    ChoiceComboBox* sizes = nullptr;
    QComboBox* months = nullptr;
    MultiLineTextBox* text = nullptr;
    QPushButton* cancel = nullptr;
    QPushButton* accept = nullptr;
};

struct EnterCase {
    const char* name;
    // A function rather than a pointer, because each case builds its own dialog and the widget
    // does not exist until then.
    std::function<QWidget*(KeyboardDialog&)> focus;
    Qt::KeyboardModifiers modifiers;
    int key;
    int accepted;        // clicks of "Aceptar"
    int cancelled;       // clicks of "Cancelar"
    // Empty unless Enter is itself input, as in the text box, where it adds a CR LF.
    const char* typed;   // the text box's text afterwards
};

TEST(ProgramDialogKeyboardTest, EnterPressesTheAcceptingButtonWhereItMeansNothingElse)
{
    const auto line = [](KeyboardDialog& d) -> QWidget* { return d.line; };
    const auto check = [](KeyboardDialog& d) -> QWidget* { return d.check; };
    const auto sizes = [](KeyboardDialog& d) -> QWidget* { return d.sizes; };
    // The field inside the choice list is a widget of its own that can receive the key, so it is
    // tested apart from the list around it.
    const auto sizesField = [](KeyboardDialog& d) -> QWidget* { return d.sizes->lineEdit(); };
    const auto months = [](KeyboardDialog& d) -> QWidget* { return d.months; };
    const auto text = [](KeyboardDialog& d) -> QWidget* { return d.text; };
    const auto cancel = [](KeyboardDialog& d) -> QWidget* { return d.cancel; };
    const EnterCase cases[] = {
        {"Enter in a one-line box", line, Qt::NoModifier, Qt::Key_Return, 1, 0, ""},
        {"keypad Enter in a one-line box", line, Qt::KeypadModifier, Qt::Key_Enter, 1, 0, ""},
        {"Enter on a check box", check, Qt::NoModifier, Qt::Key_Return, 1, 0, ""},
        {"Enter in a choice list", sizes, Qt::NoModifier, Qt::Key_Return, 1, 0, ""},
        {"Enter in a choice list's field", sizesField, Qt::NoModifier, Qt::Key_Return, 1, 0, ""},
        {"Enter in an editable list", months, Qt::NoModifier, Qt::Key_Return, 0, 0, ""},
        {"Enter in a text of several lines", text, Qt::NoModifier, Qt::Key_Return, 0, 0, "\r\n"},
        {"Ctrl+Enter in a text of several lines", text, Qt::ControlModifier, Qt::Key_Return, 1, 0, ""},
        {"Enter on another button", cancel, Qt::NoModifier, Qt::Key_Return, 0, 1, ""},
        {"Shift+Enter", line, Qt::ShiftModifier, Qt::Key_Return, 0, 0, ""},
    };
    // A new dialog for each case keeps clicks and typed text from carrying over to the next one.
    for (const EnterCase& c : cases) {
        SCOPED_TRACE(c.name);
        KeyboardDialog dialog;
        dialog.Open();
        QSignalSpy accepted(dialog.accept, &QPushButton::clicked);
        QSignalSpy cancelled(dialog.cancel, &QPushButton::clicked);
        QWidget* target = c.focus(dialog);
        // The key is sent straight to the target. Setting the focus as well matches what happens
        // when a user types there.
        target->setFocus();
        QTest::keyClick(target, static_cast<Qt::Key>(c.key), c.modifiers);
        EXPECT_EQ(accepted.count(), c.accepted);
        EXPECT_EQ(cancelled.count(), c.cancelled);
        // Checked in each case, not just for the text box. After Ctrl+Enter it must still be
        // empty: the key pressed the button and left no line break behind.
        EXPECT_EQ(dialog.text->Text(), QString::fromUtf8(c.typed));
    }
}

TEST(ProgramDialogKeyboardTest, WithoutAnAcceptingButtonEnterPressesNothing)
{
    KeyboardDialog dialog(false);
    dialog.Open();
    QSignalSpy accepted(dialog.accept, &QPushButton::clicked);
    // Watched beside the clicks, since Enter could also end the dialog without pressing a button.
    QSignalSpy finished(&dialog, &ProgramDialog::Finished);
    QTest::keyClick(dialog.line, Qt::Key_Return);
    QTest::keyClick(dialog.check, Qt::Key_Return);
    EXPECT_EQ(accepted.count(), 0);
    EXPECT_EQ(finished.count(), 0);
}

TEST(MultiLineTextBoxTest, LineBreaksAreCarriageReturnAndLineFeed)
{
    MultiLineTextBox box;
    QTest::keyClicks(&box, QStringLiteral("ab"));
    QTest::keyClick(&box, Qt::Key_Return);
    QTest::keyClicks(&box, QStringLiteral("cd"));
    EXPECT_EQ(box.Text(), QStringLiteral("ab\r\ncd"));
    EXPECT_EQ(box.toPlainText(), QStringLiteral("ab\ncd"));

    // Given text of any line ending shows one break per ending and comes back as CR LF.
    box.SetText(QStringLiteral("uno\r\ndos\rtres\ncuatro"));
    // Three line ends make four blocks. Were the CR LF after "uno" counted as two breaks, there
    // would be five.
    EXPECT_EQ(box.blockCount(), 4);
    EXPECT_EQ(box.Text(), QStringLiteral("uno\r\ndos\r\ntres\r\ncuatro"));
}

TEST(MultiLineTextBoxTest, GivenTextIsSelectedSoThatTypingReplacesIt)
{
    MultiLineTextBox box;
    box.SetText(QStringLiteral("ultimo\r\ntexto"));
    // Sizes are compared because Qt gives a break in selected text as a paragraph separator, not a
    // blank. Both sides have 6 + 1 + 5 = 12 characters.
    EXPECT_EQ(box.textCursor().selectedText().size(), QStringLiteral("ultimo texto").size());
    QTest::keyClicks(&box, QStringLiteral("nuevo"));
    EXPECT_EQ(box.Text(), QStringLiteral("nuevo"));

    // An arrow key ends the selection and keeps the text.
    box.SetText(QStringLiteral("ultimo"));
    // With a selection, Right puts the cursor at its end, so the "!" lands after "ultimo" instead
    // of replacing it.
    QTest::keyClick(&box, Qt::Key_Right);
    QTest::keyClicks(&box, QStringLiteral("!"));
    EXPECT_EQ(box.Text(), QStringLiteral("ultimo!"));
}

TEST(NameAfterTitleTest, TheAccessibleNameFollowsEveryTitleChange)
{
    struct Case {
        const char* name;
        // Returns a new window without a parent; the loop takes ownership through its unique_ptr.
        std::function<QWidget*()> make;
    };
    const Case cases[] = {
        {"program dialog", [] { return new KeyboardDialog; }},
        {"other window",
         [] {
             auto* window = new QWidget;
             window->setWindowTitle(QStringLiteral("Cartelio"));
             NameAfterTitle(window);
             return window;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QWidget> window(c.make());
        // Compared before any change too: the second window had its title before NameAfterTitle
        // was called, so the title it already has must be taken over.
        EXPECT_EQ(window->accessibleName(), window->windowTitle());
        window->setWindowTitle(QStringLiteral("Escritas 0005"));
        EXPECT_EQ(window->accessibleName(), QStringLiteral("Escritas 0005"));
        // A second change shows that the name keeps following and is not updated just once.
        window->setWindowTitle(QStringLiteral("carta.png (25 %)"));
        EXPECT_EQ(window->accessibleName(), QStringLiteral("carta.png (25 %)"));
    }
}

} // namespace
} // namespace cartelio::ui
