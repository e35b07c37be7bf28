/*
 * Drives the settings dialog with simulated mouse and keyboard input and checks what it does to
 * the shared SettingsState. A test prepares the state, calls Open(), operates controls by their
 * numeric ids, then reads the state, the fake message prompt and the spy on Finished. Sound and
 * file format are stored as soon as they are clicked, while the start point is stored and checked
 * when the user leaves. A refused point shows a message and keeps the dialog open; an accepted one
 * emits Finished and clears configDialogOpen.
 */
#include "settings/ui/ConfigDialog.h"

#include "support/Fakes.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace cartelio::ui {
namespace {

// Compared as a whole, so the \r\n break and the spaces around it count. The limits it names are
// the largest accepted values in the Corner case below.
const QString kAreaMessage = QStringLiteral("El area permitida es de 790 x 1100 pixeles \r\n"
                                            "Escriba posicion inicial objetos dentro del area ...");

class ConfigDialogTest : public ::testing::Test {
protected:
    // Sets the flag as it stands while a dialog is open, so that a test can see the dialog clear
    // it on ending.
    void SetUp() override { state.configDialogOpen = true; }
    // The QPointer turns null if the dialog has already deleted itself, and deleting null does
    // nothing. Otherwise the dialog goes here, before the state and prompt it was constructed
    // with.
    void TearDown() override { delete dialog.data(); }

    // Call it once per test: a second call would replace the pointer through which TearDown
    // deletes the first dialog. The spy is attached after opening, so it counts only what is
    // emitted from then on.
    ConfigDialog& Open()
    {
        dialog = new ConfigDialog(state, messages);
        dialog->Open();
        finished = std::make_unique<QSignalSpy>(dialog.data(), &ProgramDialog::Finished);
        return *dialog;
    }
    // A missing control is reported with its id, which tells the failures apart in loops over
    // several ids.
    template <class T>
    T* Control(int id)
    {
        T* control = FindControl<T>(dialog, id);
        EXPECT_NE(control, nullptr) << id;
        return control;
    }
    // Sends real key events rather than using setText, so the box can reject characters as it
    // would for a user.
    void Type(int id, const QString& text)
    {
        QLineEdit* box = Control<QLineEdit>(id);
        box->clear();
        QTest::keyClicks(box, text);
    }
    void ClickExit() { QTest::mouseClick(Control<QPushButton>(ConfigDialog::kIdExit), Qt::LeftButton); }

    SettingsState state;
    testing::FakeMessagePrompt messages;
    QPointer<ConfigDialog> dialog;
    std::unique_ptr<QSignalSpy> finished;
};

TEST_F(ConfigDialogTest, OpensAtItsPlaceShowingTheSettings)
{
    state.app.startX = 250;
    state.app.startY = 7;
    ConfigDialog& shown = Open();
    EXPECT_EQ(shown.windowTitle(), QStringLiteral("Configuracion"));
    EXPECT_EQ(shown.size(), QSize(545, 492));
    EXPECT_EQ(shown.pos(), QPoint(105, 114));
    EXPECT_EQ(Control<QLineEdit>(2003)->text(), QStringLiteral("250"));
    EXPECT_EQ(Control<QLineEdit>(2004)->text(), QStringLiteral("7"));
    // Box 2006 stands for sound being off, so checked matches the non-zero soundOff of a fresh
    // SettingsState. The fresh format is the second option, 2009.
    EXPECT_TRUE(Control<QCheckBox>(2006)->isChecked());
    for (int id = 2008; id <= 2012; ++id)
        EXPECT_EQ(Control<QRadioButton>(id)->isChecked(), id == 2009) << id;
    EXPECT_EQ(Control<QRadioButton>(2008)->text(), QStringLiteral("PNG"));
    EXPECT_EQ(Control<QRadioButton>(2011)->text(), QStringLiteral("TIF"));
}

// An unknown stored format, 7, leaves all five options unchecked instead of falling back to a
// default.
TEST_F(ConfigDialogTest, AFormatOutsideTheOptionsChecksNone)
{
    state.app.saveFormat = 7;
    state.app.soundOff = 0;
    Open();
    for (int id = 2008; id <= 2012; ++id)
        EXPECT_FALSE(Control<QRadioButton>(id)->isChecked()) << id;
    EXPECT_FALSE(Control<QCheckBox>(2006)->isChecked());
}

TEST_F(ConfigDialogTest, SoundAndFormatTakeEffectWhenClicked)
{
    Open();
    QTest::mouseClick(Control<QCheckBox>(2006), Qt::LeftButton);
    EXPECT_EQ(state.app.soundOff, 0);
    QTest::mouseClick(Control<QRadioButton>(2008), Qt::LeftButton);
    EXPECT_EQ(state.app.saveFormat, kFormatPng);
    QTest::mouseClick(Control<QRadioButton>(2012), Qt::LeftButton);
    EXPECT_EQ(state.app.saveFormat, kFormatBmp);
    // Keyboard focus needs an active window. The Up key then moves the choice from 2012 to 2011,
    // showing that a format picked by keyboard is stored just like a clicked one.
    QApplication::setActiveWindow(dialog);
    Control<QRadioButton>(2012)->setFocus();
    QTest::keyClick(Control<QRadioButton>(2012), Qt::Key_Up);
    EXPECT_EQ(state.app.saveFormat, kFormatTiff);
    QTest::mouseClick(Control<QCheckBox>(2006), Qt::LeftButton);
    EXPECT_EQ(state.app.soundOff, 1);
    EXPECT_EQ(finished->count(), 0);
}

// One pair of typed texts with its outcome. The stored values are what the state holds after the
// exit attempt, whether or not it was accepted.
struct LimitCase {
    const char* name;
    QString x;
    QString y;
    bool accepted;
    int storedX;
    int storedY;
};

// Makes googletest print the case name instead of a dump of the struct's bytes.
void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

class ConfigDialogLimitTest : public ConfigDialogTest, public ::testing::WithParamInterface<LimitCase> {};

// A refusal does not undo the storing: "791" and "100" leave startX at 791 although the dialog
// stays open and Finished is not emitted.
TEST_P(ConfigDialogLimitTest, ExitChecksTheStartPoint)
{
    const LimitCase& c = GetParam();
    Open();
    Type(2003, c.x);
    Type(2004, c.y);
    ClickExit();
    EXPECT_EQ(state.app.startX, c.storedX);
    EXPECT_EQ(state.app.startY, c.storedY);
    if (c.accepted) {
        EXPECT_TRUE(messages.shown.empty());
        ASSERT_EQ(finished->count(), 1);
        EXPECT_TRUE(finished->at(0).at(0).toBool());
        EXPECT_FALSE(state.configDialogOpen);
        EXPECT_FALSE(dialog->isVisible());
    } else {
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text, kAreaMessage);
        EXPECT_EQ(messages.shown[0].title, QStringLiteral("Programador"));
        EXPECT_EQ(messages.shown[0].buttons, MessageButtons::Ok);
        EXPECT_EQ(finished->count(), 0);
        EXPECT_TRUE(state.configDialogOpen);
        EXPECT_TRUE(dialog->isVisible());
    }
}

// Both ends are inclusive: 1 to 790 across and 1 to 1100 down. An empty box counts as 0 and is
// refused like a typed 0. A number too large for an int is held at 2147483647 rather than
// wrapping, so it is refused as too big.
INSTANTIATE_TEST_SUITE_P(
    Points, ConfigDialogLimitTest,
    ::testing::Values(LimitCase{"Corner", "790", "1100", true, 790, 1100}, LimitCase{"Origin", "1", "1", true, 1, 1},
                      LimitCase{"XTooBig", "791", "100", false, 791, 100},
                      LimitCase{"YTooBig", "100", "1101", false, 100, 1101},
                      LimitCase{"XEmpty", "", "100", false, 0, 100}, LimitCase{"YEmpty", "100", "", false, 100, 0},
                      LimitCase{"XZero", "0", "5", false, 0, 5},
                      LimitCase{"Enormous", "99999999999", "5", false, 2147483647, 5}),
    [](const auto& info) { return std::string(info.param.name); });

// The minus sign, letter and point are dropped as they are typed, leaving "125", so a negative
// number cannot be entered by keyboard.
TEST_F(ConfigDialogTest, TheBoxesTakeDigitsOnly)
{
    Open();
    Type(2003, QStringLiteral("-1a2.5"));
    EXPECT_EQ(Control<QLineEdit>(2003)->text(), QStringLiteral("125"));
}

// A refusal is not final: 800 is over the limit of 790, and correcting it to 80 ends the dialog
// with a single Finished.
TEST_F(ConfigDialogTest, AFixedPointLetsTheDialogEnd)
{
    Open();
    Type(2003, QStringLiteral("800"));
    ClickExit();
    ASSERT_EQ(messages.shown.size(), 1u);
    Type(2003, QStringLiteral("80"));
    ClickExit();
    EXPECT_EQ(finished->count(), 1);
    EXPECT_EQ(state.app.startX, 80);
}

TEST_F(ConfigDialogTest, EnterInAStartBoxPressesSalir)
{
    Open();
    Type(2003, QStringLiteral("800"));
    QTest::keyClick(Control<QLineEdit>(2003), Qt::Key_Return);
    ASSERT_EQ(messages.shown.size(), 1u);   // the refusal, as from "Salir"
    EXPECT_EQ(finished->count(), 0);
    Type(2003, QStringLiteral("80"));
    QTest::keyClick(Control<QLineEdit>(2003), Qt::Key_Return);
    EXPECT_EQ(finished->count(), 1);
    EXPECT_EQ(state.app.startX, 80);
}

// Neither way out skips the check. With y at 2000, each attempt adds its own message, hence two,
// and the dialog stays visible.
TEST_F(ConfigDialogTest, EscapeAndTheWindowCloseActAsExit)
{
    Open();
    Type(2004, QStringLiteral("2000"));
    QTest::keyClick(dialog, Qt::Key_Escape);
    dialog->close();
    EXPECT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(finished->count(), 0);
    EXPECT_TRUE(dialog->isVisible());

    Type(2004, QStringLiteral("20"));
    dialog->close();
    EXPECT_EQ(finished->count(), 1);
    EXPECT_EQ(state.app.startY, 20);
    EXPECT_FALSE(state.configDialogOpen);
    // The dialog has ended but its object still exists, so the key reaches it; a second Finished
    // must not follow.
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_EQ(finished->count(), 1);
}

TEST_F(ConfigDialogTest, IsDeletedAfterItEnds)
{
    Open();
    ClickExit();
    // Objects given to deleteLater normally wait for the event loop, so the test delivers the
    // deferred deletions itself.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
}

} // namespace
} // namespace cartelio::ui
