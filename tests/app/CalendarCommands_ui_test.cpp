/*
 * Drives the month and holiday commands through their real dialogs and checks the resulting page
 * object, the drawn pixels and the flags that keep a second dialog from opening. The commands
 * return while their dialog is still open, so the tests look it up among the top-level widgets and
 * then fill it in and press its buttons. A recording view keeps the last page shown, and colours
 * are counted in small rectangles of it to tell which cell was drawn how.
 */
#include "app/Editor.h"
#include "app/commands/CalendarCommands.h"
#include "calendar/HolidayFile.h"
#include "calendar/ui/HolidayConfigurator.h"
#include "calendar/ui/MonthConfigurator.h"
#include "platform/ui/DialogKit.h"
#include "support/Fakes.h"
#include "support/RecordingPageView.h"
#include "support/TempHome.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace cartelio {
namespace {

template <class Dialog>
std::vector<Dialog*> OpenDialogs()
{
    std::vector<Dialog*> found;
    // A closed dialog can stay among the top-level widgets until it is deleted, so hidden ones are
    // left out.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<Dialog*>(widget); dialog && dialog->isVisible())
            found.push_back(dialog);
    return found;
}

// Counts exact matches, so pixels blended at the edge of a letter don't count. The right and
// bottom edges are exclusive: x = 100 with w = 22 covers 100 to 121.
int CountColour(const QImage& image, int x, int y, int w, int h, Colour colour)
{
    int count = 0;
    for (int py = y; py < y + h; ++py)
        for (int px = x; px < x + w; ++px)
            count += FromQRgb(image.pixel(px, py)) == colour;
    return count;
}

class CalendarCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        editor.page.SetView(&view);
        // Turns the sound on, since tests here check what was played.
        editor.settings.app.soundOff = 0;
    }
    // A test may end with a dialog still open. It is discarded here, while the editor it works on
    // still exists.
    void TearDown() override { ui::DiscardProgramDialogs(); }

    // Runs "Insertar Mes de Almanaque" for January 2024 and presses the given button.
    void InsertJanuary2024(int button = ui::MonthConfigurator::kAccept)
    {
        InsertMonth(editor);
        const auto dialogs = OpenDialogs<ui::MonthConfigurator>();
        // A failed ASSERT leaves just this helper, and the calling test goes on after it.
        ASSERT_EQ(dialogs.size(), 1u);
        ui::MonthConfigurator* dialog = dialogs.front();
        auto* year = ui::FindControl<QLineEdit>(dialog, ui::MonthConfigurator::kYear);
        // Without this the typed digits would join the year already in the field.
        year->clear();
        QTest::keyClicks(year, QStringLiteral("2024"));
        // The list counts from 0, so January is 0 here but 1 in the page object.
        ui::FindControl<QComboBox>(dialog, ui::MonthConfigurator::kMonth)->setCurrentIndex(0);
        QTest::mouseClick(ui::FindControl<QPushButton>(dialog, button), Qt::LeftButton);
    }

    testing::TempHome home;
    testing::FakePrompts fakes;
    Editor editor{fakes.Get(), home.Folder()};
    testing::RecordingPageView view;
};

TEST_F(CalendarCommandsTest, InsertsTheConfiguredMonthAtTheStartPoint)
{
    editor.text.currentStyle.faceName = QStringLiteral("Liberation Sans");
    editor.text.currentStyle.pointSize = 10;
    editor.calendar.monthOptions.framed = true;
    editor.calendar.monthOptions.fillColour = 0xE0F0F0;
    editor.calendar.monthOptions.borderColour = 0x800000;
    InsertJanuary2024();

    // One entry is in the table from the start, so the month becomes number 2.
    ASSERT_EQ(editor.page.objects.Count(), 2);
    const PageObject& month = editor.page.objects[2];
    EXPECT_EQ(month.kind, ObjectKind::Month);
    EXPECT_EQ(month.x, 100);
    EXPECT_EQ(month.y, 100);
    // Seven columns of 22 give 154. Seven rows of 20 give 140: the name, the day headings and five
    // weeks, as January 2024 starts on a Monday.
    EXPECT_EQ(month.width, 154);
    EXPECT_EQ(month.height, 140);
    EXPECT_EQ(month.year, 2024);
    EXPECT_EQ(month.month, 1);
    EXPECT_EQ(month.backColour, 0xE0F0F0);
    EXPECT_EQ(month.borderColour, 0x800000);
    EXPECT_EQ(month.pointSize, 10);
    EXPECT_EQ(month.faceName, QStringLiteral("Liberation Sans"));
    EXPECT_EQ(month.framed, 1);
    EXPECT_EQ(month.alignment, 1);
    EXPECT_FALSE(editor.calendar.monthDialogOpen);
    ASSERT_EQ(fakes.sound.played.size(), 1u);
    EXPECT_EQ(fakes.sound.played[0], Sound::Insert);

    // Columns 22 apart from x = 100, the first week at y = 140: Monday black, Sunday red.
    ASSERT_GE(view.showCount, 1);
    EXPECT_GT(CountColour(view.shown, 100, 140, 22, 20, kBlack), 0);
    // The seventh column starts at x = 232 and holds Sunday the 7th. The heading above it, at y =
    // 120, is black, so the red belongs to the day and not to the whole column.
    EXPECT_GT(CountColour(view.shown, 100 + 6 * 22, 140, 22, 20, kRed), 0);
    EXPECT_GT(CountColour(view.shown, 100 + 6 * 22, 120, 22, 20, kBlack), 0);
    // This point lies 5 pixels outside the object's corner at (100, 100), so the frame is drawn
    // beyond the object's own rectangle.
    EXPECT_EQ(FromQRgb(view.shown.pixel(95, 95)), 0x800000);
}

TEST_F(CalendarCommandsTest, CancelInsertsNothingAndASecondCommandWaits)
{
    InsertMonth(editor);
    InsertMonth(editor);
    EXPECT_EQ(OpenDialogs<ui::MonthConfigurator>().size(), 1u);
    delete OpenDialogs<ui::MonthConfigurator>().front();
    // The dialog was deleted without pressing a button, so the test clears the guard itself. Left
    // set, it would stop the next command from opening a dialog.
    editor.calendar.monthDialogOpen = false;

    InsertJanuary2024(ui::MonthConfigurator::kCancel);
    EXPECT_EQ(editor.page.objects.Count(), 1);
    EXPECT_FALSE(editor.calendar.monthDialogOpen);
    EXPECT_TRUE(fakes.sound.played.empty());
}

TEST_F(CalendarCommandsTest, AFullTableOpensNoDialog)
{
    // Fills the table to its limit. The command has to notice this before it opens the dialog, not
    // when the month is accepted.
    while (editor.page.objects.HasRoom())
        editor.page.objects.Append();
    InsertMonth(editor);
    EXPECT_TRUE(OpenDialogs<ui::MonthConfigurator>().empty());
    ASSERT_EQ(fakes.messages.shown.size(), 1u);
    EXPECT_EQ(fakes.messages.shown[0].text, QStringLiteral("No puedo insertar mas objetos ..."));
}

// The name keeps the text colour it was inserted with; the saved holidays are the program's.
TEST_F(CalendarCommandsTest, TheNameKeepsItsTextColourAndSavedHolidaysReachTheMonth)
{
    // Written before the month is inserted. The 6th of January 2024 is a Saturday, so its colour
    // is looked for in the sixth column, at x = 100 + 5 * 22 = 210.
    ASSERT_TRUE(AppendHolidayRecord(HolidayFilePath(home.Folder()), 6, 1, 0x00C000));
    editor.calendar.monthOptions.includeHolidays = true;
    editor.text.currentStyle.textColour = 0x0000C0;
    InsertJanuary2024();
    ASSERT_EQ(editor.page.objects.Count(), 2);
    EXPECT_GT(CountColour(view.shown, 90, 100, 160, 20, 0x0000C0), 0);
    EXPECT_GT(CountColour(view.shown, 100 + 5 * 22, 140, 22, 20, 0x00C000), 0);

    EXPECT_EQ(editor.page.objects[2].textColour, 0x0000C0);

    // Changes the style for new text and redraws. The month must be drawn from the colour stored
    // in its object, so the new colour may not appear in the name row.
    editor.text.currentStyle.textColour = 0xC00000;
    editor.page.RefreshPage();
    EXPECT_GT(CountColour(view.shown, 90, 100, 160, 20, 0x0000C0), 0);
    EXPECT_EQ(CountColour(view.shown, 90, 100, 160, 20, 0xC00000), 0);
}

TEST_F(CalendarCommandsTest, HolidayDialogOpensOnceAndSalirClearsTheGuard)
{
    ShowHolidays(editor);
    // The guard is already set by the first call, so this one adds no dialog. Pressing the button
    // below must both hide the dialog and clear the guard, or the command could not open it again.
    ShowHolidays(editor);
    const auto dialogs = OpenDialogs<ui::HolidayConfigurator>();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_TRUE(editor.calendar.holidayDialogOpen);
    QTest::mouseClick(ui::FindControl<QPushButton>(dialogs.front(), 7731), Qt::LeftButton);
    EXPECT_FALSE(editor.calendar.holidayDialogOpen);
    EXPECT_TRUE(OpenDialogs<ui::HolidayConfigurator>().empty());
}

} // namespace
} // namespace cartelio
