/*
 * Drives the month dialog through its controls and checks the options it reports, the shared
 * calendar state and which controls are enabled. The fixture copies the dialog's options once
 * after building it and then on each change, so the state follows every click immediately, even if
 * the dialog is cancelled later. Opening also reads the holiday file into the shared colour table,
 * so a test must prepare the file and the options before calling Open. Leaving the dialog sets the
 * accepted result and clears the mark that it is open.
 */
#include "calendar/HolidayFile.h"
#include "calendar/ui/MonthConfigurator.h"
#include "platform/ui/DialogGraphic.h"
#include "support/Fakes.h"
#include "support/TempHome.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace cartelio::ui {
namespace {

using D = MonthConfigurator;

class MonthConfiguratorTest : public ::testing::Test {
protected:
    void TearDown() override { delete m_dialog.data(); }

    // The dialog on state.monthOptions, which follow what it reports, as the insertion's do.
    MonthConfigurator& Open(QDate today = QDate(2024, 9, 15))
    {
        m_dialog = new MonthConfigurator(state, state.monthOptions, HolidayFilePath(home.Folder()), selectedColour,
                                         chooser, custom, today);
        // Building the dialog already changes options, such as the date, before anything can be
        // connected to its signal, so they are fetched once here.
        state.monthOptions = m_dialog->Chosen();
        // The handler uses the fixture, which is still alive when TearDown deletes the dialog.
        QObject::connect(m_dialog.data(), &MonthConfigurator::Changed,
                         [this](const MonthOptions& options) { state.monthOptions = options; });
        return *m_dialog;
    }
    template <class T>
    T* Control(int id)
    {
        T* control = FindControl<T>(m_dialog, id);
        EXPECT_NE(control, nullptr) << id;
        return control;
    }

    testing::TempHome home;
    CalendarState state;
    Colour selectedColour = 0;
    testing::FakeColourChooser chooser;
    CustomColours custom{};
    QPointer<MonthConfigurator> m_dialog;
};

TEST_F(MonthConfiguratorTest, OpensOnTodaysMonthKeepingTheOtherOptions)
{
    // Year and month are set to values that must be replaced by today's; the other options must
    // come through unchanged.
    state.monthOptions = {1999, 3, NameAlignment::Centre, true, false, false, 0x123456, 0x654321};
    Open(QDate(2024, 9, 15));
    EXPECT_EQ(state.monthOptions.year, 2024);
    EXPECT_EQ(state.monthOptions.month, 9);
    EXPECT_EQ(Control<QLineEdit>(D::kYear)->text(), QStringLiteral("2024"));
    EXPECT_EQ(Control<QComboBox>(D::kMonth)->currentText(), QStringLiteral("09 - Septiembre"));
    EXPECT_EQ(Control<QComboBox>(D::kMonth)->count(), 12);
    EXPECT_TRUE(Control<QRadioButton>(D::kCentre)->isChecked());
    EXPECT_FALSE(Control<QRadioButton>(D::kRight)->isEnabled());
    EXPECT_TRUE(Control<QCheckBox>(D::kFramed)->isChecked());
    EXPECT_EQ(state.monthOptions.fillColour, 0x123456);
    EXPECT_EQ(Control<DialogGraphic>(D::kFillSwatch)->Picture().GetPixel(5, 5), 0x123456);
    EXPECT_EQ(Control<DialogGraphic>(D::kBorderSwatch)->Picture().GetPixel(5, 5), 0x654321);
}

TEST_F(MonthConfiguratorTest, HolidaysNeedTheHolidayFile)
{
    state.monthOptions.includeHolidays = true;
    // A leftover colour that opening has to clear, because without a file there are no holidays to
    // show.
    state.holidayColours.Set(6, 1, 0x10);
    Open();
    EXPECT_FALSE(Control<QCheckBox>(D::kHolidays)->isEnabled());
    EXPECT_FALSE(Control<QCheckBox>(D::kHolidays)->isChecked());
    // The option itself is switched off, not just the check box, so a month cannot ask for
    // holidays that are not there.
    EXPECT_FALSE(state.monthOptions.includeHolidays);
    EXPECT_EQ(state.holidayColours.At(6, 1), 0);
    delete m_dialog.data();

    // Written while no dialog is open, since the file is looked for when the dialog is built.
    ASSERT_TRUE(AppendHolidayRecord(HolidayFilePath(home.Folder()), 12, 10, 0xFF0000));
    Open();
    EXPECT_TRUE(Control<QCheckBox>(D::kHolidays)->isEnabled());
    EXPECT_EQ(state.holidayColours.At(12, 10), 0xFF0000);
    QTest::mouseClick(Control<QCheckBox>(D::kHolidays), Qt::LeftButton);
    EXPECT_TRUE(state.monthOptions.includeHolidays);
}

TEST_F(MonthConfiguratorTest, LoadingTheColoursLeavesTheEditedHolidayListAlone)
{
    ASSERT_TRUE(AppendHolidayRecord(HolidayFilePath(home.Folder()), 6, 1, 0x0000FF));
    // The file and the list hold different dates on purpose: opening may take 6 January into the
    // colour table, but must neither add it to the list nor drop the two entries being edited.
    state.holidays.Add(25, 12, 0x00FF00);   // an unsaved edit of the holiday configurator
    state.holidays.Add(1, 5, 0xFF0000);
    Open();
    EXPECT_EQ(state.holidayColours.At(6, 1), 0x0000FF);
    EXPECT_EQ(state.holidayColours.At(25, 12), 0);
    ASSERT_EQ(state.holidays.Count(), 2);
    EXPECT_EQ(state.holidays[0], (HolidayRecord{25, 12, 0x00FF00, 0}));
    EXPECT_EQ(state.holidays[1], (HolidayRecord{1, 5, 0xFF0000, 0}));
}

TEST_F(MonthConfiguratorTest, FrameAndTransparencyEnableTheColourControls)
{
    struct Case {
        bool framed, transparent;
        bool fillChooser, borderChooser, transparentBox;
    };
    // The border chooser and the transparency box depend on the frame alone. The fill chooser
    // needs a frame and a fill that is not transparent.
    const Case cases[] = {
        {false, false, false, false, false},
        {false, true, false, false, false},
        {true, false, true, true, true},
        {true, true, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "framed " << c.framed << " transparent " << c.transparent);
        state.monthOptions.framed = c.framed;
        state.monthOptions.transparentFill = c.transparent;
        Open();
        EXPECT_EQ(Control<QPushButton>(D::kFillChoose)->isEnabled(), c.fillChooser);
        EXPECT_EQ(Control<QPushButton>(D::kBorderChoose)->isEnabled(), c.borderChooser);
        EXPECT_EQ(Control<QCheckBox>(D::kTransparent)->isEnabled(), c.transparentBox);
        delete m_dialog.data();
    }
}

TEST_F(MonthConfiguratorTest, TogglingTheFrameAppliesTheRuleAtOnce)
{
    state.monthOptions.framed = true;
    state.monthOptions.transparentFill = true;
    Open();
    QTest::mouseClick(Control<QCheckBox>(D::kFramed), Qt::LeftButton);
    EXPECT_FALSE(state.monthOptions.framed);
    EXPECT_FALSE(Control<QPushButton>(D::kBorderChoose)->isEnabled());
    EXPECT_FALSE(Control<QCheckBox>(D::kTransparent)->isEnabled());
    QTest::mouseClick(Control<QCheckBox>(D::kFramed), Qt::LeftButton);
    EXPECT_TRUE(Control<QPushButton>(D::kBorderChoose)->isEnabled());
    // Transparency was kept while the frame was off, so bringing the frame back does not enable
    // the fill chooser; that takes the click on the transparency box.
    EXPECT_FALSE(Control<QPushButton>(D::kFillChoose)->isEnabled());
    QTest::mouseClick(Control<QCheckBox>(D::kTransparent), Qt::LeftButton);
    EXPECT_FALSE(state.monthOptions.transparentFill);
    EXPECT_TRUE(Control<QPushButton>(D::kFillChoose)->isEnabled());
}

TEST_F(MonthConfiguratorTest, SwatchesTakeTheSelectedColourWhenClicked)
{
    Open();
    // Changed after opening, so the dialog must read the selected colour at the moment of the
    // click and not keep an earlier copy.
    selectedColour = 0x00AA55;
    QTest::mouseClick(Control<DialogGraphic>(D::kFillSwatch), Qt::LeftButton);
    EXPECT_EQ(state.monthOptions.fillColour, 0x00AA55);
    EXPECT_EQ(Control<DialogGraphic>(D::kFillSwatch)->Picture().GetPixel(3, 3), 0x00AA55);
    selectedColour = 0x3300CC;
    QTest::mouseClick(Control<DialogGraphic>(D::kBorderSwatch), Qt::LeftButton);
    EXPECT_EQ(state.monthOptions.borderColour, 0x3300CC);
    EXPECT_EQ(state.monthOptions.fillColour, 0x00AA55);
}

TEST_F(MonthConfiguratorTest, ChoosersStartGreyShareTheCustomColoursAndIgnoreCancel)
{
    // Without a frame both chooser buttons would be disabled and the clicks would do nothing.
    state.monthOptions.framed = true;
    custom[3] = 0x445566;
    Open();
    // One queued colour for two clicks: the border takes it, and the fill chooser then finds none
    // and counts as cancelled.
    chooser.colours = {0x112233};
    QTest::mouseClick(Control<QPushButton>(D::kBorderChoose), Qt::LeftButton);
    EXPECT_EQ(state.monthOptions.borderColour, 0x112233);
    QTest::mouseClick(Control<QPushButton>(D::kFillChoose), Qt::LeftButton);   // cancelled: nothing queued
    EXPECT_EQ(state.monthOptions.fillColour, kWhite);
    ASSERT_EQ(chooser.initials.size(), 2u);
    EXPECT_EQ(chooser.initials[0], 0x808080);
    EXPECT_EQ(chooser.seenCustom[3], 0x445566);
}

TEST_F(MonthConfiguratorTest, YearBoxReadsItsNumberAndHoldsFiveDigits)
{
    Open();
    QLineEdit* year = Control<QLineEdit>(D::kYear);
    year->clear();
    // An empty box reports year 0 instead of keeping the last number.
    EXPECT_EQ(state.monthOptions.year, 0);
    // Seven digits are typed but the box stops at five, so the year is 12345.
    QTest::keyClicks(year, QStringLiteral("1234567"));
    EXPECT_EQ(year->text(), QStringLiteral("12345"));
    EXPECT_EQ(state.monthOptions.year, 12345);
    year->clear();
    // The letter is dropped and the digits join up, giving 20; reading up to the letter would have
    // given 2.
    QTest::keyClicks(year, QStringLiteral("2a0"));
    EXPECT_EQ(state.monthOptions.year, 20);
}

TEST_F(MonthConfiguratorTest, MonthFollowsTheSelectionAndSurvivesTypedText)
{
    Open();
    QComboBox* month = Control<QComboBox>(D::kMonth);
    // Entries count from 0, so index 1 is month 2.
    month->setCurrentIndex(1);
    EXPECT_EQ(state.monthOptions.month, 2);
    month->lineEdit()->clear();
    // Text that matches no entry must not disturb the month chosen before.
    QTest::keyClicks(month->lineEdit(), QStringLiteral("zz"));
    EXPECT_EQ(state.monthOptions.month, 2);
    QTest::mouseClick(Control<QRadioButton>(D::kCentre), Qt::LeftButton);
    EXPECT_EQ(state.monthOptions.nameAlignment, NameAlignment::Centre);
    QTest::mouseClick(Control<QRadioButton>(D::kLeft), Qt::LeftButton);
    EXPECT_EQ(state.monthOptions.nameAlignment, NameAlignment::Left);
}

TEST_F(MonthConfiguratorTest, EveryWayOutSetsTheResultAndClearsTheGuard)
{
    enum class Way { Accept, Enter, Cancel, Escape, Close };
    struct Case {
        const char* name;
        Way way;
        bool accepted;
    };
    const Case cases[] = {{"Aceptar", Way::Accept, true},
                          {"Enter on a check box", Way::Enter, true},
                          {"Cancelar", Way::Cancel, false},
                          {"Escape", Way::Escape, false},
                          {"window manager", Way::Close, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state.monthDialogOpen = true;
        // Starts as the opposite of the expected result, so the check passes only if the dialog
        // really writes it.
        state.monthDialogAccepted = !c.accepted;
        MonthConfigurator& dialog = Open();
        dialog.Open();
        QSignalSpy finished(&dialog, &ProgramDialog::Finished);
        // Turns the frame on, a change that can be looked for after the dialog has ended.
        QTest::mouseClick(Control<QCheckBox>(D::kFramed), Qt::LeftButton);
        switch (c.way) {
        case Way::Accept: QTest::mouseClick(Control<QPushButton>(D::kAccept), Qt::LeftButton); break;
        // Enter must accept the dialog even when the key goes to a check box and not to the accept
        // button.
        case Way::Enter: QTest::keyClick(Control<QCheckBox>(D::kFramed), Qt::Key_Return); break;
        case Way::Cancel: QTest::mouseClick(Control<QPushButton>(D::kCancel), Qt::LeftButton); break;
        case Way::Escape: QTest::keyClick(&dialog, Qt::Key_Escape); break;
        case Way::Close: dialog.close(); break;
        }
        ASSERT_EQ(finished.count(), 1);
        // The first argument of the first signal carries the result.
        EXPECT_EQ(finished.front().front().toBool(), c.accepted);
        EXPECT_EQ(state.monthDialogAccepted, c.accepted);
        EXPECT_FALSE(state.monthDialogOpen);
        EXPECT_TRUE(state.monthOptions.framed) << "options stay changed";
        // The click above toggles, so the next round needs the frame off again to end with it on.
        state.monthOptions.framed = false;
        delete m_dialog.data();
    }
}

} // namespace
} // namespace cartelio::ui
