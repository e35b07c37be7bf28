/*
 * Checks the arrow dialog: its layout, its size rules, its colours and the preview picture it
 * draws. Open() hands over `shown` and collects the Changed reports in `reported`, so a test can
 * compare what went in with what came out. Most controls report as soon as they change, but a
 * typed length waits for the acceptance. Finished then tells accepting from cancelling, and
 * Accepted() reads it from the spy. Preview checks sample single pixels, so they depend on the
 * arrow's start at (150, 150).
 */
#include "dialogs/ui/ArrowsDialog.h"
#include "platform/ui/DialogGraphic.h"
#include "support/ControlLayout.h"
#include "support/Fakes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace cartelio::ui {
namespace {

using cartelio::testing::FakePrompts;

// Expected once for each pair of boxes, length or head, that is filled in both units.
const QString kMixed = QStringLiteral("No puedes rellenar tamaño en pixel y milimetros a la vez ...");
// Expected when neither length box holds a value; the head box that comes filled does not make up
// for it.
const QString kMissing = QStringLiteral("Rellena Tamaño en pixeles o milimetros ...\r\nGracias !!");

// Unlike a fixture that feeds reports back into its input, this one keeps `shown` as the test set
// it.
class ArrowsDialogTest : public ::testing::Test {
protected:
    void Open()
    {
        // Starts equal to the input, so a field the dialog never reports keeps its opening value
        // and can still be compared.
        reported = shown;
        dialog = new ArrowsDialog(shown, prompts.colours, shared, prompts.messages, selected);
        QObject::connect(dialog, &ArrowsDialog::Changed, [this](const ArrowSettings& values) { reported = values; });
        // Connected before the dialog opens and new each time, so its count belongs to this dialog
        // alone.
        finished = std::make_unique<QSignalSpy>(dialog.data(), &ArrowsDialog::Finished);
        dialog->Open();
    }
    // 1 after the dialog finished through "Aceptar", 0 otherwise.
    int Accepted() const { return finished->count() == 1 && finished->at(0).at(0).toBool() ? 1 : 0; }
    void TearDown() override { delete dialog.data(); }

    template <class T>
    T* Control(int id) { return FindControl<T>(dialog, id); }
    void Click(int id) { QTest::mouseClick(Control<QWidget>(id), Qt::LeftButton); }
    // Coordinates are those of the 300 by 300 preview, not of the dialog.
    Colour PreviewPixel(int x, int y) { return Control<DialogGraphic>(ArrowsDialog::kPreview)->Picture().GetPixel(x, y); }
    // Returning all texts in order lets one comparison check their number, their order and their
    // wording.
    std::vector<QString> Messages() const
    {
        std::vector<QString> texts;
        // The loop variable hides the fixture's `shown`; here it is one recorded message.
        for (const auto& shown : prompts.messages.shown)
            texts.push_back(shown.text);
        return texts;
    }

    ArrowSettings shown;      // what the dialog is opened with
    ArrowSettings reported;   // the values it last reported
    FakePrompts prompts;
    CustomColours shared{};
    // Read by the dialog at the time of a swatch click, so tests may change it after Open().
    Colour selected = RgbColour(10, 20, 30);
    QPointer<ArrowsDialog> dialog;
    std::unique_ptr<QSignalSpy> finished;
};

// Named constants mark the controls, and plain numbers the captions around them.
TEST_F(ArrowsDialogTest, ControlsStandWhereTheTableSays)
{
    Open();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Insertar flechas"));
    EXPECT_EQ(dialog->size(), QSize(613, 426));
    cartelio::testing::ExpectControlsAt(dialog, {
        {8001, {22, 19, 98, 24}, QStringLiteral("Largo flecha")},
        {ArrowsDialog::kLengthPixels, {136, 16, 56, 23}, std::nullopt},
        {8003, {200, 19, 96, 16}, QStringLiteral("en pixeles")},
        {ArrowsDialog::kLengthMm, {136, 48, 56, 23}, std::nullopt},
        {8005, {22, 51, 98, 24}, QStringLiteral("Largo flecha")},
        {8006, {200, 51, 96, 16}, QStringLiteral("en milimetros")},
        {8007, {16, 82, 120, 24}, QStringLiteral("Tamaño Cabeza")},
        {ArrowsDialog::kHeadPixels, {136, 80, 56, 23}, std::nullopt},
        {8009, {195, 83, 120, 16}, QStringLiteral("en pixeles")},
        {8010, {195, 117, 120, 16}, QStringLiteral("en milimetros")},
        {8011, {16, 116, 120, 24}, QStringLiteral("Tamaño Cabeza")},
        {ArrowsDialog::kHeadMm, {136, 114, 56, 23}, std::nullopt},
        {8013, {33, 149, 95, 14}, QStringLiteral("Color Flecha")},
        {ArrowsDialog::kChooseColour, {136, 144, 56, 24}, QStringLiteral("...")},
        {ArrowsDialog::kSwatch, {200, 144, 88, 24}, std::nullopt},
        {8016, {16, 176, 144, 24}, QStringLiteral("Grosor linea flecha")},
        {ArrowsDialog::kPenWidthList, {16, 200, 192, 24}, std::nullopt},
        {ArrowsDialog::kClosedHead, {16, 232, 288, 24}, QStringLiteral("Cabeza cerrada en forma de triangulo")},
        {ArrowsDialog::kHeadsList, {16, 285, 192, 24}, std::nullopt},
        {8020, {16, 261, 144, 24}, QStringLiteral("Numero de cabezas")},
        {ArrowsDialog::kPreview, {304, 8, 300, 300}, std::nullopt},
        {ArrowsDialog::kCancel, {8, 390, 64, 24}, QStringLiteral("Cancelar")},
        {ArrowsDialog::kAccept, {541, 390, 64, 24}, QStringLiteral("Aceptar")},
        {ArrowsDialog::kNote, {88, 396, 424, 16}, QStringLiteral("El largo flecha no es el exacto en la renderizacion, lo demas si ...")},
        {ArrowsDialog::kDirectionList, {16, 338, 192, 24}, std::nullopt},
        {8026, {16, 316, 192, 24}, QStringLiteral("Grados de inclinacion")},
    });
}

// The captions are bold while the boxes keep the default dialog font, so a bold font set on the
// whole dialog would have to be undone for the boxes.
TEST_F(ArrowsDialogTest, SizeBoxesKeepTheDefaultFontTheCaptionsAreBold)
{
    Open();
    for (const int id : {ArrowsDialog::kLengthPixels, ArrowsDialog::kLengthMm, ArrowsDialog::kHeadPixels, ArrowsDialog::kHeadMm}) {
        const QFont font = Control<QLineEdit>(id)->font();
        EXPECT_FALSE(font.bold()) << id;
        EXPECT_EQ(font, ui::DefaultDialogFont()) << id;
    }
    EXPECT_TRUE(Control<QLabel>(8001)->font().bold());
}

TEST_F(ArrowsDialogTest, EnterInASizeBoxAccepts)
{
    Open();
    // A length in pixels is enough: the head box opens with 10 in it, and both values are then in
    // the same unit.
    Control<QLineEdit>(ArrowsDialog::kLengthPixels)->setText(QStringLiteral("200"));
    QTest::keyClick(Control<QLineEdit>(ArrowsDialog::kLengthPixels), Qt::Key_Return);
    ASSERT_EQ(finished->count(), 1);
    EXPECT_EQ(Accepted(), 1);
    EXPECT_EQ(reported.length, 200);
}

TEST_F(ArrowsDialogTest, OpensWithTheCurrentSettingsAndPreviewsAnUpwardArrow)
{
    Open();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Insertar flechas"));
    EXPECT_EQ(dialog->size(), QSize(613, 426));
    EXPECT_EQ(Control<QLineEdit>(ArrowsDialog::kHeadPixels)->text(), QStringLiteral("10"));
    // The length boxes open empty even though the settings hold a length of 100, so the user has
    // to enter one before accepting.
    for (int id : {ArrowsDialog::kLengthPixels, ArrowsDialog::kLengthMm, ArrowsDialog::kHeadMm})
        EXPECT_TRUE(Control<QLineEdit>(id)->text().isEmpty()) << id;
    EXPECT_EQ(Control<QComboBox>(ArrowsDialog::kPenWidthList)->currentText(), QStringLiteral("01 - Grosor lineas flecha"));
    EXPECT_EQ(Control<QComboBox>(ArrowsDialog::kPenWidthList)->count(), 30);
    EXPECT_EQ(Control<QComboBox>(ArrowsDialog::kHeadsList)->currentText(), QStringLiteral("1 - Cabeza en la flecha"));
    EXPECT_EQ(Control<QComboBox>(ArrowsDialog::kDirectionList)->currentText(), QString::fromUtf8("1 - 0º   Inclinacion Flecha"));
    EXPECT_FALSE(Control<QCheckBox>(ArrowsDialog::kClosedHead)->isChecked());
    EXPECT_EQ(Control<DialogGraphic>(ArrowsDialog::kSwatch)->Picture().GetPixel(4, 4), kBlack);
    // The shaft runs 100 up from (150, 150) to its tip at (150, 50). A head of 10 ends 10 below
    // the tip and 10 to each side, at (140, 60) and (160, 60).
    for (const QPoint p : {QPoint(150, 150), QPoint(150, 100), QPoint(150, 50), QPoint(140, 60), QPoint(160, 60)})
        EXPECT_EQ(PreviewPixel(p.x(), p.y()), kBlack) << p.x() << ", " << p.y();
    // One pixel above the tip, so the arrow is not longer than 100.
    EXPECT_EQ(PreviewPixel(150, 49), kWhite);
}

TEST_F(ArrowsDialogTest, PreviewFollowsTheControlsButNotTheTypedLength)
{
    Open();
    // setText emits textChanged but not textEdited, so the dialog has to listen to the former;
    // likewise setCurrentIndex emits currentIndexChanged but not activated.
    Control<QLineEdit>(ArrowsDialog::kLengthPixels)->setText(QStringLiteral("20"));
    Control<QComboBox>(ArrowsDialog::kDirectionList)->setCurrentIndex(2);   // right
    Control<QComboBox>(ArrowsDialog::kHeadsList)->setCurrentIndex(2);   // two heads
    Control<QComboBox>(ArrowsDialog::kPenWidthList)->setCurrentIndex(2);   // 3 pixels
    Click(ArrowsDialog::kClosedHead);
    // Direction and pen width count from one, so index 2 gives 3, while the number of heads equals
    // its index.
    EXPECT_EQ(reported.direction, 3);
    EXPECT_EQ(reported.heads, 2);
    EXPECT_EQ(reported.penWidth, 3);
    EXPECT_EQ(reported.closedHead, 1);
    // The 20 typed above is not reported yet.
    EXPECT_EQ(reported.length, 100);
    EXPECT_EQ(PreviewPixel(250, 150), kBlack);   // still 100 long
    EXPECT_EQ(PreviewPixel(245, 150), kBlack);
    // The second head has its tip at the start, (150, 150). Six pixels in, its sides are 6 from
    // the shaft, so a point 4 above the shaft lies inside the head.
    EXPECT_EQ(PreviewPixel(156, 146), kBlack);   // the closed start head
    Control<QLineEdit>(ArrowsDialog::kHeadPixels)->setText(QStringLiteral("25"));
    EXPECT_EQ(reported.headSize, 25);
    // The tip is at (250, 150), so a head of 25 reaches back to (225, 125) and passes through this
    // point. The earlier head of 10 ended at x = 240.
    EXPECT_EQ(PreviewPixel(226, 126), kBlack);
    Control<QLineEdit>(ArrowsDialog::kHeadMm)->setText(QStringLiteral("3"));
    // Both head boxes are filled now, and the millimetres win over the 25 pixels: 3 mm comes to 11
    // pixels.
    EXPECT_EQ(reported.headSize, 11);
}

// One row of the size rules: the texts of the four boxes, the messages they should cause, whether
// the dialog closes, and the length and head size last reported.
struct SizeCase {
    const char* name;
    const char* lengthPixels;
    const char* lengthMm;
    const char* headPixels;
    const char* headMm;
    // 0 to 2, one for the length pair and one for the head pair.
    int mixedMessages;
    bool missing;
    bool closes;
    int length;
    int headSize;
};

TEST_F(ArrowsDialogTest, AcceptFollowsTheSizeRules)
{
    // The conversions fit 96 pixels to the inch: 20 mm is 75.6, rounded to 76, and 3 mm is 11.3,
    // rounded to 11. Refused rows report their values too, with millimetres winning. A number too
    // large for 16 bits counts as an empty box: 99999 beside 200 pixels causes no message, and the
    // dialog closes with 200.
    const SizeCase cases[] = {
        {"only the pre-filled head", "", "", "10", "", 0, true, false, 100, 10},
        {"pixel length", "200", "", "10", "", 0, false, true, 200, 10},
        {"millimetres with the head box emptied", "", "20", "", "3", 0, false, true, 76, 11},
        {"millimetres with the head box filled", "", "20", "10", "3", 1, false, false, 76, 11},
        {"all four", "200", "20", "10", "3", 2, false, false, 76, 11},
        {"pixels and a millimetre length too large for 16 bits", "200", "99999", "10", "", 0, false, true, 200, 10},
        {"millimetres and a pixel head too large for 16 bits", "", "20", "70000", "3", 0, false, true, 76, 11},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        shown = ArrowSettings{};
        prompts.messages.shown.clear();
        Open();
        // All four boxes are written in every row, since an empty string is what clears the 10 in
        // the head box.
        Control<QLineEdit>(ArrowsDialog::kLengthPixels)->setText(QString::fromUtf8(c.lengthPixels));
        Control<QLineEdit>(ArrowsDialog::kLengthMm)->setText(QString::fromUtf8(c.lengthMm));
        Control<QLineEdit>(ArrowsDialog::kHeadPixels)->setText(QString::fromUtf8(c.headPixels));
        Control<QLineEdit>(ArrowsDialog::kHeadMm)->setText(QString::fromUtf8(c.headMm));
        Click(ArrowsDialog::kAccept);

        // Repeats the message as often as the row says; 0 gives an empty list.
        std::vector<QString> expected(static_cast<std::size_t>(c.mixedMessages), kMixed);
        if (c.missing)
            expected.push_back(kMissing);
        EXPECT_EQ(Messages(), expected);
        EXPECT_EQ(finished->count(), c.closes ? 1 : 0);
        EXPECT_EQ(Accepted(), c.closes ? 1 : 0);
        // Also read after an acceptance, so closing hides the dialog and must not destroy it at
        // once.
        EXPECT_EQ(dialog->isVisible(), !c.closes);
        EXPECT_EQ(reported.length, c.length);
        EXPECT_EQ(reported.headSize, c.headSize);
        delete dialog.data();
    }
}

TEST_F(ArrowsDialogTest, ColourStaysChangedAfterCancel)
{
    prompts.colours.colours = {RgbColour(0, 150, 0)};
    shared[5] = RgbColour(7, 7, 7);
    Open();
    Click(ArrowsDialog::kChooseColour);
    // The chooser is offered this fixed colour and not the arrow's current black.
    EXPECT_EQ(prompts.colours.initials, std::vector<Colour>{0x808080});
    EXPECT_EQ(prompts.colours.seenCustom[5], RgbColour(7, 7, 7));   // the shared slots
    // The swatch and the preview are both redrawn with the new colour while the dialog is still
    // open.
    EXPECT_EQ(Control<DialogGraphic>(ArrowsDialog::kSwatch)->Picture().GetPixel(4, 4), RgbColour(0, 150, 0));
    EXPECT_EQ(PreviewPixel(150, 100), RgbColour(0, 150, 0));
    Click(ArrowsDialog::kCancel);
    EXPECT_EQ(finished->count(), 1);
    EXPECT_EQ(Accepted(), 0);
    EXPECT_FALSE(dialog->isVisible());
    // Cancelling closes the dialog but does not take back a colour already reported.
    EXPECT_EQ(reported.colour, RgbColour(0, 150, 0));
}

TEST_F(ArrowsDialogTest, SwatchTakesTheSelectedColourAndEscapeCancels)
{
    Open();
    // Changed after Open(), so the click must pick up the present value and not one copied at
    // construction.
    selected = RgbColour(200, 0, 200);
    Click(ArrowsDialog::kSwatch);
    EXPECT_EQ(reported.colour, RgbColour(200, 0, 200));
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_EQ(finished->count(), 1);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(Accepted(), 0);
}

} // namespace
} // namespace cartelio::ui
