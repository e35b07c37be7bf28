/*
 * Runs the shapes dialog against fake colour and message prompts and checks its layout, its
 * preview and the settings it reports. Each Changed signal is copied into the fixture's state, so
 * most tests act on a control and then read state or a picture's pixels without accepting first.
 * Accepting is a separate step that applies the size rules, may show messages and ends in Finished
 * only when the sizes are usable. Tests that open more than one dialog delete each before opening
 * the next.
 */
#include "dialogs/ObjectDialogsState.h"
#include "dialogs/ui/ShapesDialog.h"
#include "platform/ui/DialogGraphic.h"
#include "support/ControlLayout.h"
#include "support/Fakes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace cartelio::ui {
namespace {

using cartelio::testing::FakePrompts;
using D = ShapesDialog;

// Compared as whole strings with the text the fake received, so the dots, spaces and \r\n must
// match exactly.
const QString kMixed = QStringLiteral("No puedes rellenar tamaño en pixel y milimetros a la vez ...");
const QString kMissing = QStringLiteral("Rellena Tamaño en pixeles o milimetros ...\r\nGracias !!");

// Holds what the dialog works on: the settings, the fake prompts and the selected colour. Tests
// prepare these before Open and may change them while the dialog is up.
class ShapesDialogTest : public ::testing::Test {
protected:
    // The dialog on `state`'s values, which follow what it reports, as the insertion's do.
    void Open()
    {
        dialog = new ShapesDialog(state.shape, state.shapeDialog, prompts.colours, prompts.messages, selected);
        const auto follow = [this](const ShapeSettings& shape, const ShapeDialogValues& values) {
            state.shape = shape;
            state.shapeDialog = values;
        };
        // The dialog may adjust its values while being built, before anyone can listen to Changed,
        // so they are copied once by hand. A missing fill colour replaced at opening reaches state
        // this way.
        follow(dialog->Chosen(), dialog->ChosenValues());
        QObject::connect(dialog.data(), &ShapesDialog::Changed, follow);
        // Each Open gets a new spy, so the counts start at zero for each dialog.
        finished = std::make_unique<QSignalSpy>(dialog.data(), &ShapesDialog::Finished);
        dialog->Open();
    }
    // True for exactly one Finished signal carrying true. The count is tested first, so at(0) is
    // not reached on an empty list.
    bool Accepted() const { return finished->count() == 1 && finished->at(0).at(0).toBool(); }
    void TearDown() override
    {
        // The QPointer is null if the test has already deleted the dialog, and deleting null does
        // nothing. This runs before the fixture's members go, which matters because the connected
        // lambda uses this.
        delete dialog.data();
    }

    template <class T>
    T* Control(int id) { return FindControl<T>(dialog, id); }
    // Looks the control up as a plain QWidget, so the same call serves buttons, check boxes, radio
    // buttons and colour swatches.
    void Click(int id) { QTest::mouseClick(Control<QWidget>(id), Qt::LeftButton); }
    Colour PreviewPixel(int x, int y) { return Control<DialogGraphic>(D::kPreview)->Picture().GetPixel(x, y); }
    // Reads one point near the corner of the 32 by 32 swatch, enough for an area of a single
    // colour.
    Colour SwatchPixel(int id) { return Control<DialogGraphic>(id)->Picture().GetPixel(4, 4); }
    std::vector<QString> Messages() const
    {
        std::vector<QString> texts;
        for (const auto& shown : prompts.messages.shown) {
            // The title is checked here for each message, so the callers compare just the texts,
            // in the order shown.
            EXPECT_EQ(shown.title, QStringLiteral("Programador"));
            texts.push_back(shown.text);
        }
        return texts;
    }

    ObjectDialogsState state;
    FakePrompts prompts;
    Colour selected = RgbColour(10, 20, 30);
    QPointer<ShapesDialog> dialog;
    std::unique_ptr<QSignalSpy> finished;
};

TEST_F(ShapesDialogTest, ControlsStandWhereTheTableSays)
{
    Open();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Insertar cuadrados y circulos"));
    EXPECT_EQ(dialog->size(), QSize(358, 616));
    // Edit boxes, lists and pictures have no caption to give and carry std::nullopt. The
    // millimetre group repeats the pixel group 81 pixels lower: frame 72 to 153, labels 93 to 174,
    // boxes 116 to 197. Moving one group means moving the other to keep them alike.
    cartelio::testing::ExpectControlsAt(dialog, {
        {D::kRectangle, {22, 16, 240, 25}, QStringLiteral("Insertar Cuadrado o Rectangulo")},
        {D::kEllipseOption, {22, 41, 240, 24}, QStringLiteral("Insertar Circulo o Elipse")},
        {D::kWidthLabel, {42, 93, 52, 17}, QStringLiteral("Ancho")},
        {D::kCross, {94, 88, 22, 25}, QStringLiteral("x")},
        {D::kHeightLabel, {114, 93, 54, 16}, QStringLiteral("Alto")},
        {D::kPixelWidth, {41, 116, 48, 24}, std::nullopt},
        {D::kPixelHeight, {108, 116, 48, 24}, std::nullopt},
        {D::kPixelsFrame, {24, 72, 152, 80}, QStringLiteral("Pixeles")},
        {D::kMmHeight, {108, 197, 48, 24}, std::nullopt},
        {D::kMmWidthLabel, {42, 174, 52, 17}, QStringLiteral("Ancho")},
        {D::kMmCross, {94, 169, 22, 25}, QStringLiteral("x")},
        {D::kMmHeightLabel, {114, 174, 54, 16}, QStringLiteral("Alto")},
        {D::kMmWidth, {41, 197, 48, 24}, std::nullopt},
        {D::kMmFrame, {24, 153, 152, 80}, QStringLiteral("Milimetros")},
        {D::kRoundedCheck, {24, 240, 328, 24}, QStringLiteral("Borde Cuadrado o Rectangulo Redondeado")},
        {D::kRoundingNote, {23, 264, 328, 24}, QStringLiteral("Valor Redondeo en porcentaje de 0 % a 100 %")},
        {D::kRoundingBox, {23, 288, 48, 24}, std::nullopt},
        {D::kBorderLabel, {24, 320, 104, 24}, QStringLiteral("Color borde")},
        {D::kBorderChoose, {136, 318, 48, 24}, QStringLiteral("...")},
        {D::kBorderSwatch, {192, 312, 32, 32}, std::nullopt},
        {D::kFillChoose, {136, 361, 48, 24}, QStringLiteral("...")},
        {D::kFillLabel, {24, 363, 104, 24}, QStringLiteral("Color interior")},
        {D::kFillSwatch, {192, 355, 32, 32}, std::nullopt},
        {D::kTransparentCheck, {26, 393, 206, 24}, QStringLiteral("Color Interior Transparente")},
        {D::kRoundingLabel, {72, 292, 152, 20}, QStringLiteral("Redondeo esquinas")},
        {D::kFillStyleLabel, {24, 424, 104, 16}, QStringLiteral("Estilo Relleno")},
        {D::kFillStyleList, {23, 442, 200, 24}, std::nullopt},
        {D::kPenStyleList, {23, 490, 200, 24}, std::nullopt},
        {D::kPenStyleLabel, {24, 472, 104, 16}, QStringLiteral("Estilo linea")},
        {D::kPenWidthList, {24, 540, 200, 24}, std::nullopt},
        {D::kPenWidthLabel, {25, 522, 104, 16}, QStringLiteral("Grosor linea")},
        {D::kPreview, {184, 80, 160, 152}, std::nullopt},
        {D::kCancel, {8, 584, 72, 24}, QStringLiteral("Cancelar")},
        {D::kAccept, {278, 584, 72, 24}, QStringLiteral("Aceptar")},
    });
}

TEST_F(ShapesDialogTest, TheFiveTextBoxesKeepTheDefaultFontTheCaptionsAreBold)
{
    Open();
    // The boxes are compared with the whole default font, not just its weight, so a change of
    // family or size fails too.
    for (const int id : {D::kPixelWidth, D::kPixelHeight, D::kMmHeight, D::kMmWidth, D::kRoundingBox}) {
        const QFont font = Control<QLineEdit>(id)->font();
        EXPECT_FALSE(font.bold()) << id;
        EXPECT_EQ(font, ui::DefaultDialogFont()) << id;
    }
    EXPECT_TRUE(Control<QLabel>(D::kWidthLabel)->font().bold());
}

TEST_F(ShapesDialogTest, EnterInASizeBoxAccepts)
{
    Open();
    Control<QLineEdit>(D::kPixelWidth)->setText(QStringLiteral("200"));
    Control<QLineEdit>(D::kPixelHeight)->setText(QStringLiteral("100"));
    // The key goes to the edit box rather than the dialog, to show that the box does not keep
    // Enter to itself.
    QTest::keyClick(Control<QLineEdit>(D::kPixelHeight), Qt::Key_Return);
    ASSERT_EQ(finished->count(), 1);
    EXPECT_TRUE(Accepted());
    EXPECT_EQ(state.shape.shapeWidth, 200);
}

TEST_F(ShapesDialogTest, OpensWithTheCurrentSettingsAndEmptySizeBoxes)
{
    Open();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Insertar cuadrados y circulos"));
    EXPECT_EQ(dialog->size(), QSize(358, 616));
    EXPECT_TRUE(Control<QRadioButton>(D::kRectangle)->isChecked());
    EXPECT_TRUE(Control<QCheckBox>(D::kRoundedCheck)->isEnabled());
    // The rounding box is usable only while the rounding check is ticked and a rectangle is
    // chosen; here the check is still off.
    EXPECT_FALSE(Control<QLineEdit>(D::kRoundingBox)->isEnabled());
    EXPECT_EQ(Control<QLineEdit>(D::kRoundingBox)->text(), QStringLiteral("0"));
    for (int id : {D::kPixelWidth, D::kPixelHeight, D::kMmHeight, D::kMmWidth})
        EXPECT_TRUE(Control<QLineEdit>(id)->text().isEmpty()) << id;
    EXPECT_EQ(Control<QComboBox>(D::kFillStyleList)->currentText(), QStringLiteral("0 - Solido"));
    EXPECT_EQ(Control<QComboBox>(D::kPenStyleList)->currentText(), QStringLiteral("0 - Solido"));
    EXPECT_EQ(Control<QComboBox>(D::kPenWidthList)->currentText(), QStringLiteral("01 - Grosor de linea"));
    EXPECT_EQ(Control<QComboBox>(D::kPenWidthList)->count(), 15);
    EXPECT_EQ(Control<QComboBox>(D::kFillStyleList)->count(), 7);
    EXPECT_EQ(SwatchPixel(D::kBorderSwatch), kBlack);
    EXPECT_EQ(SwatchPixel(D::kFillSwatch), RgbColour(0, 0, 255));
    // The preview square from (30, 30) to (120, 120).
    EXPECT_EQ(PreviewPixel(30, 30), kBlack);
    EXPECT_EQ(PreviewPixel(120, 120), kBlack);
    EXPECT_EQ(PreviewPixel(75, 75), RgbColour(0, 0, 255));
    // One pixel left of the square, so the border must not start before x = 30.
    EXPECT_EQ(PreviewPixel(29, 75), kWhite);
}

// One row of the size rules: the text typed into the four boxes, then the messages expected,
// whether the dialog closes, and the size left in state. That size is checked for refused input
// too.
struct SizeCase {
    const char* name;
    const char* pixelWidth;
    const char* pixelHeight;
    const char* mmWidth;
    const char* mmHeight;
    int mixedMessages;
    bool missing;
    bool closes;
    int width;
    int height;
};

TEST_F(ShapesDialogTest, AcceptFollowsTheSizeRules)
{
    // A box counts as filled when it holds a nonzero number that fits 16 bits, so "70000" acts
    // like an empty box. One full pair with the other pair empty closes the dialog; values on both
    // sides give the mixed message, and no full pair gives the missing one. Millimetres become
    // pixels as 50 / 25.4 * 96 = 188.98, rounded to 189, and 20 gives 76. With both pairs full the
    // message comes twice and the millimetre size is the one left in state.
    const SizeCase cases[] = {
        {"pixels", "200", "100", "", "", 0, false, true, 200, 100},
        {"millimetres", "", "", "50", "20", 0, false, true, 189, 76},
        {"both pairs", "200", "100", "50", "20", 2, false, false, 189, 76},
        {"pixel width alone", "200", "", "", "", 0, true, false, 0, 0},
        {"pixels and a millimetre height", "200", "100", "", "5", 1, false, false, 200, 100},
        {"millimetres and a pixel width", "10", "", "50", "20", 1, false, false, 189, 76},
        {"zeros", "0", "0", "0", "0", 0, true, false, 0, 0},
        {"too large for 16 bits", "70000", "100", "", "", 0, true, false, 0, 0},
        {"pixels and a millimetre width too large for 16 bits", "200", "100", "99999", "", 0, false, true, 200, 100},
        {"millimetres and a pixel height too large for 16 bits", "", "70000", "50", "20", 0, false, true, 189, 76},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this reset, a size or message from the previous row could make the next one pass
        // or fail by accident.
        state = ObjectDialogsState{};
        prompts.messages.shown.clear();
        Open();
        Control<QLineEdit>(D::kPixelWidth)->setText(QString::fromUtf8(c.pixelWidth));
        Control<QLineEdit>(D::kPixelHeight)->setText(QString::fromUtf8(c.pixelHeight));
        Control<QLineEdit>(D::kMmWidth)->setText(QString::fromUtf8(c.mmWidth));
        Control<QLineEdit>(D::kMmHeight)->setText(QString::fromUtf8(c.mmHeight));
        Click(D::kAccept);

        // Builds the exact list: as many mixed messages as the row asks for, then the missing one
        // if due. Rows with neither expect an empty list.
        std::vector<QString> expected(static_cast<std::size_t>(c.mixedMessages), kMixed);
        if (c.missing)
            expected.push_back(kMissing);
        EXPECT_EQ(Messages(), expected);
        EXPECT_EQ(finished->count(), c.closes ? 1 : 0);
        EXPECT_EQ(dialog->isVisible(), !c.closes);
        EXPECT_EQ(Accepted(), c.closes);
        // A refusal does not undo the size: pixels with a millimetre height keep the dialog open,
        // yet 200 by 100 is already in state.
        EXPECT_EQ(state.shape.shapeWidth, c.width);
        EXPECT_EQ(state.shape.shapeHeight, c.height);
        // The next Open overwrites the pointer, so this row's dialog has to go first.
        delete dialog.data();
    }
}

TEST_F(ShapesDialogTest, EllipseDisablesRoundingAndShowsAnEllipse)
{
    Open();
    Click(D::kRoundedCheck);
    EXPECT_EQ(state.shape.rounded, 1);
    EXPECT_TRUE(Control<QLineEdit>(D::kRoundingBox)->isEnabled());
    Control<QLineEdit>(D::kRoundingBox)->setText(QStringLiteral("250"));
    // The typed value reaches state at once, with no accept in between.
    EXPECT_EQ(state.shape.cornerRounding, 250);

    Click(D::kEllipseOption);
    EXPECT_EQ(state.shape.shapeType, kShapeEllipse);
    EXPECT_FALSE(Control<QCheckBox>(D::kRoundedCheck)->isEnabled());
    EXPECT_FALSE(Control<QLineEdit>(D::kRoundingBox)->isEnabled());
    // The ellipse fills the same square from 30 to 120: its corner at (32, 32) stays clear, while
    // the middle of the top edge, (75, 30), is on the border.
    EXPECT_EQ(PreviewPixel(32, 32), kWhite);
    EXPECT_EQ(PreviewPixel(75, 30), kBlack);

    Click(D::kRectangle);
    EXPECT_TRUE(Control<QCheckBox>(D::kRoundedCheck)->isEnabled());
    // The rounding check stayed ticked while it was disabled, so returning to the rectangle
    // enables its box again without another click.
    EXPECT_TRUE(Control<QLineEdit>(D::kRoundingBox)->isEnabled());
}

TEST_F(ShapesDialogTest, TransparentInteriorRemovesTheFillAndUntickingBringsItBack)
{
    // Queues one answer for the fake chooser, used by the click on the fill button.
    prompts.colours.colours = {RgbColour(0, 200, 0)};
    Open();
    Click(D::kFillChoose);
    EXPECT_EQ(state.shape.fillColour, RgbColour(0, 200, 0));
    // The chooser is opened on this grey, not on the fill colour in use.
    EXPECT_EQ(prompts.colours.initials, std::vector<Colour>{0x808080});

    Click(D::kTransparentCheck);
    EXPECT_EQ(state.shapeDialog.transparentInterior, 1);
    // Transparency is reported as the absence of a fill colour. The chosen green has to be
    // remembered apart from it, or unticking below could not bring it back.
    EXPECT_EQ(state.shape.fillColour, kNoColour);
    EXPECT_FALSE(Control<QPushButton>(D::kFillChoose)->isEnabled());
    EXPECT_EQ(PreviewPixel(75, 75), kWhite);

    Click(D::kTransparentCheck);
    EXPECT_EQ(state.shape.fillColour, RgbColour(0, 200, 0));
    EXPECT_TRUE(Control<QPushButton>(D::kFillChoose)->isEnabled());
    EXPECT_EQ(PreviewPixel(75, 75), RgbColour(0, 200, 0));
}

TEST_F(ShapesDialogTest, NoFillAtOpeningTakesTheSavedColourUnlessTransparent)
{
    state.shape.fillColour = kNoColour;   // left by the composition of a transparent shape
    state.shapeDialog.savedFillColour = RgbColour(200, 0, 0);
    // The interior is not marked transparent, so a missing fill is replaced by the saved colour as
    // the dialog opens, with no click needed.
    Open();
    EXPECT_EQ(SwatchPixel(D::kFillSwatch), RgbColour(200, 0, 0));
    EXPECT_EQ(state.shape.fillColour, RgbColour(200, 0, 0));
    delete dialog.data();

    // The reverse case: a real colour is present, but the transparent flag wins and the fill is
    // reported as missing.
    state.shape.fillColour = RgbColour(0, 0, 99);
    state.shapeDialog.transparentInterior = 1;
    Open();
    EXPECT_EQ(state.shape.fillColour, kNoColour);
    EXPECT_TRUE(Control<QCheckBox>(D::kTransparentCheck)->isChecked());
    EXPECT_FALSE(Control<QPushButton>(D::kFillChoose)->isEnabled());
}

TEST_F(ShapesDialogTest, ColourChoosersUseTheDialogsOwnSlotsAndCancellingChangesNothing)
{
    state.shapeDialog.customColours[3] = RgbColour(1, 2, 3);
    // The slots the fake writes back, as a user does who defines a custom colour and then cancels
    // the chooser.
    CustomColours changed{};
    changed[0] = RgbColour(9, 9, 9);
    prompts.colours.setCustom = changed;
    Open();
    Click(D::kBorderChoose);   // cancelled: the fake has no colour queued
    EXPECT_EQ(prompts.colours.seenCustom[3], RgbColour(1, 2, 3));
    // Cancelling keeps the border colour, but the edited custom slots are still stored.
    EXPECT_EQ(state.shapeDialog.customColours, changed);
    EXPECT_EQ(state.shape.borderColour, kBlack);
    EXPECT_EQ(SwatchPixel(D::kBorderSwatch), kBlack);
}

TEST_F(ShapesDialogTest, SwatchesTakeTheSelectedColourAtClickTime)
{
    Open();
    // Changed after opening on purpose: the dialog must read the caller's colour when a swatch is
    // clicked, not keep the value it had at the start.
    selected = RgbColour(0, 128, 255);
    Click(D::kBorderSwatch);
    EXPECT_EQ(state.shape.borderColour, RgbColour(0, 128, 255));
    EXPECT_EQ(SwatchPixel(D::kBorderSwatch), RgbColour(0, 128, 255));
    selected = RgbColour(255, 128, 0);
    Click(D::kFillSwatch);
    EXPECT_EQ(state.shape.fillColour, RgbColour(255, 128, 0));
    EXPECT_EQ(PreviewPixel(75, 75), RgbColour(255, 128, 0));
}

TEST_F(ShapesDialogTest, ListsSetStylesAndWidth)
{
    Open();
    // The two style lists report the index itself, so entry 3 is fill style 3.
    Control<QComboBox>(D::kFillStyleList)->setCurrentIndex(3);
    Control<QComboBox>(D::kPenStyleList)->setCurrentIndex(4);
    // Widths start at 1, so the value is the index plus one: the last of the 15 entries, index 14,
    // gives 15.
    Control<QComboBox>(D::kPenWidthList)->setCurrentIndex(14);
    EXPECT_EQ(state.shape.fillStyle, 3);
    EXPECT_EQ(state.shape.penStyle, 4);
    EXPECT_EQ(state.shape.penWidth, 15);
}

TEST_F(ShapesDialogTest, CancelEscapeAndCloseAllEndWithoutInsertion)
{
    // Way 0 is the cancel button, 1 the Escape key and 2 closing the window. Each must send
    // Finished once, with false, so a caller waiting for the signal gets its answer whichever way
    // the dialog ends.
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        Open();
        if (way == 0)
            Click(D::kCancel);
        else if (way == 1)
            QTest::keyClick(dialog, Qt::Key_Escape);
        else
            dialog->close();
        EXPECT_EQ(finished->count(), 1);
        EXPECT_FALSE(finished->at(0).at(0).toBool());
        delete dialog.data();
    }
}

} // namespace
} // namespace cartelio::ui
