/*
 * Lets the user set up a rectangle or ellipse with its size, corner rounding, colours, line and
 * fill style, and shows a live preview. Handlers write to m_shape and m_values and then call
 * Update, which redraws and emits Changed with both. The four size boxes are the exception: they
 * are read only in AcceptClicked, which judges them, derives the shape's size and decides whether
 * the dialog closes. The interior colour lives in two places, m_shape.fillColour and
 * m_values.savedFillColour, so that it survives while the interior is transparent.
 */
#include "ShapesDialog.h"

#include "dialogs/SizeRule.h"
#include "page/DrawShape.h"
#include "platform/ui/ColourPicking.h"
#include "platform/ui/DialogGraphic.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <limits>

namespace cartelio::ui {

namespace {

// The value of a list item: the number its first two characters form.
int ItemValue(const QComboBox* list) { return static_cast<int>(ReadNumber(list->currentText().left(2))); }

// Selects the first item whose leading number equals `value`: 3 selects "03 - Grosor de linea".
// When none matches, the list keeps its current item and the setting behind it is not corrected.
void SelectValue(QComboBox* list, int value)
{
    for (int i = 0; i < list->count(); ++i)
        if (ReadNumber(list->itemText(i).left(2)) == value) {
            list->setCurrentIndex(i);
            return;
        }
}

// Clamps instead of wrapping, so that 40000 typed in a box becomes 32767 and not a negative
// number.
std::int16_t Saturated16(long long value)
{
    return static_cast<std::int16_t>(
        std::clamp<long long>(value, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()));
}

} // namespace

ShapesDialog::ShapesDialog(const ShapeSettings& shape, const ShapeDialogValues& values, ColourChooser& colours,
                           MessagePrompt& messages, const Colour& selectedColour)
    : ProgramDialog(QStringLiteral("Insertar cuadrados y circulos"), QSize(358, 616), QPoint(105, 114)),
      m_shape(shape), m_values(values), m_colours(colours), m_messages(messages), m_selectedColour(selectedColour)
{
    // The order matters: the later steps find the controls by id, so they must exist first, and
    // the values are filled in before any handler is connected, so that opening the dialog emits
    // no Changed and no half-filled control overwrites a setting.
    BuildControls();
    OpenWithCurrentValues();
    ConnectControls();
}

void ShapesDialog::BuildControls()
{
    AddOption(this, kRectangle, QStringLiteral("Insertar Cuadrado o Rectangulo"), {22, 16, 240, 25}, 10);
    AddOption(this, kEllipseOption, QStringLiteral("Insertar Circulo o Elipse"), {22, 41, 240, 24}, 10);
    AddLabel(this, kWidthLabel, QStringLiteral("Ancho"), {42, 93, 52, 17}, 10);
    AddLabel(this, kCross, QStringLiteral("x"), {94, 88, 22, 25}, 14, Qt::AlignCenter);
    AddLabel(this, kHeightLabel, QStringLiteral("Alto"), {114, 93, 54, 16}, 10);
    AddTextBox(this, kPixelWidth, QStringLiteral("Ancho en pixeles"), {41, 116, 48, 24}, DefaultDialogFont(), true);
    AddTextBox(this, kPixelHeight, QStringLiteral("Alto en pixeles"), {108, 116, 48, 24}, DefaultDialogFont(), true);
    AddFrame(this, kPixelsFrame, QStringLiteral("Pixeles"), {24, 72, 152, 80}, 10);
    AddTextBox(this, kMmHeight, QStringLiteral("Alto en milimetros"), {108, 197, 48, 24}, DefaultDialogFont(), true);
    AddLabel(this, kMmWidthLabel, QStringLiteral("Ancho"), {42, 174, 52, 17}, 10);
    AddLabel(this, kMmCross, QStringLiteral("x"), {94, 169, 22, 25}, 14, Qt::AlignCenter);
    AddLabel(this, kMmHeightLabel, QStringLiteral("Alto"), {114, 174, 54, 16}, 10);
    AddTextBox(this, kMmWidth, QStringLiteral("Ancho en milimetros"), {41, 197, 48, 24}, DefaultDialogFont(), true);
    AddFrame(this, kMmFrame, QStringLiteral("Milimetros"), {24, 153, 152, 80}, 10);
    AddCheckBox(this, kRoundedCheck, QStringLiteral("Borde Cuadrado o Rectangulo Redondeado"), {24, 240, 328, 24}, 10);
    AddLabel(this, kRoundingNote, QStringLiteral("Valor Redondeo en porcentaje de 0 % a 100 %"), {23, 264, 328, 24}, 10);
    // This text is a placeholder until OpenWithCurrentValues writes the shape's own rounding.
    AddTextBox(this, kRoundingBox, QStringLiteral("Valor Redondeo"), {23, 288, 48, 24}, DefaultDialogFont(), true)
        ->setText(QStringLiteral("0"));
    AddLabel(this, kBorderLabel, QStringLiteral("Color borde"), {24, 320, 104, 24}, 10);
    NameControl(AddButton(this, kBorderChoose, QStringLiteral("..."), {136, 318, 48, 24}, 14), kBorderChoose,
                QStringLiteral("... Color borde"));
    AddGraphic(this, kBorderSwatch, QStringLiteral("Color borde"), {192, 312, 32, 32}, {.reportsClicks = true});
    NameControl(AddButton(this, kFillChoose, QStringLiteral("..."), {136, 361, 48, 24}, 14), kFillChoose,
                QStringLiteral("... Color interior"));
    AddLabel(this, kFillLabel, QStringLiteral("Color interior"), {24, 363, 104, 24}, 10);
    AddGraphic(this, kFillSwatch, QStringLiteral("Color interior"), {192, 355, 32, 32}, {.reportsClicks = true});
    AddCheckBox(this, kTransparentCheck, QStringLiteral("Color Interior Transparente"), {26, 393, 206, 24}, 10);
    AddLabel(this, kRoundingLabel, QStringLiteral("Redondeo esquinas"), {72, 292, 152, 20}, 10);
    AddLabel(this, kFillStyleLabel, QStringLiteral("Estilo Relleno"), {24, 424, 104, 16}, 10);
    QComboBox* fillStyles = AddComboBox(this, kFillStyleList, QStringLiteral("Estilo Relleno"), {23, 442, 200, 24}, 8);
    QComboBox* penStyles = AddComboBox(this, kPenStyleList, QStringLiteral("Estilo linea"), {23, 490, 200, 24}, 8);
    AddLabel(this, kPenStyleLabel, QStringLiteral("Estilo linea"), {24, 472, 104, 16}, 10);
    QComboBox* penWidths = AddComboBox(this, kPenWidthList, QStringLiteral("Grosor linea"), {24, 540, 200, 24}, 8);
    AddLabel(this, kPenWidthLabel, QStringLiteral("Grosor linea"), {25, 522, 104, 16}, 10);
    AddGraphic(this, kPreview, QStringLiteral("Vista previa"), {184, 80, 160, 152});
    AddButton(this, kCancel, QStringLiteral("Cancelar"), {8, 584, 72, 24}, 10);
    AddButton(this, kAccept, QStringLiteral("Aceptar"), {278, 584, 72, 24}, 10);

    // The number at the start of each text is data, not decoration: ItemValue and SelectValue read
    // the first two characters, so "3 - Lineas Diagonales hacia arriba" stands for 3. A reworded
    // item must keep its number there, in at most two digits.
    fillStyles->addItems({QStringLiteral("0 - Solido"), QStringLiteral("1 - Lineas Horizontales"),
                          QStringLiteral("2 - Lineas Verticales"), QStringLiteral("3 - Lineas Diagonales hacia arriba"),
                          QStringLiteral("4 - Lineas Diagonales hacia abajo"), QStringLiteral("5 - Cruce de Lineas"),
                          QStringLiteral("6 - Cruce de Lineas Diagonales")});
    penStyles->addItems({QStringLiteral("0 - Solido"), QStringLiteral("1 - Raya"), QStringLiteral("2 - Punto"),
                         QStringLiteral("3 - RayaPunto"), QStringLiteral("4 - RayaPuntoPunto")});
    // Padding to two digits puts the whole number in the two characters that are read back: "07"
    // gives 7 and "15" gives 15.
    for (int n = 1; n <= 15; ++n)
        penWidths->addItem(QStringLiteral("%1 - Grosor de linea").arg(n, 2, 10, QLatin1Char('0')));
}

void ShapesDialog::OpenWithCurrentValues()
{
    ShapeSettings& shape = m_shape;
    ShapeDialogValues& values = m_values;
    FindControl<QLineEdit>(this, kRoundingBox)->setText(QString::number(shape.cornerRounding));

    // A fill of -2 (after a composition of a transparent shape) shows the saved colour.
    PaintSwatch(FindControl<DialogGraphic>(this, kBorderSwatch), shape.borderColour);
    auto* fillSwatch = FindControl<DialogGraphic>(this, kFillSwatch);
    // The swatch has to be painted before fillColour is settled below, because the opaque case
    // reads the colour back from it.
    PaintSwatch(fillSwatch, shape.fillColour == kNoColour ? values.savedFillColour : shape.fillColour);

    FindControl<QCheckBox>(this, kTransparentCheck)->setChecked(values.transparentInterior == 1);
    // Only the chooser button is disabled for a transparent interior; the swatch still takes
    // clicks, and its handler stores the colour for later.
    FindControl<QPushButton>(this, kFillChoose)->setEnabled(values.transparentInterior != 1);
    // Brings fillColour into line with the check box. When opaque, it takes the colour the swatch
    // shows: a fill of kNoColour with a saved colour of 255 paints the swatch with 255, and that
    // becomes the fill. Any other negative fill was painted white and so becomes white.
    if (values.transparentInterior == 1)
        shape.fillColour = kNoColour;
    else
        shape.fillColour = fillSwatch->Picture().GetPixel(4, 4);

    // Any type other than kShapeRectangle checks the ellipse option, but shapeType itself is left
    // as it came.
    const bool rectangle = shape.shapeType == kShapeRectangle;
    FindControl<QRadioButton>(this, rectangle ? kRectangle : kEllipseOption)->setChecked(true);
    FindControl<QCheckBox>(this, kRoundedCheck)->setChecked(shape.rounded == 1);
    UpdateRoundingControls();

    SelectValue(FindControl<QComboBox>(this, kFillStyleList), shape.fillStyle);
    SelectValue(FindControl<QComboBox>(this, kPenStyleList), shape.penStyle);
    SelectValue(FindControl<QComboBox>(this, kPenWidthList), shape.penWidth);
    DrawPreview();
}

// Rounding applies to rectangles only, and its box is usable only when the check box is on as
// well. The state is read from m_shape, not from the controls, so handlers must store their change
// before calling this. Choosing the ellipse disables both controls but keeps `rounded`, which
// counts again when the rectangle is chosen.
void ShapesDialog::UpdateRoundingControls()
{
    const bool rectangle = m_shape.shapeType == kShapeRectangle;
    FindControl<QCheckBox>(this, kRoundedCheck)->setEnabled(rectangle);
    FindControl<QLineEdit>(this, kRoundingBox)->setEnabled(rectangle && m_shape.rounded == 1);
}

void ShapesDialog::ConnectControls()
{
    ShapeSettings& shape = m_shape;
    ShapeDialogValues& values = m_values;

    // Switching shape toggles both options; only the one turned on acts, so a switch is reported
    // once.
    connect(FindControl<QRadioButton>(this, kRectangle), &QRadioButton::toggled, this, [this, &shape](bool on) {
        if (!on)
            return;
        shape.shapeType = kShapeRectangle;
        UpdateRoundingControls();
        Update();
    });
    connect(FindControl<QRadioButton>(this, kEllipseOption), &QRadioButton::toggled, this, [this, &shape](bool on) {
        if (!on)
            return;
        shape.shapeType = kShapeEllipse;
        UpdateRoundingControls();
        Update();
    });
    // `rounded` is set first because UpdateRoundingControls reads it. Turning rounding on for a
    // rectangle takes the value from the box again; turning it off leaves cornerRounding as it
    // was.
    connect(FindControl<QCheckBox>(this, kRoundedCheck), &QCheckBox::toggled, this, [this, &shape](bool on) {
        shape.rounded = on ? 1 : 0;
        UpdateRoundingControls();
        if (shape.rounded == 1 && shape.shapeType == kShapeRectangle)
            shape.cornerRounding = Saturated16(ReadNumber(FindControl<QLineEdit>(this, kRoundingBox)->text()));
        Update();
    });
    // Runs on each edit of the text, so the preview follows the typing, including the values
    // passed through on the way: typing 25 shows 2 and then 25.
    connect(FindControl<QLineEdit>(this, kRoundingBox), &QLineEdit::textChanged, this,
            [this, &shape](const QString& text) {
                shape.cornerRounding = Saturated16(ReadNumber(text));
                Update();
            });

    auto* borderSwatch = FindControl<DialogGraphic>(this, kBorderSwatch);
    auto* fillSwatch = FindControl<DialogGraphic>(this, kFillSwatch);
    // Shared by the border's chooser and its swatch, so both routes store, paint and report alike.
    const auto takeBorder = [this, &shape, borderSwatch](Colour colour) {
        shape.borderColour = colour;
        PaintSwatch(borderSwatch, colour);
        Update();
    };
    auto* borderChoose = FindControl<QPushButton>(this, kBorderChoose);
    auto* fillChoose = FindControl<QPushButton>(this, kFillChoose);
    ChooseOnClick(borderChoose, m_colours, values.customColours, takeBorder);
    TakeSelectedOnClick(borderSwatch, m_selectedColour, takeBorder);
    // Sets the fill and the saved colour together. The button is disabled while the interior is
    // transparent, so a colour chosen here does not replace kNoColour in that state.
    ChooseOnClick(fillChoose, m_colours, values.customColours,
                  [this, &shape, &values, fillSwatch](Colour colour) {
                      shape.fillColour = colour;
                      values.savedFillColour = colour;
                      PaintSwatch(fillSwatch, colour);
                      Update();
                  });
    // With a transparent interior, clicking while 255 is selected sets savedFillColour to 255 and
    // paints the swatch, but the fill stays kNoColour and the preview stays unfilled; clearing the
    // check box then makes 255 the fill.
    TakeSelectedOnClick(fillSwatch, m_selectedColour, [this, &shape, &values, fillSwatch](Colour colour) {
        // While the interior is transparent the colour waits in savedFillColour.
        if (values.transparentInterior == 1)
            values.savedFillColour = colour;
        else
            shape.fillColour = colour;
        PaintSwatch(fillSwatch, colour);
        Update();
    });
    // A chooser may change the custom slots even when it is cancelled.
    for (QPushButton* choose : {borderChoose, fillChoose})
        connect(choose, &QPushButton::clicked, this, [this] { emit Changed(m_shape, m_values); });
    // Moves the interior colour between its two places: checking the box saves the fill and sets
    // kNoColour, clearing it brings the saved colour back.
    connect(FindControl<QCheckBox>(this, kTransparentCheck), &QCheckBox::toggled, this,
            [this, &shape, &values, fillSwatch](bool on) {
                values.transparentInterior = on ? 1 : 0;
                FindControl<QPushButton>(this, kFillChoose)->setEnabled(!on);
                if (on) {
                    // Without this test, a fill that is already kNoColour would overwrite the
                    // saved colour, and there would be nothing to return to.
                    if (shape.fillColour != kNoColour)
                        values.savedFillColour = shape.fillColour;
                    shape.fillColour = kNoColour;
                } else {
                    shape.fillColour = values.savedFillColour;
                    PaintSwatch(fillSwatch, shape.fillColour);
                }
                Update();
            });

    // Ties a list to one field of m_shape. The captured reference leads to the member itself, not
    // to the parameter, so it stays valid as long as the dialog does.
    const auto listValue = [this](int id, std::int32_t& field) {
        auto* list = FindControl<QComboBox>(this, id);
        connect(list, &QComboBox::currentIndexChanged, this, [this, list, &field] {
            field = ItemValue(list);
            Update();
        });
    };
    listValue(kFillStyleList, shape.fillStyle);
    listValue(kPenStyleList, shape.penStyle);
    listValue(kPenWidthList, shape.penWidth);

    // Cancelling restores nothing in m_shape or m_values; undoing what Changed has already
    // reported is left to whoever receives the result.
    connect(FindControl<QPushButton>(this, kCancel), &QPushButton::clicked, this, [this] { Finish(false); });
    connect(FindControl<QPushButton>(this, kAccept), &QPushButton::clicked, this, &ShapesDialog::AcceptClicked);
    SetAcceptButton(FindControl<QPushButton>(this, kAccept));
}

// A negative colour cannot be painted, so white stands for it on the swatch; the stored setting is
// not touched.
void ShapesDialog::PaintSwatch(DialogGraphic* swatch, Colour colour)
{
    swatch->Fill(colour < 0 ? kWhite : colour);
}

void ShapesDialog::DrawPreview()
{
    auto* preview = FindControl<DialogGraphic>(this, kPreview);
    preview->Picture().ClearTarget(kWhite);
    // Works on a copy, so the preview's fixed side does not replace the real size in m_shape. Both
    // sides are equal, so the preview shows a square or a circle whatever proportions are typed.
    ShapeSettings square = m_shape;
    square.shapeWidth = kPreviewSide;
    square.shapeHeight = kPreviewSide;
    DrawShape(preview->Picture(), square, 30, 30);
    preview->Redraw();
}

// Both steps read the members, so a handler must store its value before calling this.
void ShapesDialog::Update()
{
    DrawPreview();
    emit Changed(m_shape, m_values);
}

// The boxes are stored in m_values before they are judged, so even a refused attempt reports what
// was typed. A missing size shows its message and returns with the dialog open and the shape's
// size unchanged. Otherwise the size is set and reported, and the dialog closes only if the rule
// allows it.
void ShapesDialog::AcceptClicked()
{
    ShapeDialogValues& values = m_values;
    const auto box = [this](int id) { return SizeValue16(ReadNumber(FindControl<QLineEdit>(this, id)->text())); };
    values.pixelWidth = box(kPixelWidth);
    values.pixelHeight = box(kPixelHeight);
    values.mmWidth = box(kMmWidth);
    values.mmHeight = box(kMmHeight);

    const SizeRule rule = SizeRule::Judge(values.pixelWidth, values.pixelHeight, values.mmWidth, values.mmHeight);
    // The rule gives the number of times this message appears, possibly none. Showing it does not
    // end the method; `missing` and `closes` decide what follows.
    for (int i = 0; i < rule.mixedMessages; ++i)
        m_messages.Show(kMixedUnitsMessage, kProgramTitle);
    if (rule.missing) {
        m_messages.Show(kMissingSizeMessage, kProgramTitle);
        emit Changed(m_shape, m_values);
        return;
    }
    ShapeSettings& shape = m_shape;
    // The shape's size is kept in pixels, so millimetres are converted here, while m_values keeps
    // the figures as entered.
    if (rule.fromMillimetres) {
        shape.shapeWidth = MillimetresToPixels(values.mmWidth);
        shape.shapeHeight = MillimetresToPixels(values.mmHeight);
    } else {
        shape.shapeWidth = values.pixelWidth;
        shape.shapeHeight = values.pixelHeight;
    }
    // Reported before Finish, so the receiver has the final size by the time the dialog ends.
    emit Changed(m_shape, m_values);
    if (rule.closes)
        Finish(true);
}

// Only fills the two boxes: no handler listens to them, so nothing is redrawn or reported, and the
// numbers take effect when "Aceptar" reads them. The millimetre boxes are left as they are.
void ShapesDialog::ShowPixelSize(int width, int height)
{
    FindControl<QLineEdit>(this, kPixelWidth)->setText(QString::number(width));
    FindControl<QLineEdit>(this, kPixelHeight)->setText(QString::number(height));
}

} // namespace cartelio::ui
