/*
 * Drives the holiday dialog through its controls and checks three things against each other: the
 * shared holiday list, the lines shown and the file on disk. Each test builds the dialog with
 * Open, which loads the list from the file, and then types, clicks and reads back messages from a
 * fake prompt. Insertions and deletions change the shared list at once, while the file changes
 * only on saving, on deleting it or on answering Yes when leaving. The tests find controls by
 * number, so those numbers must stay in step with the dialog.
 */
#include "calendar/HolidayFile.h"
#include "calendar/ui/HolidayConfigurator.h"
#include "platform/ui/DialogGraphic.h"
#include "support/Fakes.h"
#include "support/TempHome.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace cartelio::ui {
namespace {

const QString kInvalid =
    QStringLiteral("Tienes que seleccionar mes, escribir dia y seleccionar un color, todo correctamente ...");
const QString kListed = QStringLiteral("Este dia ya esta en la lista de festivos ...");

class HolidayConfiguratorTest : public ::testing::Test {
protected:
    // The pointer turns null when a test has already deleted the dialog, and deleting null does
    // nothing, so both ways of ending work.
    void TearDown() override { delete m_dialog.data(); }

    HolidayConfigurator& Open(QDate today = QDate(2024, 5, 2))
    {
        // Only builds the dialog; tests that need it on screen also call the dialog's own Open.
        // The previous pointer is overwritten, so a loop must delete its dialog before opening the
        // next.
        m_dialog = new HolidayConfigurator(state, path, selectedColour, chooser, custom, messages, today);
        return *m_dialog;
    }
    template <class T>
    T* Control(int id)
    {
        // The expectation does not stop the test, but it prints the number of the control that was
        // not found.
        T* control = FindControl<T>(m_dialog, id);
        EXPECT_NE(control, nullptr) << id;
        return control;
    }
    void Click(int id) { QTest::mouseClick(Control<QPushButton>(id), Qt::LeftButton); }
    // Types the day, picks the month (0: none) and presses "Insertar dia festivo".
    void Insert(int day, int month)
    {
        QLineEdit* dayBox = Control<QLineEdit>(7724);
        dayBox->clear();
        // Day 0 types nothing, which leaves the box empty for the "no day" case.
        if (day > 0)
            QTest::keyClicks(dayBox, QString::number(day));
        // Entries count from 0, so month 12 is index 11, and month 0 becomes -1, which leaves the
        // combo box without a selection.
        Control<QComboBox>(7726)->setCurrentIndex(month - 1);
        Click(7734);
    }
    QStringList Lines()
    {
        QStringList lines;
        QListWidget* list = Control<QListWidget>(7730);
        for (int i = 0; i < list->count(); ++i)
            lines << list->item(i)->text();
        return lines;
    }
    QString LastMessage() const { return messages.shown.empty() ? QString() : messages.shown.back().text; }

    testing::TempHome home;
    QString path = HolidayFilePath(home.Folder());
    CalendarState state;
    Colour selectedColour = 0;
    testing::FakeColourChooser chooser;
    testing::FakeMessagePrompt messages;
    CustomColours custom{};
    QPointer<HolidayConfigurator> m_dialog;
};

TEST_F(HolidayConfiguratorTest, OpensEmptyWithoutAFile)
{
    // An entry left in memory must vanish: opening replaces the list with the file's content, and
    // here there is no file.
    state.holidays.Add(1, 1, 0x10);
    Open();
    EXPECT_EQ(state.holidays.Count(), 0);
    EXPECT_TRUE(Lines().isEmpty());
    // Deleting the file (7732), saving (7733) and deleting a line (7735) have nothing to work on
    // yet; only inserting (7734) is possible.
    EXPECT_FALSE(Control<QPushButton>(7732)->isEnabled());
    EXPECT_FALSE(Control<QPushButton>(7733)->isEnabled());
    EXPECT_FALSE(Control<QPushButton>(7735)->isEnabled());
    EXPECT_TRUE(Control<QPushButton>(7734)->isEnabled());
    EXPECT_EQ(Control<QComboBox>(7726)->currentIndex(), -1);
    EXPECT_EQ(m_dialog->HolidayColour(), 0x008B00);
    EXPECT_EQ(Control<DialogGraphic>(7728)->Picture().GetPixel(4, 4), 0x008B00);
}

TEST_F(HolidayConfiguratorTest, OpensWithTheFileListed)
{
    HolidayList list;
    list.Add(1, 1, 0x10);
    list.Add(6, 1, 0x20);
    ASSERT_TRUE(SaveHolidays(path, list));
    Open();
    EXPECT_EQ(Lines(), (QStringList{QStringLiteral("000 dia 1 de Enero"), QStringLiteral("001 dia 6 de Enero")}));
    EXPECT_TRUE(Control<QPushButton>(7732)->isEnabled());
    EXPECT_TRUE(Control<QPushButton>(7735)->isEnabled());
    // Loading fills the list without selecting a line, so the delete button is enabled but still
    // needs a choice from the user.
    EXPECT_TRUE(Control<QListWidget>(7730)->selectedItems().isEmpty());
}

TEST_F(HolidayConfiguratorTest, InsertionChecksTheDate)
{
    struct Case {
        const char* name;
        int day, month, year;
        QString message;   // empty: accepted
    };
    // The year is not typed but taken from the date the dialog is opened with, so 29 February
    // passes for 2024 and is refused for 2023.
    const Case cases[] = {
        {"31 April", 31, 4, 2024, kInvalid},
        {"29 February in a leap year", 29, 2, 2024, {}},
        {"29 February otherwise", 29, 2, 2023, kInvalid},
        {"no month", 5, 0, 2024, kInvalid},
        {"no day", 0, 5, 2024, kInvalid},
        {"31 December", 31, 12, 2023, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.shown.clear();
        Open(QDate(c.year, 3, 1));
        Insert(c.day, c.month);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(messages.shown.empty());
            // One entry, not a running total: no case saves, so every Open finds no file and
            // starts from an empty list.
            EXPECT_EQ(state.holidays.Count(), 1);
            // The fields are day, month, colour and deleted mark; the colour is the one the dialog
            // starts with.
            EXPECT_EQ(state.holidays[0], (HolidayRecord{c.day, c.month, 0x008B00, 0}));
            EXPECT_TRUE(Control<QPushButton>(7733)->isEnabled());
            EXPECT_TRUE(Control<QPushButton>(7735)->isEnabled());
            EXPECT_EQ(m_dialog->Changes(), HolidayChanges::Unsaved);
        } else {
            EXPECT_EQ(LastMessage(), c.message);
            EXPECT_EQ(messages.shown.back().title, QStringLiteral("Programador"));
            EXPECT_EQ(state.holidays.Count(), 0);
            EXPECT_FALSE(Control<QPushButton>(7733)->isEnabled());
        }
        // Needed before the next round, because Open replaces the pointer without deleting what it
        // pointed to.
        delete m_dialog.data();
    }
}

TEST_F(HolidayConfiguratorTest, DuplicatesAreRefusedUntilDeleted)
{
    Open();
    Insert(1, 1);
    Insert(25, 12);
    // The second 25 December is refused and the boxes keep their content, which the last step of
    // this test depends on.
    Insert(25, 12);
    EXPECT_EQ(LastMessage(), kListed);
    EXPECT_EQ(state.holidays.Count(), 2);
    EXPECT_EQ(Control<QLineEdit>(7724)->text(), QStringLiteral("25"));
    EXPECT_EQ(Control<QComboBox>(7726)->currentText(), QStringLiteral("12 - Diciembre"));

    Control<QListWidget>(7730)->setCurrentRow(1);
    Click(7735);
    messages.shown.clear();
    // Insert is pressed without typing because the boxes still hold 25 and 12. The deleted entry
    // no longer counts as listed, so the date is accepted, but it takes the new slot 2 while slot
    // 1 stays as a bare number.
    Click(7734);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(Lines(), (QStringList{QStringLiteral("000 dia 1 de Enero"), QStringLiteral("001 "),
                                    QStringLiteral("002 dia 25 de Diciembre")}));
}

TEST_F(HolidayConfiguratorTest, DeletingKeepsTheOtherNumbersAndNeedsASelection)
{
    Open();
    Insert(1, 1);
    Insert(6, 1);
    Insert(1, 5);
    // Three lines are too few for the dialog to select one by itself, so this press must change
    // nothing.
    Click(7735);   // nothing selected
    EXPECT_EQ(state.holidays[2].deleted, 0);
    EXPECT_EQ(m_dialog->Changes(), HolidayChanges::Unsaved);

    Control<QListWidget>(7730)->setCurrentRow(2);
    Click(7735);
    EXPECT_EQ(Lines(), (QStringList{QStringLiteral("000 dia 1 de Enero"), QStringLiteral("001 dia 6 de Enero"),
                                    QStringLiteral("002 ")}));
    EXPECT_EQ(state.holidays[2].colour, 0);
}

TEST_F(HolidayConfiguratorTest, DoubleClickCopiesTheLineColour)
{
    // The first Open is the fixture's and builds the dialog; the second is the dialog's own.
    Open().Open();
    // The fake chooser hands out the queued colours in turn, so this one answers the click on
    // 7729.
    chooser.colours = {0x0000C0};
    Click(7729);
    Insert(1, 1);
    EXPECT_EQ(state.holidays[0].colour, 0x0000C0);
    selectedColour = 0x00C0C0;
    // Clicking the swatch takes the program's selected colour directly. The chooser is not asked,
    // which is why it has recorded one initial colour and not two.
    QTest::mouseClick(Control<DialogGraphic>(7728), Qt::LeftButton);
    Insert(6, 1);
    EXPECT_EQ(state.holidays[1].colour, 0x00C0C0);
    ASSERT_EQ(chooser.initials.size(), 1u);
    EXPECT_EQ(chooser.initials[0], 0x808080);

    QListWidget* list = Control<QListWidget>(7730);
    // Sends a plain click before the double click, as a real mouse does, at the centre of the row
    // as the list has laid it out.
    const auto doubleClick = [&](int row) {
        list->setCurrentRow(row);
        const QRect rect = list->visualItemRect(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    };
    doubleClick(0);
    EXPECT_EQ(m_dialog->HolidayColour(), 0x0000C0);
    list->setCurrentRow(1);
    Click(7735);
    // Deleting sets the entry's colour to 0, so double-clicking its line now yields 0 instead of
    // 0x00C0C0.
    doubleClick(1);
    EXPECT_EQ(m_dialog->HolidayColour(), 0);
}

TEST_F(HolidayConfiguratorTest, PastSixLinesTheLastIsSelected)
{
    Open();
    for (int day = 1; day <= 6; ++day)
        Insert(day, 3);
    // Six lines leave the selection empty; the seventh insertion is the first to select the last
    // line.
    EXPECT_TRUE(Control<QListWidget>(7730)->selectedItems().isEmpty());
    Insert(7, 3);
    QListWidget* list = Control<QListWidget>(7730);
    ASSERT_EQ(list->selectedItems().size(), 1);
    EXPECT_EQ(list->selectedItems().front()->text(), QStringLiteral("006 dia 7 de Marzo"));
    // With more than six lines a deletion also moves the selection to the last line, so row 0 does
    // not stay selected.
    list->setCurrentRow(0);
    Click(7735);
    EXPECT_EQ(list->selectedItems().front()->text(), QStringLiteral("006 dia 7 de Marzo"));
}

TEST_F(HolidayConfiguratorTest, SaveAndDeleteTheFile)
{
    Open();
    Insert(12, 10);
    Click(7733);
    EXPECT_EQ(LastMessage(), QStringLiteral("Termine de grabar colores dias festivos ..."));
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_TRUE(Control<QPushButton>(7732)->isEnabled());
    EXPECT_EQ(m_dialog->Changes(), HolidayChanges::Saved);

    Click(7732);
    EXPECT_EQ(LastMessage(), QStringLiteral("Fichero borrado ..."));
    EXPECT_FALSE(QFile::exists(path));
    // Only the file goes; the line stays in the list, so the holidays can still be saved again.
    EXPECT_EQ(Lines().size(), 1);
    Click(7732);
    EXPECT_EQ(LastMessage(), QStringLiteral("Fichero borrado ..."));
}

TEST_F(HolidayConfiguratorTest, ExitAsksOnlyAboutUnsavedChanges)
{
    const QString question =
        QStringLiteral("Ha realizado cambios en dias festivos ...\r\nDesea grabar los cambios ?");
    struct Case {
        const char* name;
        bool saveFirst;
        bool insertAfter;
        std::optional<MessageAnswer> answer;   // none: no question expected
        bool fileHoldsTwo;
    };
    const Case cases[] = {
        {"nothing changed", false, false, std::nullopt, false},
        {"right after saving", true, false, std::nullopt, false},
        {"changed after saving, Yes", true, true, MessageAnswer::Yes, true},
        {"changed after saving, No", true, true, MessageAnswer::No, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A file left by the round before would be loaded by Open, and the first insertion would
        // then be refused as a duplicate.
        QFile::remove(path);
        // Set by hand so that the check at the end shows the dialog clearing it on exit.
        state.holidayDialogOpen = true;
        HolidayConfigurator& dialog = Open();
        QSignalSpy finished(&dialog, &ProgramDialog::Finished);
        if (c.saveFirst) {
            Insert(1, 1);
            Click(7733);
        }
        if (c.insertAfter)
            Insert(2, 1);
        messages.shown.clear();
        if (c.answer)
            messages.answers = {*c.answer};
        Click(7731);
        if (c.answer) {
            ASSERT_EQ(messages.shown.size(), 1u);
            EXPECT_EQ(messages.shown[0].text, question);
            EXPECT_EQ(messages.shown[0].buttons, MessageButtons::YesNo);
        } else {
            EXPECT_TRUE(messages.shown.empty());
        }
        // A record takes 16 bytes. Yes writes both holidays, 32 bytes; No leaves the 16 saved
        // earlier; a missing file has size 0.
        EXPECT_EQ(QFile(path).size(), c.fileHoldsTwo ? 32 : (c.saveFirst ? 16 : 0));
        EXPECT_EQ(finished.count(), 1);
        EXPECT_FALSE(state.holidayDialogOpen);
        delete m_dialog.data();
    }
}

TEST_F(HolidayConfiguratorTest, WindowManagerCloseActsAsExit)
{
    state.holidayDialogOpen = true;
    HolidayConfigurator& dialog = Open();
    dialog.Open();
    Insert(1, 1);
    // Closing the window asks the same question as the exit button, so an answer must be queued
    // first; Yes makes the file appear.
    messages.answers = {MessageAnswer::Yes};
    QSignalSpy finished(&dialog, &ProgramDialog::Finished);
    dialog.close();
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(state.holidayDialogOpen);
    EXPECT_TRUE(QFile::exists(path));
}

TEST_F(HolidayConfiguratorTest, RefusesThe402ndHoliday)
{
    // The modulo keeps each date valid, with days 1 to 28 and months 1 to 12. Dates repeat after
    // 84 entries, which Add accepts: the duplicate check belongs to the dialog.
    for (int i = 0; i < HolidayList::kSlots; ++i)
        state.holidays.Add(1 + i % 28, 1 + i % 12, 0x10);
    ASSERT_TRUE(SaveHolidays(path, state.holidays));
    Open();
    ASSERT_EQ(state.holidays.Count(), HolidayList::kSlots);
    // Days in the list stop at 28, so 31 December is no duplicate and the refusal can only come
    // from the full list.
    Insert(31, 12);
    EXPECT_EQ(LastMessage(), QStringLiteral("No caben mas dias festivos en la lista ..."));
    EXPECT_EQ(state.holidays.Count(), HolidayList::kSlots);
    EXPECT_EQ(Lines().size(), HolidayList::kSlots);
}

TEST_F(HolidayConfiguratorTest, LinesAreDrawnInTheirColourOnBlack)
{
    Open().Open();
    chooser.colours = {0x00FFFF};
    Click(7729);
    Insert(8, 12);
    QListWidget* list = Control<QListWidget>(7730);
    // The new line is drawn without a selection highlight, and pending events are handled before
    // the picture is taken.
    list->clearSelection();
    QCoreApplication::processEvents();
    const QImage shot = list->viewport()->grab().toImage();
    const QRect line = list->visualItemRect(list->item(0));
    int yellow = 0;
    int black = 0;
    for (int y = line.top(); y <= line.bottom(); ++y) {
        for (int x = line.left(); x < line.right(); ++x) {
            const Colour c = FromQRgb(shot.pixel(x, y));
            // Counts exact matches only, so smoothed edge pixels of the letters fall in neither
            // total.
            yellow += c == 0x00FFFF;
            black += c == 0;
        }
    }
    EXPECT_GT(yellow, 10);
    EXPECT_GT(black, yellow);
    // The black must fill the line down to its bottom left corner, not just surround the text.
    EXPECT_EQ(FromQRgb(shot.pixel(line.left() + 1, line.bottom())), 0);
    EXPECT_GE(line.height(), QFontMetrics(list->font()).height() + 14);
}

} // namespace
} // namespace cartelio::ui
