/*
 * Checks the speech bubble dialog: its layout, the ten glyph options, the size buttons, the
 * shadow, the colours and the preview. Open() passes in `shown` and gathers the Changed reports in
 * `reported`; a test that needs a later opening to see them copies one into the other. Preview
 * checks rely on a few fixed points: one inside the default bubble, one just beyond its edge where
 * the shadow appears, and one in the empty corner.
 */
#include "dialogs/BubbleSettings.h"
#include "dialogs/ui/BubbleDialog.h"
#include "platform/ui/DialogGraphic.h"
#include "support/ControlLayout.h"
#include "support/Fakes.h"

#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace cartelio::ui {
namespace {

using cartelio::testing::FakePrompts;

// The colour a bubble has in untouched settings.
constexpr Colour kLightYellow = RgbColour(250, 250, 156);

// Builds no message prompt into the dialog, which takes only the settings, the chooser, the colour
// slots and the selected colour.
class BubbleDialogTest : public ::testing::Test {
protected:
    void Open()
    {
        // A copy of the input, so values the dialog never reports still compare as they were at
        // opening.
        reported = shown;
        dialog = new BubbleDialog(shown, prompts.colours, custom, selected);
        QObject::connect(dialog, &BubbleDialog::Changed, [this](const BubbleSettings& values) { reported = values; });
        finished = std::make_unique<QSignalSpy>(dialog.data(), &BubbleDialog::Finished);
        dialog->Open();
    }
    // 1 after the dialog finished through "Aceptar", 0 otherwise.
    int Accepted() const { return finished->count() == 1 && finished->at(0).at(0).toBool() ? 1 : 0; }
    void TearDown() override { delete dialog.data(); }

    template <class T>
    T* Control(int id) { return FindControl<T>(dialog, id); }
    void Click(int id) { QTest::mouseClick(Control<QWidget>(id), Qt::LeftButton); }
    // Hands out a reference to the dialog's own picture, which changes with the next redraw. Tests
    // that compare pictures over time copy the image first.
    const Surface& Preview() { return Control<DialogGraphic>(BubbleDialog::kPreview)->Picture(); }
    Colour SwatchPixel() { return Control<DialogGraphic>(BubbleDialog::kSwatch)->Picture().GetPixel(4, 4); }
    QString SizeShown() { return Control<QLabel>(BubbleDialog::kSizeLabel)->text(); }

    BubbleSettings shown;      // what the dialog is opened with
    BubbleSettings reported;   // the values it last reported
    CustomColours custom{};    // the dialog's own slots
    FakePrompts prompts;
    Colour selected = RgbColour(10, 20, 30);
    QPointer<BubbleDialog> dialog;
    std::unique_ptr<QSignalSpy> finished;
};

// The ten options go from 10019 to 10109 in steps of 10. Each begins where the one above ends, and
// heights of 48 and 49 together fill the column from y = 8 to 496.
TEST_F(BubbleDialogTest, ControlsStandWhereTheTableSays)
{
    Open();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Bocaditos"));
    EXPECT_EQ(dialog->size(), QSize(700, 698));
    cartelio::testing::ExpectControlsAt(dialog, {
        {10019, {8, 8, 74, 49}, std::nullopt},
        {10029, {8, 57, 74, 49}, std::nullopt},
        {10039, {8, 106, 74, 48}, std::nullopt},
        {10049, {8, 154, 74, 49}, std::nullopt},
        {10059, {8, 203, 74, 49}, std::nullopt},
        {10069, {8, 252, 74, 49}, std::nullopt},
        {10079, {8, 301, 74, 48}, std::nullopt},
        {10089, {8, 349, 74, 49}, std::nullopt},
        {10099, {8, 398, 74, 49}, std::nullopt},
        {10109, {8, 447, 74, 49}, std::nullopt},
        {BubbleDialog::kPreview, {90, 7, 600, 600}, std::nullopt},
        {BubbleDialog::kColourLabel, {0, 496, 88, 24}, QStringLiteral("Color")},
        {BubbleDialog::kChooseColour, {8, 527, 72, 32}, QStringLiteral("...")},
        {BubbleDialog::kSwatch, {8, 575, 72, 32}, std::nullopt},
        {BubbleDialog::kCancel, {8, 616, 72, 24}, QStringLiteral("Cancelar")},
        {BubbleDialog::kAccept, {620, 616, 72, 24}, QStringLiteral("Aceptar")},
        {BubbleDialog::kSmaller, {296, 616, 40, 24}, std::nullopt},
        {BubbleDialog::kLarger, {376, 616, 40, 24}, std::nullopt},
        {BubbleDialog::kSizeLabel, {336, 619, 40, 24}, std::nullopt},
        {BubbleDialog::kShadow, {90, 616, 120, 24}, QStringLiteral("Poner sombra")},
    });
    // The options show their glyphs as pictures; the size buttons show arrows.
    for (int id = 10019; id <= 10109; id += 10)
        EXPECT_FALSE(Control<QRadioButton>(id)->icon().isNull()) << id;
    EXPECT_EQ(Control<QPushButton>(BubbleDialog::kSmaller)->text(), QStringLiteral("\u2190"));
    EXPECT_EQ(Control<QPushButton>(BubbleDialog::kLarger)->text(), QStringLiteral("\u2192"));
}

// The points used here return in the shadow and colour tests, where they are expected to change or
// to stay.
TEST_F(BubbleDialogTest, FirstOpeningShowsTheDefaults)
{
    Open();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Bocaditos"));
    EXPECT_TRUE(Control<QRadioButton>(10019)->isChecked());
    EXPECT_EQ(SizeShown(), QStringLiteral("100"));
    EXPECT_EQ(SwatchPixel(), kLightYellow);
    EXPECT_FALSE(Control<QCheckBox>(BubbleDialog::kShadow)->isChecked());
    EXPECT_EQ(Preview().Size(), QSize(600, 600));
    EXPECT_EQ(Preview().GetPixel(70, 60), kLightYellow);   // the "(" bubble from (4, 4)
    EXPECT_EQ(Preview().GetPixel(2, 2), kWhite);
    EXPECT_EQ(Preview().GetPixel(133, 61), kWhite);        // no shadow rim
    for (int i = 0; i < 10; ++i)
        EXPECT_FALSE(Control<QRadioButton>(BubbleDialog::OptionId(i))->icon().isNull()) << i;
}

TEST_F(BubbleDialogTest, OpeningChecksTheCurrentGlyph)
{
    // Set before Open(), which passes the settings on. The caret is the sixth glyph, so its option
    // is 10019 + 5 * 10 = 10069.
    shown.glyph = "^";
    Open();
    EXPECT_TRUE(Control<QRadioButton>(10069)->isChecked());
    EXPECT_FALSE(Control<QRadioButton>(10019)->isChecked());
    Click(BubbleDialog::kAccept);
    EXPECT_EQ(reported.glyph, "^");
    EXPECT_EQ(Accepted(), 1);
    // The dialog is only hidden by the acceptance, so it can still be asked.
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(BubbleDialogTest, EnterOnAGlyphOptionAccepts)
{
    Open();
    Click(10069);
    // Return goes to the option itself, not to the "Aceptar" button; it must accept with the glyph
    // just clicked.
    QTest::keyClick(Control<QRadioButton>(10069), Qt::Key_Return);
    ASSERT_EQ(finished->count(), 1);
    EXPECT_EQ(reported.glyph, "^");
    EXPECT_EQ(Accepted(), 1);
}

TEST_F(BubbleDialogTest, EachOptionChoosesItsGlyphAndRedrawsThePreview)
{
    // In the order of the options: OptionId(i) chooses codes[i].
    const char codes[] = {'(', ')', '*', '[', ']', '^', '_', '{', '}', 'Y'};
    Open();
    std::vector<QImage> previews;
    // Counts down because option 0 is already checked at opening. This way each click lands on an
    // unchecked option and makes a real change.
    for (int i = 9; i >= 0; --i) {
        Click(BubbleDialog::OptionId(i));
        EXPECT_EQ(reported.glyph, std::string(1, codes[i]));
        // A deep copy, so the picture is kept as it looks now when the next click redraws the
        // preview.
        previews.push_back(Preview().Image().copy());
    }
    // Compares each of the 45 pairs once, so no two glyphs may give the same preview.
    for (std::size_t a = 0; a < previews.size(); ++a)
        for (std::size_t b = a + 1; b < previews.size(); ++b)
            EXPECT_NE(previews[a], previews[b]) << a << " " << b;
}

// The limits are themselves valid sizes. Steps beyond them are ignored and do not wrap: from 7,
// three presses give 6 and stay there, and from 449 three give 450.
TEST_F(BubbleDialogTest, SizeButtonsStopAtSixAndFourHundredFifty)
{
    struct Case {
        std::int16_t start;
        int button;
        int presses;
        std::int16_t end;
    };
    const Case cases[] = {{100, BubbleDialog::kSmaller, 1, 99}, {7, BubbleDialog::kSmaller, 3, 6}, {6, BubbleDialog::kSmaller, 1, 6},
                          {100, BubbleDialog::kLarger, 2, 102}, {449, BubbleDialog::kLarger, 3, 450}, {450, BubbleDialog::kLarger, 1, 450}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.start << " button " << c.button);
        shown.glyphSize = c.start;
        Open();
        // Each click is a press and a release and must count as a single step.
        for (int i = 0; i < c.presses; ++i)
            Click(c.button);
        EXPECT_EQ(reported.glyphSize, c.end);
        // The label has to agree with the reported size, at the limits too.
        EXPECT_EQ(SizeShown(), QString::number(c.end));
        delete dialog.data();
    }
}

// Held, a size button steps at once, then repeats until it is let go (the timing is
// HeldRepeat's).
TEST_F(BubbleDialogTest, SizeButtonsRepeatWhileHeld)
{
    shown.glyphSize = 200;
    Open();
    QWidget* larger = Control<QWidget>(BubbleDialog::kLarger);
    QTest::mousePress(larger, Qt::LeftButton);
    // The step comes with the press, before the button is let go.
    EXPECT_EQ(reported.glyphSize, 201);
    // Waits up to 3 seconds for two more steps. It asks for at least 203, since the exact number
    // depends on the timer.
    EXPECT_TRUE(QTest::qWaitFor([&] { return reported.glyphSize >= 203; }, 3000));
    QTest::mouseRelease(larger, Qt::LeftButton);
    // Taken after the release, because the number of repeats is not known beforehand.
    const std::int16_t released = reported.glyphSize;
    EXPECT_EQ(SizeShown(), QString::number(released));
    QTest::qWait(150);
    // A repeat that had not stopped would have had 150 ms to change the size.
    EXPECT_EQ(reported.glyphSize, released);
    // The smaller one steps on its press too.
    QTest::mousePress(Control<QWidget>(BubbleDialog::kSmaller), Qt::LeftButton);
    EXPECT_EQ(reported.glyphSize, released - 1);
    QTest::mouseRelease(Control<QWidget>(BubbleDialog::kSmaller), Qt::LeftButton);
    // The release adds no step of its own.
    EXPECT_EQ(reported.glyphSize, released - 1);
}

// The sampled point at (133, 61) lies outside the bubble but within the larger shadow, so it turns
// black and then white again. The point inside stays yellow, so the shadow must not cover the
// bubble.
TEST_F(BubbleDialogTest, ShadowAddsABlackRimFivePointsLarger)
{
    Open();
    Click(BubbleDialog::kShadow);
    EXPECT_EQ(reported.shadow, 1);
    EXPECT_EQ(Preview().GetPixel(133, 61), kBlack);
    EXPECT_EQ(Preview().GetPixel(70, 60), kLightYellow);
    Click(BubbleDialog::kShadow);
    EXPECT_EQ(reported.shadow, 0);
    EXPECT_EQ(Preview().GetPixel(133, 61), kWhite);
}

TEST_F(BubbleDialogTest, CancellingTheChooserChangesNothing)
{
    Open();
    // Copied before the click, as a reference would follow any redraw and always compare equal.
    const QImage before = Preview().Image().copy();
    Click(BubbleDialog::kChooseColour);
    // Proves that the chooser did open; with no colour queued it counts as cancelled. Without this
    // check a click that missed the button would pass as well.
    EXPECT_EQ(prompts.colours.initials, std::vector<Colour>{0x808080});
    EXPECT_EQ(reported.bubbleColour, kLightYellow);
    EXPECT_EQ(SwatchPixel(), kLightYellow);
    EXPECT_EQ(Preview().Image(), before);
}

TEST_F(BubbleDialogTest, ChangedColourOutlivesCancelAndUsesTheDialogsOwnSlots)
{
    // A marked slot shows that the chooser receives this dialog's array.
    custom[2] = RgbColour(3, 3, 3);
    prompts.colours.colours = {RgbColour(0, 0, 250)};
    Open();
    Click(BubbleDialog::kChooseColour);
    EXPECT_EQ(prompts.colours.seenCustom[2], RgbColour(3, 3, 3));
    EXPECT_EQ(Preview().GetPixel(70, 60), RgbColour(0, 0, 250));
    Click(BubbleDialog::kCancel);
    EXPECT_EQ(finished->count(), 1);
    EXPECT_EQ(Accepted(), 0);
    EXPECT_FALSE(dialog->isVisible());
    // The colour was reported when it was chosen, so the cancel does not undo it.
    EXPECT_EQ(reported.bubbleColour, RgbColour(0, 0, 250));
    delete dialog.data();

    shown = reported;   // as the insertion's settings record keeps it
    Open();
    EXPECT_EQ(SwatchPixel(), RgbColour(0, 0, 250));
    selected = RgbColour(0, 99, 0);
    // Takes the selected colour as it is now, after the change made since Open().
    Click(BubbleDialog::kSwatch);
    EXPECT_EQ(reported.bubbleColour, RgbColour(0, 99, 0));
    dialog->close();
    EXPECT_FALSE(dialog->isVisible());
    // Closing the window must not count as an acceptance. Accepted() is 0 for a Finished with
    // false and also when there was none.
    EXPECT_EQ(Accepted(), 0);
}

} // namespace
} // namespace cartelio::ui
