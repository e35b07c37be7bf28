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

const QString kMixed = QStringLiteral("No puedes rellenar tamaño en pixel y milimetros a la vez ...");
const QString kMissing = QStringLiteral("Rellena Tamaño en pixeles o milimetros ...\r\nGracias !!");

class ShapesDialogTest : public ::testing::Test {
protected:
    void Open()
    {
        state.shapeDialogOpen = true;
        dialog = new ShapesDialog(state, prompts.colours, prompts.messages, selected);
        finished = std::make_unique<QSignalSpy>(dialog.data(), &ShapesDialog::Finished);
        dialog->Open();
    }
    void TearDown() override
    {
        delete dialog.data();
    }

    template <class T>
    T* Control(int id) { return FindControl<T>(dialog, id); }
    void Click(int id) { QTest::mouseClick(Control<QWidget>(id), Qt::LeftButton); }
    Colour PreviewPixel(int x, int y) { return Control<DialogGraphic>(7033)->Picture().GetPixel(x, y); }
    Colour SwatchPixel(int id) { return Control<DialogGraphic>(id)->Picture().GetPixel(4, 4); }
    std::vector<QString> Messages() const
    {
        std::vector<QString> texts;
        for (const auto& shown : prompts.messages.shown) {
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
    cartelio::testing::ExpectControlsAt(dialog, {
        {7001, {22, 16, 240, 25}, QStringLiteral("Insertar Cuadrado o Rectangulo")},
        {7002, {22, 41, 240, 24}, QStringLiteral("Insertar Circulo o Elipse")},
        {7003, {42, 93, 52, 17}, QStringLiteral("Ancho")},
        {7004, {94, 88, 22, 25}, QStringLiteral("x")},
        {7006, {114, 93, 54, 16}, QStringLiteral("Alto")},
        {7007, {41, 116, 48, 24}, std::nullopt},
        {7008, {108, 116, 48, 24}, std::nullopt},
        {7009, {24, 72, 152, 80}, QStringLiteral("Pixeles")},
        {7010, {108, 197, 48, 24}, std::nullopt},
        {7011, {42, 174, 52, 17}, QStringLiteral("Ancho")},
        {7012, {94, 169, 22, 25}, QStringLiteral("x")},
        {7013, {114, 174, 54, 16}, QStringLiteral("Alto")},
        {7014, {41, 197, 48, 24}, std::nullopt},
        {7015, {24, 153, 152, 80}, QStringLiteral("Milimetros")},
        {7016, {24, 240, 328, 24}, QStringLiteral("Borde Cuadrado o Rectangulo Redondeado")},
        {7017, {23, 264, 328, 24}, QStringLiteral("Valor Redondeo en porcentaje de 0 % a 100 %")},
        {7018, {23, 288, 48, 24}, std::nullopt},
        {7019, {24, 320, 104, 24}, QStringLiteral("Color borde")},
        {7020, {136, 318, 48, 24}, QStringLiteral("...")},
        {7021, {192, 312, 32, 32}, std::nullopt},
        {7022, {136, 361, 48, 24}, QStringLiteral("...")},
        {7023, {24, 363, 104, 24}, QStringLiteral("Color interior")},
        {7024, {192, 355, 32, 32}, std::nullopt},
        {7025, {26, 393, 206, 24}, QStringLiteral("Color Interior Transparente")},
        {7026, {72, 292, 152, 20}, QStringLiteral("Redondeo esquinas")},
        {7027, {24, 424, 104, 16}, QStringLiteral("Estilo Relleno")},
        {7028, {23, 442, 200, 24}, std::nullopt},
        {7029, {23, 490, 200, 24}, std::nullopt},
        {7030, {24, 472, 104, 16}, QStringLiteral("Estilo linea")},
        {7031, {24, 540, 200, 24}, std::nullopt},
        {7032, {25, 522, 104, 16}, QStringLiteral("Grosor linea")},
        {7033, {184, 80, 160, 152}, std::nullopt},
        {7034, {8, 584, 72, 24}, QStringLiteral("Cancelar")},
        {7035, {278, 584, 72, 24}, QStringLiteral("Aceptar")},
    });
}

TEST_F(ShapesDialogTest, TheFiveTextBoxesKeepTheDefaultFontTheCaptionsAreBold)
{
    Open();
    for (const int id : {7007, 7008, 7010, 7014, 7018}) {
        const QFont font = Control<QLineEdit>(id)->font();
        EXPECT_FALSE(font.bold()) << id;
        EXPECT_EQ(font, ui::DefaultDialogFont()) << id;
    }
    EXPECT_TRUE(Control<QLabel>(7003)->font().bold());
}

TEST_F(ShapesDialogTest, EnterInASizeBoxAccepts)
{
    Open();
    Control<QLineEdit>(7007)->setText(QStringLiteral("200"));
    Control<QLineEdit>(7008)->setText(QStringLiteral("100"));
    QTest::keyClick(Control<QLineEdit>(7008), Qt::Key_Return);
    ASSERT_EQ(finished->count(), 1);
    EXPECT_EQ(state.shapeAccepted, 1);
    EXPECT_EQ(state.shape.shapeWidth, 200);
}

TEST_F(ShapesDialogTest, OpensWithTheCurrentSettingsAndEmptySizeBoxes)
{
    Open();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Insertar cuadrados y circulos"));
    EXPECT_EQ(dialog->size(), QSize(358, 616));
    EXPECT_TRUE(Control<QRadioButton>(7001)->isChecked());
    EXPECT_TRUE(Control<QCheckBox>(7016)->isEnabled());
    EXPECT_FALSE(Control<QLineEdit>(7018)->isEnabled());
    EXPECT_EQ(Control<QLineEdit>(7018)->text(), QStringLiteral("0"));
    for (int id : {7007, 7008, 7010, 7014})
        EXPECT_TRUE(Control<QLineEdit>(id)->text().isEmpty()) << id;
    EXPECT_EQ(Control<QComboBox>(7028)->currentText(), QStringLiteral("0 - Solido"));
    EXPECT_EQ(Control<QComboBox>(7029)->currentText(), QStringLiteral("0 - Solido"));
    EXPECT_EQ(Control<QComboBox>(7031)->currentText(), QStringLiteral("01 - Grosor de linea"));
    EXPECT_EQ(Control<QComboBox>(7031)->count(), 15);
    EXPECT_EQ(Control<QComboBox>(7028)->count(), 7);
    EXPECT_EQ(SwatchPixel(7021), kBlack);
    EXPECT_EQ(SwatchPixel(7024), RgbColour(0, 0, 255));
    // The preview square from (30, 30) to (120, 120).
    EXPECT_EQ(PreviewPixel(30, 30), kBlack);
    EXPECT_EQ(PreviewPixel(120, 120), kBlack);
    EXPECT_EQ(PreviewPixel(75, 75), RgbColour(0, 0, 255));
    EXPECT_EQ(PreviewPixel(29, 75), kWhite);
}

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
        state = ObjectDialogsState{};
        prompts.messages.shown.clear();
        Open();
        Control<QLineEdit>(7007)->setText(QString::fromUtf8(c.pixelWidth));
        Control<QLineEdit>(7008)->setText(QString::fromUtf8(c.pixelHeight));
        Control<QLineEdit>(7014)->setText(QString::fromUtf8(c.mmWidth));
        Control<QLineEdit>(7010)->setText(QString::fromUtf8(c.mmHeight));
        Click(7035);

        std::vector<QString> expected(static_cast<std::size_t>(c.mixedMessages), kMixed);
        if (c.missing)
            expected.push_back(kMissing);
        EXPECT_EQ(Messages(), expected);
        EXPECT_EQ(finished->count(), c.closes ? 1 : 0);
        EXPECT_EQ(dialog->isVisible(), !c.closes);
        EXPECT_EQ(state.shapeAccepted, c.closes ? 1 : 0);
        EXPECT_EQ(state.shapeDialogOpen, !c.closes);
        EXPECT_EQ(state.shape.shapeWidth, c.width);
        EXPECT_EQ(state.shape.shapeHeight, c.height);
        delete dialog.data();
    }
}

TEST_F(ShapesDialogTest, EllipseDisablesRoundingAndShowsAnEllipse)
{
    Open();
    Click(7016);
    EXPECT_EQ(state.shape.rounded, 1);
    EXPECT_TRUE(Control<QLineEdit>(7018)->isEnabled());
    Control<QLineEdit>(7018)->setText(QStringLiteral("250"));
    EXPECT_EQ(state.shape.cornerRounding, 250);

    Click(7002);
    EXPECT_EQ(state.shape.shapeType, kShapeEllipse);
    EXPECT_FALSE(Control<QCheckBox>(7016)->isEnabled());
    EXPECT_FALSE(Control<QLineEdit>(7018)->isEnabled());
    EXPECT_EQ(PreviewPixel(32, 32), kWhite);
    EXPECT_EQ(PreviewPixel(75, 30), kBlack);

    Click(7001);
    EXPECT_TRUE(Control<QCheckBox>(7016)->isEnabled());
    EXPECT_TRUE(Control<QLineEdit>(7018)->isEnabled());
}

TEST_F(ShapesDialogTest, TransparentInteriorRemovesTheFillAndUntickingBringsItBack)
{
    prompts.colours.colours = {RgbColour(0, 200, 0)};
    Open();
    Click(7022);
    EXPECT_EQ(state.shape.fillColour, RgbColour(0, 200, 0));
    EXPECT_EQ(prompts.colours.initials, std::vector<Colour>{0x808080});

    Click(7025);
    EXPECT_EQ(state.shapeDialog.transparentInterior, 1);
    EXPECT_EQ(state.shape.fillColour, kNoColour);
    EXPECT_FALSE(Control<QPushButton>(7022)->isEnabled());
    EXPECT_EQ(PreviewPixel(75, 75), kWhite);

    Click(7025);
    EXPECT_EQ(state.shape.fillColour, RgbColour(0, 200, 0));
    EXPECT_TRUE(Control<QPushButton>(7022)->isEnabled());
    EXPECT_EQ(PreviewPixel(75, 75), RgbColour(0, 200, 0));
}

TEST_F(ShapesDialogTest, NoFillAtOpeningTakesTheSavedColourUnlessTransparent)
{
    state.shape.fillColour = kNoColour;   // left by the composition of a transparent shape
    state.shapeDialog.savedFillColour = RgbColour(200, 0, 0);
    Open();
    EXPECT_EQ(SwatchPixel(7024), RgbColour(200, 0, 0));
    EXPECT_EQ(state.shape.fillColour, RgbColour(200, 0, 0));
    delete dialog.data();

    state.shape.fillColour = RgbColour(0, 0, 99);
    state.shapeDialog.transparentInterior = 1;
    Open();
    EXPECT_EQ(state.shape.fillColour, kNoColour);
    EXPECT_TRUE(Control<QCheckBox>(7025)->isChecked());
    EXPECT_FALSE(Control<QPushButton>(7022)->isEnabled());
}

TEST_F(ShapesDialogTest, ColourChoosersUseTheDialogsOwnSlotsAndCancellingChangesNothing)
{
    state.shapeDialog.customColours[3] = RgbColour(1, 2, 3);
    CustomColours changed{};
    changed[0] = RgbColour(9, 9, 9);
    prompts.colours.setCustom = changed;
    Open();
    Click(7020);   // cancelled: the fake has no colour queued
    EXPECT_EQ(prompts.colours.seenCustom[3], RgbColour(1, 2, 3));
    EXPECT_EQ(state.shapeDialog.customColours, changed);
    EXPECT_EQ(state.shape.borderColour, kBlack);
    EXPECT_EQ(SwatchPixel(7021), kBlack);
}

TEST_F(ShapesDialogTest, SwatchesTakeTheSelectedColourAtClickTime)
{
    Open();
    selected = RgbColour(0, 128, 255);
    Click(7021);
    EXPECT_EQ(state.shape.borderColour, RgbColour(0, 128, 255));
    EXPECT_EQ(SwatchPixel(7021), RgbColour(0, 128, 255));
    selected = RgbColour(255, 128, 0);
    Click(7024);
    EXPECT_EQ(state.shape.fillColour, RgbColour(255, 128, 0));
    EXPECT_EQ(PreviewPixel(75, 75), RgbColour(255, 128, 0));
}

TEST_F(ShapesDialogTest, ListsSetStylesAndWidth)
{
    Open();
    Control<QComboBox>(7028)->setCurrentIndex(3);
    Control<QComboBox>(7029)->setCurrentIndex(4);
    Control<QComboBox>(7031)->setCurrentIndex(14);
    EXPECT_EQ(state.shape.fillStyle, 3);
    EXPECT_EQ(state.shape.penStyle, 4);
    EXPECT_EQ(state.shape.penWidth, 15);
}

TEST_F(ShapesDialogTest, CancelEscapeAndCloseAllEndWithoutInsertion)
{
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        state.shapeAccepted = 1;
        Open();
        if (way == 0)
            Click(7034);
        else if (way == 1)
            QTest::keyClick(dialog, Qt::Key_Escape);
        else
            dialog->close();
        EXPECT_EQ(finished->count(), 1);
        EXPECT_FALSE(finished->at(0).at(0).toBool());
        EXPECT_EQ(state.shapeAccepted, 0);
        EXPECT_FALSE(state.shapeDialogOpen);
        delete dialog.data();
    }
}

} // namespace
} // namespace cartelio::ui
