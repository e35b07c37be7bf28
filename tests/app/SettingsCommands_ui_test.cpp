/*
 * Drives the configuration and image-size dialogs with simulated mouse clicks and checks the
 * outcome in three places: the open flags in editor.settings, the settings file in a temporary
 * home folder, and the number of times the page view was shown. A test opens a dialog through its
 * command, finds it again among the application's top-level widgets by object name, and clicks
 * controls by numeric id. The fixture attaches a counting view before each test and discards the
 * dialogs afterwards, because a visible leftover would be counted by the next test's lookup.
 */
#include "app/commands/SettingsCommands.h"

#include "app/Editor.h"
#include "platform/ui/DialogKit.h"
#include "settings/SettingsFile.h"
#include "support/Fakes.h"
#include "support/TempHome.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace cartelio {
namespace {

// Counts what the page shows.
class CountingView final : public PageView {
public:
    void ShowPage(const Surface&) override { ++shown; }
    void FitToPicture(int, int) override {}
    void SetCaption(const QString&) override {}
    void SetPointer(Pointer) override {}
    int shown = 0;
};

// Hidden widgets are skipped, so a dialog that is closed but not yet deleted does not count as a
// second copy.
std::vector<QWidget*> Dialogs(const QString& title)
{
    std::vector<QWidget*> found;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == title && widget->isVisible())
            found.push_back(widget);
    return found;
}

// A file that cannot be opened yields a marker instead of an empty array, so a failed comparison
// tells an absent file from an empty one.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

class SettingsCommandsTest : public ::testing::Test {
protected:
    void SetUp() override { editor.page.SetView(&view); }
    void TearDown() override { ui::DiscardProgramDialogs(); }

    // A wrong count is recorded but does not stop the test, and with no dialog the result is null;
    // callers therefore assert on the pointer before clicking.
    QWidget* OnlyDialog(const char* title)
    {
        const std::vector<QWidget*> found = Dialogs(QString::fromUtf8(title));
        EXPECT_EQ(found.size(), 1u) << title;
        return found.empty() ? nullptr : found.front();
    }
    void Click(QWidget* dialog, int id) { QTest::mouseClick(ui::FindControl<QWidget>(dialog, id), Qt::LeftButton); }

    // Members are built in this order, and the editor's initialiser uses both home and prompts, so
    // they must stay above it.
    testing::TempHome home;
    testing::FakePrompts prompts;
    Editor editor{prompts.Get(), home.Folder()};
    CountingView view;
    QString settingsPath = SettingsFilePath(home.Folder());
};

TEST_F(SettingsCommandsTest, ExitWritesTheNewFileAndRefreshesThePage)
{
    ShowConfiguration(editor);
    EXPECT_TRUE(editor.settings.configDialogOpen);
    QWidget* dialog = OnlyDialog("Configuracion");
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(QFile::exists(settingsPath));
    Click(dialog, 2024);
    EXPECT_FALSE(editor.settings.configDialogOpen);
    EXPECT_EQ(ReadAll(settingsPath), QByteArray("[Margenes]\nizquierdo= 10\nderecho= 10\nArriba= 10\nAbajo= 10\n"
                                                "[Posicion]\nX= 100\nY= 100\n[Graficos]\nFormato= 2009\n"
                                                "[Activar]\nSonido= 1\nMargen_NO= 0\n"));
    EXPECT_EQ(view.shown, 1);
}

TEST_F(SettingsCommandsTest, EveryCloseRewritesTheFile)
{
    for (int round = 0; round < 2; ++round) {
        // Removed in each round, so the second cannot pass on the file left by the first.
        QFile::remove(settingsPath);
        ShowConfiguration(editor);
        QWidget* dialog = OnlyDialog("Configuracion");
        ASSERT_NE(dialog, nullptr);
        if (round == 0)
            Click(dialog, 2024);
        else
            dialog->close();   // the window manager's close
        EXPECT_TRUE(QFile::exists(settingsPath)) << round;
        EXPECT_FALSE(editor.settings.configDialogOpen) << round;
    }
}

TEST_F(SettingsCommandsTest, ChoosingPngWritesItsFormat)
{
    ShowConfiguration(editor);
    QWidget* dialog = OnlyDialog("Configuracion");
    ASSERT_NE(dialog, nullptr);
    Click(dialog, 2008);
    Click(dialog, 2024);
    // The line breaks on both sides pin whole lines: a value such as 20080 would not match.
    EXPECT_TRUE(ReadAll(settingsPath).contains("\n[Graficos]\nFormato= 2008\n"));
    AppSettings read;
    ReadSettings(settingsPath, read);
    EXPECT_EQ(read.saveFormat, kFormatPng);
}

TEST_F(SettingsCommandsTest, ARefusedPointWritesNothingYet)
{
    ShowConfiguration(editor);
    QWidget* dialog = OnlyDialog("Configuracion");
    ASSERT_NE(dialog, nullptr);
    ui::FindControl<QLineEdit>(dialog, 2003)->clear();
    Click(dialog, 2024);
    EXPECT_EQ(prompts.messages.shown.size(), 1u);
    EXPECT_FALSE(QFile::exists(settingsPath));
    EXPECT_EQ(view.shown, 0);
    EXPECT_TRUE(editor.settings.configDialogOpen);
}

TEST_F(SettingsCommandsTest, TheGuardsKeepOneCopyOfEach)
{
    ShowConfiguration(editor);
    ShowConfiguration(editor);
    ShowImageSize(editor);
    ShowImageSize(editor);
    EXPECT_EQ(Dialogs("Configuracion").size(), 1u);
    QWidget* sizes = OnlyDialog("Tamaño Imagenes");
    ASSERT_NE(sizes, nullptr);
    EXPECT_TRUE(editor.settings.imageSizeDialogOpen);
    // Closing must release the guard, or the reopening below would find no dialog.
    Click(sizes, 51008);
    EXPECT_FALSE(editor.settings.imageSizeDialogOpen);
    ShowImageSize(editor);
    EXPECT_EQ(Dialogs("Tamaño Imagenes").size(), 1u);
    EXPECT_TRUE(editor.settings.imageSizeDialogOpen);
}

} // namespace
} // namespace cartelio
