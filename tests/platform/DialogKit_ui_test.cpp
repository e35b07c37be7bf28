/*
 * Checks how program dialogs are discarded and how labels are tied to combo boxes. Discarding has
 * to delete dialogs in different states without running their handlers, so the tests count handler
 * calls in local variables that outlive the dialogs and watch the dialogs through QPointer, which
 * becomes null on deletion. Labels are tied when a dialog opens, so that test adds its controls
 * first and opens afterwards.
 */
#include "platform/ui/DialogKit.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <gtest/gtest.h>

namespace cartelio::ui {
namespace {

// A dialog that counts what its handlers would do at the end.
class CountingDialog : public ProgramDialog {
public:
    // Keeps a reference to the caller's counter, which must outlive the dialog. The count can thus
    // be read after the dialog is gone.
    explicit CountingDialog(int& cancels) : ProgramDialog(QStringLiteral("Prueba"), {200, 100}), m_cancels(cancels)
    {
        m_box = AddTextBox(this, 1, QStringLiteral("Texto"), {8, 8, 100, 24}, 10);
        AddComboBox(this, 2, QStringLiteral("Lista"), {8, 40, 100, 24}, 10)->addItem(QStringLiteral("uno"));
    }
    QLineEdit* m_box = nullptr;

protected:
    // Closing the dialog leads here. Finish(false) then ends it, so a discard that went through
    // the normal close would show up in the counter.
    void Cancelled() override
    {
        ++m_cancels;
        Finish(false);
    }

private:
    int& m_cancels;
};

TEST(DiscardProgramDialogsTest, DeletesEveryDialogWithoutRunningItsHandlers)
{
    int cancels = 0;
    int finished = 0;
    int edited = 0;
    std::vector<QPointer<CountingDialog>> dialogs;
    for (int n = 0; n < 3; ++n) {
        auto* dialog = new CountingDialog(cancels);
        QObject::connect(dialog, &ProgramDialog::Finished, [&finished](bool) { ++finished; });
        QObject::connect(dialog->m_box, &QLineEdit::editingFinished, [&edited] { ++edited; });
        dialogs.emplace_back(dialog);
    }
    dialogs[0]->Open();
    // Losing the focus can make a line edit send editingFinished, so this dialog would reveal a
    // discard that lets that signal through.
    dialogs[0]->m_box->setFocus();
    dialogs[1]->Open();
    // dialogs[2] was never shown; one that has finished waits for its deletion.
    auto* done = new CountingDialog(cancels);
    QPointer<CountingDialog> finishedOne(done);
    done->Open();
    done->close();
    ASSERT_EQ(cancels, 1);
    // The close above was meant to count. From here on, a count can come only from the discard.
    cancels = 0;

    DiscardProgramDialogs();

    for (const QPointer<CountingDialog>& dialog : dialogs)
        EXPECT_TRUE(dialog.isNull());
    EXPECT_TRUE(finishedOne.isNull());
    EXPECT_EQ(cancels, 0);
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(edited, 0);
    // Also finds program dialogs that the pointers above do not cover.
    for (QWidget* widget : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<ProgramDialog*>(widget), nullptr) << widget->objectName().toStdString();
}

TEST(DiscardProgramDialogsTest, LeavesOtherWindowsAlone)
{
    QWidget window;
    window.show();
    QPointer<ProgramDialog> dialog(new ProgramDialog(QStringLiteral("Prueba"), {100, 100}));
    DiscardProgramDialogs();
    EXPECT_TRUE(dialog.isNull());
    EXPECT_TRUE(window.isVisible());
}

TEST(LinkComboBoxLabelsTest, OpeningMakesTheLabelOfTheSameCaptionTheBuddyOfItsComboBox)
{
    QPointer<ProgramDialog> dialog(new ProgramDialog(QStringLiteral("Prueba"), {300, 120}));
    // The label may come before or after its box; a caption that names no box stays alone.
    QComboBox* months = AddComboBox(dialog, 3, QStringLiteral("Mes"), {8, 24, 100, 24}, 10);
    QLabel* monthLabel = AddLabel(dialog, 4, QStringLiteral("Mes"), {8, 0, 100, 24}, 10);
    QLabel* sizeLabel = AddLabel(dialog, 5, QStringLiteral("Tamaño"), {120, 0, 100, 24}, 10);
    QComboBox* sizes = AddComboBox(dialog, 6, QStringLiteral("Tamaño"), {120, 24, 100, 24}, 10);
    QLabel* other = AddLabel(dialog, 7, QStringLiteral("Otra cosa"), {8, 60, 100, 24}, 10);
    // Opening ties each label to the box with the same caption, so both must exist by now.
    dialog->Open();
    EXPECT_EQ(monthLabel->buddy(), months);
    EXPECT_EQ(sizeLabel->buddy(), sizes);
    EXPECT_EQ(other->buddy(), nullptr);
    delete dialog;
}

} // namespace
} // namespace cartelio::ui
