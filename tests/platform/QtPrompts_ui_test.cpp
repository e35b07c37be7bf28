#include "platform/ui/QtColourChooser.h"
#include "platform/ui/QtFileChooser.h"
#include "platform/ui/QtMessagePrompt.h"
#include "support/TempHome.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <QFileDialog>
#include <QMessageBox>
#include <gtest/gtest.h>

namespace cartelio::ui {
namespace {

FileRequest PictureRequest(const QString& fileName)
{
    return {QStringLiteral("Navegador de ficheros para imagen o foto"), fileName,
            {{QStringLiteral("Images"), QStringLiteral("*.jpg;*.png;*.gif;*.bmp")},
             {QStringLiteral("All Files"), QStringLiteral("*.*")}},
            QStringLiteral("jpg"), true};
}

TEST(QtFileChooserTest, FiltersBecomeQtNameFilters)
{
    EXPECT_EQ(QtFileChooser::NameFilters(PictureRequest({}).filters),
              (QStringList{QStringLiteral("Images (*.jpg *.png *.gif *.bmp)"), QStringLiteral("All Files (*)")}));
    EXPECT_EQ(QtFileChooser::NameFilters({{QStringLiteral("Bitmaps"), QStringLiteral(" *.bmp ;")}}),
              QStringList{QStringLiteral("Bitmaps (*.bmp)")});
}

TEST(QtFileChooserTest, FileNameSplitsAtTheLastSeparator)
{
    struct Case {
        QString name, folder, rest;
    };
    const Case cases[] = {
        {QStringLiteral("/home/ana/fotos/carta.jpg"), QStringLiteral("/home/ana/fotos/"), QStringLiteral("carta.jpg")},
        {QStringLiteral("carta.jpg"), QString(), QStringLiteral("carta.jpg")},
        {QStringLiteral("/home/ana/"), QStringLiteral("/home/ana/"), QString()},
        {QString(), QString(), QString()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QtFileChooser::FolderPart(c.name), c.folder) << c.name.toStdString();
        EXPECT_EQ(QtFileChooser::NamePart(c.name), c.rest) << c.name.toStdString();
    }
}

TEST(QtFileChooserTest, OpenDialogStartsInTheNamesFolderWithTheNameFilledIn)
{
    testing::TempHome home;
    const QString current = QDir::currentPath();
    const auto dialog = QtFileChooser::MakeDialog(PictureRequest(home.File(QStringLiteral("carta.jpg"))), false);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Navegador de ficheros para imagen o foto"));
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(QDir(dialog->directory()).canonicalPath(), QDir(home.Folder()).canonicalPath());
    ASSERT_EQ(dialog->selectedFiles().size(), 1);
    EXPECT_EQ(QFileInfo(dialog->selectedFiles().first()).fileName(), QStringLiteral("carta.jpg"));
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(dialog->defaultSuffix(), QStringLiteral("jpg"));
    EXPECT_EQ(dialog->nameFilters().size(), 2);
    EXPECT_EQ(QDir::currentPath(), current);
}

TEST(QtFileChooserTest, AnOpenRequestWithoutDefaultExtensionKeepsANameWithoutDot)
{
    testing::TempHome home;
    const QString picture = home.File(QStringLiteral("foto"));
    QFile file(picture);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    FileRequest request = PictureRequest(picture);
    request.defaultExtension.clear();
    const auto plain = QtFileChooser::MakeDialog(request, false);
    EXPECT_EQ(plain->selectedFiles(), QStringList{picture});

    // With a default extension the chooser would name a file that does not exist.
    request.defaultExtension = QStringLiteral("jpg");
    const auto suffixed = QtFileChooser::MakeDialog(request, false);
    EXPECT_EQ(suffixed->selectedFiles(), QStringList{picture + QStringLiteral(".jpg")});
}

TEST(QtFileChooserTest, SaveDialogAsksNoOverwriteQuestion)
{
    FileRequest request = PictureRequest(QStringLiteral("carta.jpg"));
    request.mustExist = false;
    const auto dialog = QtFileChooser::MakeDialog(request, true);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
    EXPECT_EQ(QDir(dialog->directory()).canonicalPath(), QDir::current().canonicalPath());
}

TEST(QtMessagePromptTest, BoxShowsTextTitleAndButtons)
{
    const auto about = QtMessagePrompt::MakeBox(QStringLiteral("uno\r\ndos"), QStringLiteral("Programador"),
                                                MessageButtons::Ok);
    EXPECT_EQ(about->text(), QStringLiteral("uno\ndos"));
    EXPECT_EQ(about->windowTitle(), QStringLiteral("Programador"));
    EXPECT_EQ(about->standardButtons(), QMessageBox::Ok);

    const auto question = QtMessagePrompt::MakeBox(QStringLiteral("Sobreescribir?"), QString(), MessageButtons::YesNo);
    EXPECT_EQ(question->standardButtons(), QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(question->escapeButton(), question->button(QMessageBox::No));
    EXPECT_TRUE(question->windowTitle().isEmpty());
}

TEST(QtColourChooserTest, IsOwnedByTheWindowThatAsksForAColour)
{
    // A dialog that stays on top would otherwise hide the chooser it opened.
    QDialog asking;
    asking.setWindowFlag(Qt::WindowStaysOnTopHint);
    asking.show();
    QApplication::setActiveWindow(&asking);
    ASSERT_EQ(QApplication::activeWindow(), &asking);

    QWidget* owner = nullptr;
    QTimer::singleShot(0, [&owner] {
        auto* chooser = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(chooser, nullptr);
        owner = chooser->parentWidget();
        chooser->reject();
    });
    CustomColours custom{};
    QtColourChooser colours;
    EXPECT_EQ(colours.Choose(0x808080, custom), -1);
    EXPECT_EQ(owner, &asking);
}

} // namespace
} // namespace cartelio::ui
