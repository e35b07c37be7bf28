/*
 * Drives the blank page and print commands through the real Qt dialogs, from the command to the
 * changed page. A command opens its dialog and returns while it is still showing, so the tests
 * find it among the application's top-level widgets and click its controls. Accepting the blank
 * page dialog replaces the page, after a question if there is unsaved work. The editor's two open
 * flags follow the dialogs and must fall back to false when they close.
 */
#include "app/BlankPageDialog.h"
#include "app/PrintDialog.h"
#include "app/Dispatcher.h"
#include "app/Editor.h"
#include "app/commands/FileCommands.h"
#include "app/commands/PrintCommands.h"
#include "codecs/PictureCodec.h"
#include "support/EditorTest.h"

#include <QApplication>
#include <QPrinter>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace cartelio {
namespace {

using C = CommandId;
using D = ui::BlankPageDialog;

const QString kUnsaved = QStringLiteral("Hay objetos sin grabar ...\r\nSeguir sin grabarlos?");

// The visible "Pagina en blanco" dialogs.
std::vector<D*> BlankPageDialogs()
{
    std::vector<D*> found;
    // The list of top-level widgets also holds hidden ones, so a closed dialog that still exists
    // must not count as open.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<D*>(widget); dialog && dialog->isVisible())
            found.push_back(dialog);
    return found;
}

struct PrintCommandsTest : testing::EditorTest {
    D* OpenDialog()
    {
        RunCommand(editor, C::BlankPage);
        const std::vector<D*> dialogs = BlankPageDialogs();
        EXPECT_EQ(dialogs.size(), 1u);
        // Null when none opened: the EXPECT above does not stop the test, so callers check the
        // pointer before they use it.
        return dialogs.empty() ? nullptr : dialogs[0];
    }
    static void Accept(D* dialog)
    {
        // A real click on the button, so the dialog's own handling of it is covered too.
        QTest::mouseClick(ui::FindControl<QPushButton>(dialog, D::kAccept), Qt::LeftButton);
    }

    // A page read from a picture with one unsaved object on it.
    void OpenPageWithAnObject()
    {
        const QString path = home.File(QStringLiteral("foto.png"));
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(qRgb(0, 0, 200));
        // A failed ASSERT in a helper leaves only the helper; the calling test goes on.
        ASSERT_TRUE(WritePictureFile(picture, path, PictureFormat::Png));
        ReadPictureFrom(editor, path);
        PageObject object;
        object.kind = ObjectKind::Shape;
        // Inserted through the history and not straight into the object list, because the unsaved
        // state is asked of the history. The page then has two objects.
        editor.page.history.Insert(object);
        ASSERT_TRUE(editor.page.history.HasUnsavedChanges());
    }
};

TEST_F(PrintCommandsTest, AcceptMakesTheSheetAsANewPage)
{
    // A name is set first, so that finding it empty afterwards proves that the new page dropped
    // it.
    editor.currentFileName = home.File(QStringLiteral("antes.jpg"));
    D* dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    Accept(dialog);   // A4, portrait, 300 ppp, white

    Page& page = editor.page;
    // A4 is 210 x 297 mm: 210 / 25.4 * 300 = 2480.3 and 297 / 25.4 * 300 = 3507.9, rounded to
    // whole pixels.
    EXPECT_EQ(page.backgroundBitmap.Size(), QSize(2480, 3508));
    EXPECT_EQ(page.pageBitmap.Size(), QSize(2480, 3508));
    EXPECT_EQ(page.backgroundBitmap.Image().pixel(1240, 1754), qRgb(255, 255, 255));
    EXPECT_EQ(page.dotsPerInch, QSizeF(300, 300));
    EXPECT_EQ(page.objects.Count(), 1);
    EXPECT_FALSE(page.history.HasUnsavedChanges());
    EXPECT_TRUE(editor.currentFileName.isEmpty());
    EXPECT_EQ(view.caption, QStringLiteral("Cartelio"));
    EXPECT_EQ(view.fitted, QSize(2480, 3508));
    EXPECT_EQ(view.shown.size(), QSize(2480, 3508));
    // These must be usable on the new sheet although no picture file was ever opened.
    for (C id : {C::SavePicture, C::ExportPdf, C::PrintPage, C::Undo, C::InsertAngledText, C::CoverArea})
        EXPECT_EQ(editor.menu.State(id), kMenuEnabled) << static_cast<int>(id);
    EXPECT_EQ(editor.menu.State(C::MoveObjects), kMenuChecked);
    EXPECT_TRUE(fakes.messages.shown.empty());
    EXPECT_TRUE(BlankPageDialogs().empty());
    EXPECT_FALSE(editor.blankPageDialogOpen);
}

TEST_F(PrintCommandsTest, TheNextOpeningShowsTheLastChoice)
{
    D* dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    ui::FindControl<QComboBox>(dialog, D::kSizeList)->setCurrentIndex(0);         // A5
    ui::FindControl<QRadioButton>(dialog, D::kLandscape)->setChecked(true);
    ui::FindControl<QComboBox>(dialog, D::kResolutionList)->setCurrentIndex(0);   // 150 ppp
    // The colour must be chosen before the click, as the swatch takes over the editor's selected
    // colour when it is clicked.
    editor.selectedColour = RgbColour(250, 240, 200);
    QTest::mouseClick(ui::FindControl<QWidget>(dialog, D::kSwatch), Qt::LeftButton);
    Accept(dialog);
    // A5 is 148 x 210 mm, at 150 ppp 874 x 1240 pixels; landscape puts the longer side first.
    EXPECT_EQ(editor.page.pageBitmap.Size(), QSize(1240, 874));
    EXPECT_EQ(editor.page.pageBitmap.Image().pixel(0, 0), qRgb(250, 240, 200));
    EXPECT_EQ(editor.page.dotsPerInch, QSizeF(150, 150));

    // A second dialog is opened after the first was accepted, so its values can only have been
    // kept outside the first one.
    D* again = OpenDialog();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(ui::FindControl<QComboBox>(again, D::kSizeList)->currentText(), QStringLiteral("A5"));
    EXPECT_TRUE(ui::FindControl<QRadioButton>(again, D::kLandscape)->isChecked());
    EXPECT_EQ(ui::FindControl<QComboBox>(again, D::kResolutionList)->currentText(), QStringLiteral("150 ppp"));
}

TEST_F(PrintCommandsTest, OneDialogAtATime)
{
    ASSERT_NE(OpenDialog(), nullptr);
    RunCommand(editor, C::BlankPage);
    EXPECT_EQ(BlankPageDialogs().size(), 1u);
}

TEST_F(PrintCommandsTest, UnsavedWorkIsAskedAboutAndNoKeepsThePageAndTheDialog)
{
    OpenPageWithAnObject();
    D* dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    // The answer is laid ready before the click, because the question comes up while Accept is
    // running.
    fakes.messages.answers = {MessageAnswer::No};
    Accept(dialog);
    ASSERT_EQ(fakes.messages.shown.size(), 1u);
    EXPECT_EQ(fakes.messages.shown[0].text, kUnsaved);
    EXPECT_EQ(fakes.messages.shown[0].buttons, MessageButtons::YesNoDefaultNo);
    EXPECT_EQ(editor.page.pageBitmap.Size(), QSize(40, 30));
    EXPECT_EQ(editor.page.objects.Count(), 2);
    // The dialog stays open after a No, so the same pointer can be accepted again below.
    EXPECT_EQ(BlankPageDialogs().size(), 1u);

    // The same click with the other answer: now the page is replaced, its object goes and the
    // dialog closes.
    fakes.messages.answers = {MessageAnswer::Yes};
    Accept(dialog);
    EXPECT_EQ(editor.page.pageBitmap.Size(), QSize(2480, 3508));
    EXPECT_EQ(editor.page.objects.Count(), 1);
    EXPECT_TRUE(BlankPageDialogs().empty());
}

TEST_F(PrintCommandsTest, CancelLeavesEverything)
{
    OpenPageWithAnObject();
    D* dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(ui::FindControl<QPushButton>(dialog, D::kCancel), Qt::LeftButton);
    EXPECT_EQ(editor.page.pageBitmap.Size(), QSize(40, 30));
    EXPECT_EQ(editor.page.objects.Count(), 2);
    // Cancelling asks nothing, even with unsaved work, since nothing would be lost.
    EXPECT_TRUE(fakes.messages.shown.empty());
    EXPECT_FALSE(editor.blankPageDialogOpen);
}

TEST_F(PrintCommandsTest, ImprimirOpensOneDialogOnThePage)
{
    OpenPageWithAnObject();
    RunCommand(editor, C::PrintPage);
    // The second command comes while the first dialog is open and must not add another.
    RunCommand(editor, C::PrintPage);
    std::vector<ui::PrintDialog*> dialogs;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<ui::PrintDialog*>(widget); dialog && dialog->isVisible())
            dialogs.push_back(dialog);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_TRUE(editor.printDialogOpen);
    // 40 x 30 pixels at 96 dpi fit any sheet: at their size, the sheet landscape.
    EXPECT_EQ(dialogs[0]->Placement(), PrintPlacement::ActualSize);
    EXPECT_EQ(dialogs[0]->Printer().pageLayout().orientation(), QPageLayout::Landscape);
    // Closing through the button, since it is the closing that has to clear the flag.
    QTest::mouseClick(ui::FindControl<QPushButton>(dialogs[0], ui::PrintDialog::kCancel), Qt::LeftButton);
    EXPECT_FALSE(editor.printDialogOpen);
}

} // namespace
} // namespace cartelio
