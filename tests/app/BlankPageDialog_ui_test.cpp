/*
 * Drives BlankPageDialog through simulated mouse and key events and checks what it shows, what it
 * hands to its accept callback and how it finishes. Each test calls Open from the shared fixture,
 * acts on controls found by id, and then looks at three records: accepted for the choices handed
 * over, finished for the Finished signals and messages for the prompts. The callback's answer is
 * set through acceptAnswer, which lets a test play a command that refuses. Fakes take the place of
 * the colour chooser and the message prompt, so no test waits for a person.
 */
#include "app/BlankPageDialog.h"

#include "platform/ui/DialogGraphic.h"
#include "support/ControlLayout.h"
#include "support/Fakes.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

namespace cartelio::ui {
namespace {

using D = BlankPageDialog;

const QString kOutOfLimits = QString::fromUtf8("Tamaño de pagina fuera de limites ...");

// Owns what the dialog is given, so these members have to outlive it; TearDown deletes the dialog
// before they are destroyed.
class BlankPageDialogTest : public ::testing::Test {
protected:
    // The QPointer turns null if the dialog has already been deleted, and deleting null does
    // nothing, so this holds however the test ended.
    void TearDown() override { delete dialog.data(); }

    BlankPageDialog& Open(const BlankPageChoice& initial = {})
    {
        // The choice is recorded before the answer is given, so accepted also counts choices that
        // are then refused. acceptAnswer is read at each call, not when the dialog is built.
        dialog = new BlankPageDialog(initial, selected, chooser, custom, messages, [this](const BlankPageChoice& c) {
            accepted.push_back(c);
            return acceptAnswer;
        });
        dialog->Open();
        // The spy is attached once the dialog is open, so it counts only what the test's own
        // actions cause.
        finished = std::make_unique<QSignalSpy>(dialog.data(), &ProgramDialog::Finished);
        return *dialog;
    }
    template <class T>
    T* Control(int id)
    {
        return FindControl<T>(dialog, id);
    }
    void Click(int id) { QTest::mouseClick(Control<QWidget>(id), Qt::LeftButton); }
    // Clears the box and then sends one key event per character, as a user would type. An empty
    // text just leaves the box cleared, which the "Empty" case below relies on.
    void Type(int id, const QString& text)
    {
        Control<QLineEdit>(id)->clear();
        QTest::keyClicks(Control<QLineEdit>(id), text);
    }
    // One pixel of the swatch's picture stands for its whole colour.
    QRgb Swatch() { return Control<DialogGraphic>(D::kSwatch)->Picture().Image().pixel(5, 5); }

    Colour selected = RgbColour(0, 128, 255);
    testing::FakeColourChooser chooser;
    CustomColours custom{};
    testing::FakeMessagePrompt messages;
    std::vector<BlankPageChoice> accepted;
    bool acceptAnswer = true;
    QPointer<BlankPageDialog> dialog;
    std::unique_ptr<QSignalSpy> finished;
};

TEST_F(BlankPageDialogTest, OpensOnAnA4PortraitAt300WhiteWithTheBoxesOff)
{
    BlankPageDialog& shown = Open();
    EXPECT_EQ(shown.windowTitle(), QStringLiteral("Pagina en blanco"));
    testing::ExpectControlsAt(&shown, {
        {D::kSizeLabel, {16, 16, 112, 24}, QString::fromUtf8("Tamaño")},
        {D::kWidthLabel, {16, 52, 80, 24}, QStringLiteral("Ancho mm")},
        {D::kHeightLabel, {184, 52, 72, 24}, QStringLiteral("Alto mm")},
        {D::kOrientationLabel, {16, 88, 112, 24}, QStringLiteral("Orientacion")},
        {D::kPortrait, {136, 88, 88, 24}, QStringLiteral("Vertical")},
        {D::kLandscape, {228, 88, 100, 24}, QStringLiteral("Horizontal")},
        {D::kResolutionLabel, {16, 124, 112, 24}, QStringLiteral("Resolucion")},
        {D::kColourLabel, {16, 160, 112, 24}, QStringLiteral("Color de fondo")},
        {D::kCancel, {8, 212, 80, 24}, QStringLiteral("Cancelar")},
        {D::kAccept, {256, 212, 80, 24}, QStringLiteral("Aceptar")},
    });
    // The order matters as well as the texts: other tests pick entries by index, 4 for
    // "Personalizado" and 2 for "600 ppp".
    QStringList sizes;
    for (int i = 0; i < Control<QComboBox>(D::kSizeList)->count(); ++i)
        sizes << Control<QComboBox>(D::kSizeList)->itemText(i);
    EXPECT_EQ(sizes, (QStringList{"A5", "A4", "A3", "Carta", "Personalizado"}));
    QStringList resolutions;
    for (int i = 0; i < Control<QComboBox>(D::kResolutionList)->count(); ++i)
        resolutions << Control<QComboBox>(D::kResolutionList)->itemText(i);
    EXPECT_EQ(resolutions, (QStringList{"150 ppp", "300 ppp", "600 ppp"}));
    EXPECT_EQ(Control<QComboBox>(D::kSizeList)->currentText(), QStringLiteral("A4"));
    EXPECT_EQ(Control<QComboBox>(D::kResolutionList)->currentText(), QStringLiteral("300 ppp"));
    EXPECT_TRUE(Control<QRadioButton>(D::kPortrait)->isChecked());
    EXPECT_FALSE(Control<QLineEdit>(D::kWidthBox)->isEnabled());
    EXPECT_FALSE(Control<QLineEdit>(D::kHeightBox)->isEnabled());
    EXPECT_EQ(Swatch(), qRgb(255, 255, 255));
    EXPECT_TRUE(Control<QLabel>(D::kSizeLabel)->font().bold());
    EXPECT_EQ(Control<QLineEdit>(D::kWidthBox)->accessibleName(), QStringLiteral("Ancho mm"));
    EXPECT_EQ(Control<QWidget>(D::kSwatch)->accessibleName(), QStringLiteral("Color de fondo"));
}

TEST_F(BlankPageDialogTest, CaptionsFitTheirControls)
{
    Open();
    for (int id : {D::kSizeLabel, D::kWidthLabel, D::kHeightLabel, D::kOrientationLabel, D::kResolutionLabel,
                   D::kColourLabel}) {
        auto* label = Control<QLabel>(id);
        // A label is measured by its text alone, while the buttons below go by sizeHint, which
        // also counts the frame or the radio mark. The id is printed to tell which control failed.
        EXPECT_LE(QFontMetrics(label->font()).horizontalAdvance(label->text()), label->width()) << id;
    }
    for (int id : {D::kPortrait, D::kLandscape, D::kCancel, D::kAccept}) {
        auto* button = Control<QWidget>(id);
        EXPECT_LE(button->sizeHint().width(), button->width()) << id;
    }
}

TEST_F(BlankPageDialogTest, PersonalizadoTakesTheBoxesInPlaceOfTheOrientation)
{
    Open();
    Control<QComboBox>(D::kSizeList)->setCurrentIndex(4);
    EXPECT_TRUE(Control<QLineEdit>(D::kWidthBox)->isEnabled());
    EXPECT_TRUE(Control<QLineEdit>(D::kHeightBox)->isEnabled());
    EXPECT_FALSE(Control<QRadioButton>(D::kPortrait)->isEnabled());
    EXPECT_FALSE(Control<QRadioButton>(D::kLandscape)->isEnabled());
    Type(D::kWidthBox, QStringLiteral("120"));
    Type(D::kHeightBox, QStringLiteral("80"));
    Control<QComboBox>(D::kResolutionList)->setCurrentIndex(2);
    Click(D::kAccept);
    ASSERT_EQ(accepted.size(), 1u);
    EXPECT_EQ(accepted[0].size, SheetSize::Custom);
    EXPECT_EQ(accepted[0].customWidthMm, 120);
    EXPECT_EQ(accepted[0].customHeightMm, 80);
    EXPECT_EQ(accepted[0].dotsPerInch, 600);
    // The spy is a list of argument lists, so this demands exactly one Finished, carrying true; a
    // second signal would fail it too.
    EXPECT_EQ(*finished, QList<QList<QVariant>>{{true}});
}

TEST_F(BlankPageDialogTest, ShowsTheChoiceItIsGivenAndEnterAcceptsIt)
{
    // Each field set here differs from what the dialog shows by default (A4, portrait, 300,
    // white), so one that was ignored would be noticed.
    BlankPageChoice initial;
    initial.size = SheetSize::Letter;
    initial.landscape = true;
    initial.dotsPerInch = 150;
    initial.background = RgbColour(255, 0, 0);
    Open(initial);
    EXPECT_EQ(Swatch(), qRgb(255, 0, 0));
    // The key goes to a list and not to the accept button, which shows that Enter accepts while
    // another control is being used.
    QTest::keyClick(Control<QComboBox>(D::kResolutionList), Qt::Key_Return);
    ASSERT_EQ(accepted.size(), 1u);
    EXPECT_EQ(accepted[0].size, SheetSize::Letter);
    EXPECT_TRUE(accepted[0].landscape);
    EXPECT_EQ(accepted[0].dotsPerInch, 150);
    EXPECT_EQ(accepted[0].background, RgbColour(255, 0, 0));
    EXPECT_EQ(finished->size(), 1);
}

// The name becomes part of the test's name, so it has to be unique and made of letters and digits.
// The sizes are typed as text, which allows an empty box.
struct RefusedCase {
    const char* name;
    const char* width;
    const char* height;
};

// Adding WithParamInterface reuses the fixture and its helpers for the parameterised test.
class RefusedSizeTest : public BlankPageDialogTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedSizeTest, AnOutOfLimitsSheetIsRefusedAndTheDialogStays)
{
    Open();
    Control<QComboBox>(D::kSizeList)->setCurrentIndex(4);
    Type(D::kWidthBox, QString::fromLatin1(GetParam().width));
    Type(D::kHeightBox, QString::fromLatin1(GetParam().height));
    Click(D::kAccept);
    // ASSERT and not EXPECT: without a message, reading shown[0] below would run past the end.
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, kOutOfLimits);
    EXPECT_EQ(messages.shown[0].title, QStringLiteral("Programador"));
    EXPECT_TRUE(accepted.empty());
    EXPECT_TRUE(finished->empty());
    EXPECT_TRUE(dialog->isVisible());
}

// One case for a missing width, one for a zero height and one for a sheet with too many dots: at
// the default 300 ppp, 5000 mm is 5000 / 25.4 * 300, about 59055 dots a side.
INSTANTIATE_TEST_SUITE_P(Sizes, RefusedSizeTest,
                         ::testing::Values(RefusedCase{"Empty", "", "100"}, RefusedCase{"ZeroHeight", "100", "0"},
                                           RefusedCase{"TooManyPixels", "5000", "5000"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The sheet itself is valid here; it is the callback that says no. The choice is therefore
// recorded once without a Finished signal, and cancelling afterwards finishes with false and hands
// over nothing more.
TEST_F(BlankPageDialogTest, StaysOpenWhenTheCommandRefusesTheChoice)
{
    acceptAnswer = false;
    Open();
    Click(D::kAccept);
    EXPECT_EQ(accepted.size(), 1u);
    EXPECT_TRUE(finished->empty());
    EXPECT_TRUE(dialog->isVisible());
    Click(D::kCancel);
    EXPECT_EQ(*finished, QList<QList<QVariant>>{{false}});
    EXPECT_EQ(accepted.size(), 1u);
}

TEST_F(BlankPageDialogTest, EscapeCancels)
{
    Open();
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_EQ(*finished, QList<QList<QVariant>>{{false}});
    EXPECT_TRUE(accepted.empty());
}

TEST_F(BlankPageDialogTest, TheSwatchTakesTheSelectedColourOrTheChoosersOnADoubleClick)
{
    Open();
    auto* swatch = Control<QWidget>(D::kSwatch);
    // A single click takes the selected colour, which differs from the white the swatch starts
    // with.
    QTest::mouseClick(swatch, Qt::LeftButton);
    EXPECT_EQ(Swatch(), qRgb(0, 128, 255));
    chooser.colours = {RgbColour(10, 20, 30)};
    // Set after the dialog was built, so the chooser can see it only if the dialog passes on the
    // fixture's slots and not a copy taken at the start.
    custom[2] = RgbColour(1, 2, 3);
    QTest::mouseClick(swatch, Qt::LeftButton);
    QTest::mousePress(swatch, Qt::LeftButton);
    QTest::mouseDClick(swatch, Qt::LeftButton);
    // The release that ends the double click must not put the selected colour back over the chosen
    // one.
    QTest::mouseRelease(swatch, Qt::LeftButton);
    EXPECT_EQ(Swatch(), qRgb(10, 20, 30));
    EXPECT_EQ(chooser.seenCustom[2], RgbColour(1, 2, 3));   // the shared custom slots
    // Accepting shows that the chosen colour reaches the choice and not just the swatch's picture.
    Click(D::kAccept);
    ASSERT_EQ(accepted.size(), 1u);
    EXPECT_EQ(accepted[0].background, RgbColour(10, 20, 30));
}

} // namespace
} // namespace cartelio::ui
