/*
 * Drives the image size dialog, where a check box chooses between the true size and a width and
 * height typed by the user. The check box writes to SettingsState at once, Accept stores the two
 * sizes and may refuse them, and Cancel puts back the values found on opening. Tests set the
 * state, call Open(), operate the controls, and then read the state, the collected messages and
 * the Finished spy. State and messages last for the whole test, so a second Open() shows what the
 * first dialog stored.
 */
#include "settings/ui/ImageSizeDialog.h"

#include "support/Fakes.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace cartelio::ui {
namespace {

const QString kSizeMessage = QStringLiteral("Tienes que poner un tamaño de imagen en esta opcion ...");

class ImageSizeDialogTest : public ::testing::Test {
protected:
    void TearDown() override { delete dialog.data(); }

    // May be called repeatedly in one test. The earlier dialog is deleted first, the open flag is
    // set again because ending clears it, and a new spy restarts the count at 0.
    ImageSizeDialog& Open()
    {
        delete dialog.data();
        state.imageSizeDialogOpen = true;
        dialog = new ImageSizeDialog(state, messages);
        dialog->Open();
        finished = std::make_unique<QSignalSpy>(dialog.data(), &ProgramDialog::Finished);
        return *dialog;
    }
    // These helpers search at each call instead of keeping pointers, so after a second Open() they
    // find the controls of the new dialog.
    QCheckBox* TrueSize() { return FindControl<QCheckBox>(dialog, ImageSizeDialog::kIdTrueSize); }
    QLineEdit* Width() { return FindControl<QLineEdit>(dialog, ImageSizeDialog::kIdWidth); }
    QLineEdit* Height() { return FindControl<QLineEdit>(dialog, ImageSizeDialog::kIdHeight); }
    void Click(int id) { QTest::mouseClick(FindControl<QWidget>(dialog, id), Qt::LeftButton); }
    static void Type(QLineEdit* box, const QString& text)
    {
        box->clear();
        QTest::keyClicks(box, text);
    }

    SettingsState state;
    testing::FakeMessagePrompt messages;
    QPointer<ImageSizeDialog> dialog;
    std::unique_ptr<QSignalSpy> finished;
};

// A fresh state means true size, so both boxes are disabled, and they are empty rather than
// showing "0".
TEST_F(ImageSizeDialogTest, FirstOpeningIsTheTrueSizeWithTheBoxesOff)
{
    ImageSizeDialog& shown = Open();
    EXPECT_EQ(shown.windowTitle(), QStringLiteral("Tamaño Imagenes"));
    EXPECT_EQ(shown.size(), QSize(335, 190));
    EXPECT_TRUE(TrueSize()->isChecked());
    EXPECT_EQ(TrueSize()->text(), QStringLiteral("Quiero la imagen en su tamaño verdadero "));
    EXPECT_FALSE(Width()->isEnabled());
    EXPECT_FALSE(Height()->isEnabled());
    EXPECT_TRUE(Width()->text().isEmpty());
    EXPECT_TRUE(Height()->text().isEmpty());
    auto* note = FindControl<QLabel>(dialog, ImageSizeDialog::kIdNote);
    ASSERT_NE(note, nullptr);
    // Only this part of the note is fixed by the test, including the two spaces before the number.
    EXPECT_TRUE(note->text().contains(QStringLiteral("superior a  794x1122.")));
    EXPECT_EQ(note->palette().color(QPalette::Window), QColor(255, 255, 0));
    EXPECT_EQ(note->palette().color(QPalette::WindowText), QColor(0, 0, 0));
}

// The state changes on the click itself, before any Accept, and the boxes are enabled or disabled
// along with it.
TEST_F(ImageSizeDialogTest, TheCheckBoxSwitchesTheBoxes)
{
    Open();
    Click(ImageSizeDialog::kIdTrueSize);
    EXPECT_EQ(state.imageSize.trueSize, 0);
    EXPECT_TRUE(Width()->isEnabled());
    EXPECT_TRUE(Height()->isEnabled());
    Click(ImageSizeDialog::kIdTrueSize);
    EXPECT_EQ(state.imageSize.trueSize, 1);
    EXPECT_FALSE(Width()->isEnabled());
}

// The texts in the boxes and what Accept makes of them. The stored sizes are those left in the
// state, for refused cases too.
struct AcceptCase {
    const char* name;
    bool trueSize;
    QString width;
    QString height;
    bool accepted;
    int storedWidth;
    int storedHeight;
};

void PrintTo(const AcceptCase& c, std::ostream* os) { *os << c.name; }

class ImageSizeAcceptTest : public ImageSizeDialogTest, public ::testing::WithParamInterface<AcceptCase> {};

TEST_P(ImageSizeAcceptTest, AcceptFollowsTheRules)
{
    const AcceptCase& c = GetParam();
    Open();
    // The default state opens with the box checked, so one click reaches the unchecked case.
    if (!c.trueSize)
        Click(ImageSizeDialog::kIdTrueSize);
    // setText fills a box even while it is disabled, as the true size cases need; typed keys would
    // be ignored there.
    Width()->setText(c.width);
    Height()->setText(c.height);
    Click(ImageSizeDialog::kIdAccept);
    EXPECT_EQ(state.imageSize.imageWidth, c.storedWidth);
    EXPECT_EQ(state.imageSize.imageHeight, c.storedHeight);
    EXPECT_EQ(state.imageSize.trueSize, c.trueSize ? 1 : 0);
    if (c.accepted) {
        EXPECT_TRUE(messages.shown.empty());
        ASSERT_EQ(finished->count(), 1);
        EXPECT_TRUE(finished->at(0).at(0).toBool());
        EXPECT_FALSE(state.imageSizeDialogOpen);
    } else {
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text, kSizeMessage);
        EXPECT_EQ(messages.shown[0].title, QStringLiteral("Programador"));
        EXPECT_EQ(messages.shown[0].buttons, MessageButtons::Ok);
        EXPECT_EQ(finished->count(), 0);
        EXPECT_TRUE(state.imageSizeDialogOpen);
        EXPECT_TRUE(dialog->isVisible());
    }
}

// Both sides must be at least 1, and an empty box counts as 0. The largest value is 32767.
// Anything beyond it is stored as -32768 and refused: 40000 gives -32768, not the -25536 that
// wrapping to 16 bits would give. With true size checked the boxes are ignored, so even 600 and
// 400 are accepted and stored as 0 and 0.
INSTANTIATE_TEST_SUITE_P(
    Sizes, ImageSizeAcceptTest,
    ::testing::Values(AcceptCase{"Fixed", false, "600", "400", true, 600, 400},
                      AcceptCase{"Largest", false, "32767", "1", true, 32767, 1},
                      AcceptCase{"EmptyHeight", false, "600", "", false, 600, 0},
                      AcceptCase{"EmptyWidth", false, "", "400", false, 0, 400},
                      AcceptCase{"ZeroWidth", false, "0", "400", false, 0, 400},
                      AcceptCase{"WidthBeyond16Bits", false, "40000", "400", false, -32768, 400},
                      AcceptCase{"HeightBeyond16Bits", false, "600", "32768", false, 600, -32768},
                      AcceptCase{"TrueSizeClears", true, "600", "400", true, 0, 0},
                      AcceptCase{"TrueSizeIgnoresEmpty", true, "", "", true, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The second dialog is built from the same state, so the stored 600 x 400 must come back with the
// box unchecked and the size boxes enabled.
TEST_F(ImageSizeDialogTest, AnAcceptedSizeIsShownAtTheNextOpening)
{
    Open();
    Click(ImageSizeDialog::kIdTrueSize);
    Type(Width(), QStringLiteral("600"));
    Type(Height(), QStringLiteral("400"));
    Click(ImageSizeDialog::kIdAccept);
    ASSERT_EQ(finished->count(), 1);

    Open();
    EXPECT_FALSE(TrueSize()->isChecked());
    EXPECT_TRUE(Width()->isEnabled());
    EXPECT_EQ(Width()->text(), QStringLiteral("600"));
    EXPECT_EQ(Height()->text(), QStringLiteral("400"));
}

TEST_F(ImageSizeDialogTest, EnterInASizeBoxAccepts)
{
    Open();
    Click(ImageSizeDialog::kIdTrueSize);
    Type(Width(), QStringLiteral("600"));
    Type(Height(), QStringLiteral("400"));
    QTest::keyClick(Height(), Qt::Key_Return);
    ASSERT_EQ(finished->count(), 1);
    EXPECT_TRUE(finished->at(0).at(0).toBool());
}

TEST_F(ImageSizeDialogTest, CheckingAgainClearsTheStoredSize)
{
    // The order is trueSize, width, height: a fixed size of 600 x 400. Checking true size and
    // accepting sets both sides to 0, and the next opening shows 0 as empty boxes.
    state.imageSize = {0, 600, 400};
    Open();
    Click(ImageSizeDialog::kIdTrueSize);
    Click(ImageSizeDialog::kIdAccept);
    EXPECT_EQ(state.imageSize.trueSize, 1);
    EXPECT_EQ(state.imageSize.imageWidth, 0);
    EXPECT_EQ(state.imageSize.imageHeight, 0);
    Open();
    EXPECT_TRUE(Width()->text().isEmpty());
    EXPECT_FALSE(Width()->isEnabled());
}

// A size is shown only when both sides are set. Here trueSize is 0, so the boxes are enabled, but
// the 600 is left out because the height is 0.
TEST_F(ImageSizeDialogTest, ASizeWithOneSideZeroIsNotShown)
{
    state.imageSize = {0, 600, 0};
    Open();
    EXPECT_TRUE(Width()->isEnabled());
    EXPECT_TRUE(Width()->text().isEmpty());
    EXPECT_TRUE(Height()->text().isEmpty());
}

// The refused Accept has already written 600 into the state, and the later click changes trueSize
// as well. Cancel must therefore restore the values from opening, 0, 300 and 200, not those from
// before the last click.
TEST_F(ImageSizeDialogTest, CancelRestoresTheOpeningValuesAfterARefusal)
{
    state.imageSize = {0, 300, 200};
    Open();
    Type(Width(), QStringLiteral("600"));
    Height()->clear();
    Click(ImageSizeDialog::kIdAccept);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(state.imageSize.imageWidth, 600);
    Click(ImageSizeDialog::kIdTrueSize);
    Click(ImageSizeDialog::kIdCancel);
    EXPECT_EQ(state.imageSize.trueSize, 0);
    EXPECT_EQ(state.imageSize.imageWidth, 300);
    EXPECT_EQ(state.imageSize.imageHeight, 200);
    EXPECT_FALSE(state.imageSizeDialogOpen);
    ASSERT_EQ(finished->count(), 1);
    // The argument of Finished tells the outcomes apart: false for Cancel, true for Accept.
    EXPECT_FALSE(finished->at(0).at(0).toBool());
}

TEST_F(ImageSizeDialogTest, EscapeAndTheWindowCloseCancel)
{
    // Each round starts with trueSize at 1, because the cancel in the round before undid its
    // click. The spy is new each time, so the count is 1 in both; the streamed flag shows which
    // way out failed.
    for (const bool escape : {true, false}) {
        Open();
        Click(ImageSizeDialog::kIdTrueSize);
        if (escape)
            QTest::keyClick(dialog, Qt::Key_Escape);
        else
            dialog->close();
        EXPECT_EQ(state.imageSize.trueSize, 1) << escape;
        EXPECT_FALSE(state.imageSizeDialogOpen) << escape;
        EXPECT_EQ(finished->count(), 1) << escape;
        EXPECT_TRUE(messages.shown.empty());
    }
}

} // namespace
} // namespace cartelio::ui
