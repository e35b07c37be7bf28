/*
 * Drives the text dialog with simulated keys and clicks and checks what reaches the caller's
 * string. Open ties a dialog to a buffer that changes when Finished reports acceptance, and a spy
 * records those reports. The text has two forms: the edit box separates lines with \n while the
 * buffer holds \r\n, and the limit of 9999 characters applies to the buffer's form. A new dialog
 * on the same buffer shows what the last one accepted.
 */
#include "dialogs/ui/InsertTextDialog.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>
#include <gtest/gtest.h>

namespace cartelio {
namespace {

using Dialog = ui::InsertTextDialog;
using ui::FindControl;

// An open dialog and the record of its Finished signals. The QPointer does not own the dialog; it
// turns null once the dialog is destroyed.
struct Shown {
    QPointer<Dialog> dialog;
    std::unique_ptr<QSignalSpy> finished;
};

// The dialog on `buffer`, which takes the text accepted, as the command's does.
Shown Open(QString& buffer)
{
    Shown run;
    run.dialog = new Dialog(buffer);
    // The lambda holds a reference to the caller's buffer, so the buffer must outlive the dialog.
    // It is connected before the spy, so the buffer is already updated when the spy records the
    // signal.
    QObject::connect(run.dialog.data(), &ui::ProgramDialog::Finished, [&buffer, dialog = run.dialog.data()](bool accepted) {
        if (accepted)
            buffer = dialog->Chosen();
    });
    run.finished = std::make_unique<QSignalSpy>(run.dialog.data(), &ui::ProgramDialog::Finished);
    run.dialog->Open();
    return run;
}

void Click(Dialog* dialog, int id) { QTest::mouseClick(FindControl<QPushButton>(dialog, id), Qt::LeftButton); }

TEST(InsertTextDialog, ControlsAndFirstOpening)
{
    QString buffer;
    Shown run = Open(buffer);
    Dialog* dialog = run.dialog;
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Texto a Insertar"));
    EXPECT_EQ(dialog->size(), QSize(302, 231));
    EXPECT_EQ(FindControl<QPlainTextEdit>(dialog, 4012)->geometry(), QRect(8, 8, 288, 152));
    EXPECT_TRUE(FindControl<QPlainTextEdit>(dialog, 4012)->toPlainText().isEmpty());
    EXPECT_EQ(FindControl<QPushButton>(dialog, 4013)->geometry(), QRect(224, 167, 72, 24));
    EXPECT_EQ(FindControl<QPushButton>(dialog, 4013)->text(), QStringLiteral("Aceptar"));
    EXPECT_EQ(FindControl<QPushButton>(dialog, 4014)->geometry(), QRect(8, 167, 72, 24));
    EXPECT_EQ(FindControl<QPushButton>(dialog, 4014)->text(), QStringLiteral("Cancelar"));
    auto* note = FindControl<QLabel>(dialog, 4015);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->geometry(), QRect(88, 168, 128, 56));
    EXPECT_EQ(note->text(), QStringLiteral("El texto se imprime en 1 sola linea ..."));
    EXPECT_TRUE(note->font().italic());
    EXPECT_TRUE(note->font().bold());
    // No button ends this dialog, so the test destroys it itself.
    delete dialog;
}

TEST(InsertTextDialog, AcceptStoresTheTextWithItsLineBreaks)
{
    QString buffer;
    Shown run = Open(buffer);
    auto* box = FindControl<QPlainTextEdit>(run.dialog.data(), 4012);
    QTest::keyClicks(box, QStringLiteral("uno"));
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClicks(box, QStringLiteral("dos"));
    Click(run.dialog, 4013);
    ASSERT_EQ(run.finished->count(), 1);
    EXPECT_TRUE(run.finished->at(0).at(0).toBool());
    // The single Return is stored as two characters, giving 3 + 2 + 3 = 8.
    EXPECT_EQ(buffer, QStringLiteral("uno\r\ndos"));

    // The next opening shows it; a cancelled edit keeps it.
    Shown again = Open(buffer);
    auto* shown = FindControl<QPlainTextEdit>(again.dialog.data(), 4012);
    EXPECT_EQ(shown->toPlainText(), QStringLiteral("uno\ndos"));
    shown->setPlainText(QStringLiteral("otra"));
    Click(again.dialog, 4014);
    ASSERT_EQ(again.finished->count(), 1);
    EXPECT_FALSE(again.finished->at(0).at(0).toBool());
    EXPECT_EQ(buffer, QStringLiteral("uno\r\ndos"));
}

TEST(InsertTextDialog, ALineBreakTakesTwoOfTheKeptCharacters)
{
    QString buffer;
    Shown run = Open(buffer);
    auto* box = FindControl<QPlainTextEdit>(run.dialog.data(), 4012);
    // The break takes places 9998 and 9999 of the buffer, so the letter typed after it is dropped,
    // although the box would count just 9997 + 1 + 1 = 9999.
    box->setPlainText(QString(9997, QLatin1Char('z')));
    box->moveCursor(QTextCursor::End);
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClicks(box, QStringLiteral("a"));
    Click(run.dialog, 4013);
    EXPECT_EQ(buffer, QString(9997, QLatin1Char('z')) + QStringLiteral("\r\n"));
}

TEST(InsertTextDialog, OpensWithTheLastTextSelectedAndCtrlEnterAccepts)
{
    QString buffer = QStringLiteral("ultimo\r\ntexto");
    Shown run = Open(buffer);
    auto* box = FindControl<QPlainTextEdit>(run.dialog.data(), 4012);
    EXPECT_EQ(run.dialog->focusWidget(), box);
    EXPECT_EQ(box->textCursor().selectionStart(), 0);
    // In the box a break is one character, so the selection ends at 6 + 1 + 5 = 12, not at the 13
    // of the stored text.
    EXPECT_EQ(box->textCursor().selectionEnd(), QStringLiteral("ultimo\ntexto").size());
    // Typing replaces the selection, so none of the old text may remain in the result.
    QTest::keyClicks(box, QStringLiteral("nuevo"));
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClicks(box, QStringLiteral("fin"));
    // A plain Return goes into the text and leaves the dialog open; accepting from the keyboard
    // here takes Ctrl.
    EXPECT_EQ(run.finished->count(), 0);
    QTest::keyClick(box, Qt::Key_Return, Qt::ControlModifier);
    ASSERT_EQ(run.finished->count(), 1);
    EXPECT_TRUE(run.finished->at(0).at(0).toBool());
    EXPECT_EQ(buffer, QStringLiteral("nuevo\r\nfin"));
}

TEST(InsertTextDialog, LongTextIsCutAndEmptyTextEmptiesTheBuffer)
{
    QString buffer = QStringLiteral("antes");
    Shown run = Open(buffer);
    FindControl<QPlainTextEdit>(run.dialog.data(), 4012)->setPlainText(QString(10000, QLatin1Char('z')));
    Click(run.dialog, 4013);
    // One character too many does not block accepting: the 10000th is dropped.
    EXPECT_EQ(buffer, QString(9999, QLatin1Char('z')));

    Shown empty = Open(buffer);
    // Accepting an empty box differs from cancelling: it overwrites the stored text.
    FindControl<QPlainTextEdit>(empty.dialog.data(), 4012)->clear();
    Click(empty.dialog, 4013);
    EXPECT_TRUE(buffer.isEmpty());
}

TEST(InsertTextDialog, EscapeActsAsCancel)
{
    QString buffer = QStringLiteral("guardado");
    Shown run = Open(buffer);
    // The edit gives the last check its meaning, since a wrong accept would store this text.
    FindControl<QPlainTextEdit>(run.dialog.data(), 4012)->setPlainText(QStringLiteral("nuevo"));
    QTest::keyClick(run.dialog.data(), Qt::Key_Escape);
    ASSERT_EQ(run.finished->count(), 1);
    EXPECT_FALSE(run.finished->at(0).at(0).toBool());
    EXPECT_EQ(buffer, QStringLiteral("guardado"));
}

} // namespace
} // namespace cartelio
