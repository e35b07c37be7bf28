/*
 * Edits an arrow's settings with a live preview and takes the final sizes in pixels or
 * millimetres. Construction has a fixed order: the controls are built, filled with the current
 * values and only then connected, so filling them reports no change. After that, edits of head
 * size, colour, pen, heads, direction and closed head go into m_arrow and through Update, which
 * redraws the preview and emits Changed. The length is different: it is read only in
 * AcceptClicked, which judges the boxes of both units together and decides whether the dialog
 * closes.
 */
#include "ArrowsDialog.h"

#include "dialogs/DrawArrow.h"
#include "dialogs/SizeRule.h"
#include "platform/ui/ColourPicking.h"
#include "platform/ui/DialogGraphic.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <limits>

namespace cartelio::ui {

namespace {

constexpr int kFontA = 10;
constexpr int kFontB = 14;
constexpr int kFontC = 8;

// Reads the first two characters of the entry, such as "07" of a pen width or "3 " of a direction,
// so the entries must begin with their number.
int ItemValue(const QComboBox* list) { return static_cast<int>(ReadNumber(list->currentText().left(2))); }

// Holds a number at the 16-bit limits: 40000 becomes 32767. AcceptClicked uses SizeValue16
// instead, where the same number becomes 0.
std::int16_t Saturated16(long long value)
{
    return static_cast<std::int16_t>(
        std::clamp<long long>(value, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()));
}

QComboBox* AddList(QWidget* parent, int id, const QString& name, QRect geometry, const QStringList& items)
{
    QComboBox* list = AddComboBox(parent, id, name, geometry, kFontC);
    list->setEditable(true);
    // Text typed into the editable box is not added as an entry, so the list keeps only entries
    // that ItemValue can read.
    list->setInsertPolicy(QComboBox::NoInsert);
    list->addItems(items);
    return list;
}

} // namespace

ArrowsDialog::ArrowsDialog(const ArrowSettings& shown, ColourChooser& colours, CustomColours& customColours,
                           MessagePrompt& messages, const Colour& selectedColour)
    : ProgramDialog(QStringLiteral("Insertar flechas"), QSize(613, 426), QPoint(105, 114)), m_arrow(shown),
      m_colours(colours), m_customColours(customColours), m_messages(messages), m_selectedColour(selectedColour)
{
    BuildControls();
    OpenWithCurrentValues();
    ConnectControls();
}

// The controls are not kept in members: the other methods look them up by id with FindControl, so
// this must run first and each id must belong to a control of the type asked for.
void ArrowsDialog::BuildControls()
{
    AddLabel(this, 8001, QStringLiteral("Largo flecha"), {22, 19, 98, 24}, kFontA);
    AddTextBox(this, kLengthPixels, QStringLiteral("Largo flecha en pixeles"), {136, 16, 56, 23}, DefaultDialogFont(), true);
    AddLabel(this, 8003, QStringLiteral("en pixeles"), {200, 19, 96, 16}, kFontA);
    AddTextBox(this, kLengthMm, QStringLiteral("Largo flecha en milimetros"), {136, 48, 56, 23}, DefaultDialogFont(), true);
    AddLabel(this, 8005, QStringLiteral("Largo flecha"), {22, 51, 98, 24}, kFontA);
    AddLabel(this, 8006, QStringLiteral("en milimetros"), {200, 51, 96, 16}, kFontA);
    AddLabel(this, 8007, QStringLiteral("Tamaño Cabeza"), {16, 82, 120, 24}, kFontA);
    AddTextBox(this, kHeadPixels, QStringLiteral("Tamaño Cabeza en pixeles"), {136, 80, 56, 23}, DefaultDialogFont(), true);
    AddLabel(this, 8009, QStringLiteral("en pixeles"), {195, 83, 120, 16}, kFontA);
    AddLabel(this, 8010, QStringLiteral("en milimetros"), {195, 117, 120, 16}, kFontA);
    AddLabel(this, 8011, QStringLiteral("Tamaño Cabeza"), {16, 116, 120, 24}, kFontA);
    AddTextBox(this, kHeadMm, QStringLiteral("Tamaño Cabeza en milimetros"), {136, 114, 56, 23}, DefaultDialogFont(), true);
    AddLabel(this, 8013, QStringLiteral("Color Flecha"), {33, 149, 95, 14}, kFontA);
    NameControl(AddButton(this, kChooseColour, QStringLiteral("..."), {136, 144, 56, 24}, kFontB), kChooseColour,
                QStringLiteral("... Color Flecha"));
    AddGraphic(this, kSwatch, QStringLiteral("Color Flecha"), {200, 144, 88, 24},
               {.bordered = false, .reportsClicks = true});
    AddLabel(this, 8016, QStringLiteral("Grosor linea flecha"), {16, 176, 144, 24}, kFontA);
    QStringList widths;
    // Padded to two digits so that the two characters ItemValue takes hold the whole number, from
    // 01 to 30.
    for (int n = 1; n <= 30; ++n)
        widths << QStringLiteral("%1 - Grosor lineas flecha").arg(n, 2, 10, QLatin1Char('0'));
    AddList(this, kPenWidthList, QStringLiteral("Grosor linea flecha"), {16, 200, 192, 24}, widths);
    AddCheckBox(this, kClosedHead, QStringLiteral("Cabeza cerrada en forma de triangulo"), {16, 232, 288, 24}, kFontA);
    AddList(this, kHeadsList, QStringLiteral("Numero de cabezas"), {16, 285, 192, 24},
            {QStringLiteral("0 - Cabezas en la flecha"), QStringLiteral("1 - Cabeza en la flecha"),
             QStringLiteral("2 - Cabezas en la flecha")});
    AddLabel(this, 8020, QStringLiteral("Numero de cabezas"), {16, 261, 144, 24}, kFontA);
    AddGraphic(this, kPreview, QStringLiteral("Vista previa"), {304, 8, 300, 300});
    AddButton(this, kCancel, QStringLiteral("Cancelar"), {8, 390, 64, 24}, kFontC);
    AddButton(this, kAccept, QStringLiteral("Aceptar"), {541, 390, 64, 24}, kFontC);
    QLabel* note = AddLabel(this, kNote,
                            QStringLiteral("El largo flecha no es el exacto en la renderizacion, lo demas si ..."),
                            {88, 396, 424, 16}, kFontC);
    // A label does not fill its own background by default, so the yellow palette colour would not
    // show without this.
    note->setAutoFillBackground(true);
    QPalette palette = note->palette();
    palette.setColor(QPalette::Window, QColor(255, 255, 0));
    palette.setColor(QPalette::WindowText, Qt::black);
    note->setPalette(palette);
    // Entry n stands for (n - 1) * 45 degrees clockwise from straight up: 3 is 90 degrees,
    // pointing right.
    AddList(this, kDirectionList, QStringLiteral("Grados de inclinacion"), {16, 338, 192, 24},
            {QStringLiteral("1 - 0º   Inclinacion Flecha"), QStringLiteral("2 - 45º  Inclinacion Flecha"),
             QStringLiteral("3 - 90º  Inclinacion Flecha"), QStringLiteral("4 - 135º Inclinacion Flecha"),
             QStringLiteral("5 - 180º Inclinacion Flecha"), QStringLiteral("6 - 225º Inclinacion Flecha"),
             QStringLiteral("7 - 270º Inclinacion Flecha"), QStringLiteral("8 - 315º Inclinacion Flecha")});
    AddLabel(this, 8026, QStringLiteral("Grados de inclinacion"), {16, 316, 192, 24}, kFontA);
}

void ArrowsDialog::OpenWithCurrentValues()
{
    const ArrowSettings& arrow = m_arrow;
    // Of the four size boxes only this one is filled here; ShowPixelLength supplies the length.
    FindControl<QLineEdit>(this, kHeadPixels)->setText(QString::number(arrow.headSize));
    PaintSwatch();
    // Pen widths and directions count from 1 but list indexes from 0, so width 5 selects index 4.
    // The heads list starts at 0 and needs no shift.
    FindControl<QComboBox>(this, kPenWidthList)->setCurrentIndex(arrow.penWidth - 1);
    FindControl<QComboBox>(this, kHeadsList)->setCurrentIndex(arrow.heads);
    FindControl<QComboBox>(this, kDirectionList)->setCurrentIndex(arrow.direction - 1);
    FindControl<QCheckBox>(this, kClosedHead)->setChecked(arrow.closedHead == 1);
    DrawPreview();
}

void ArrowsDialog::ConnectControls()
{
    // The lambdas capture this reference, which names the member itself, so they stay valid after
    // the method returns.
    ArrowSettings& arrow = m_arrow;
    connect(FindControl<QLineEdit>(this, kHeadPixels), &QLineEdit::textChanged, this,
            [this, &arrow](const QString& text) {
                arrow.headSize = Saturated16(ReadNumber(text));
                Update();
            });
    connect(FindControl<QLineEdit>(this, kHeadMm), &QLineEdit::textChanged, this, [this, &arrow](const QString& text) {
        // 10 mm become round(37.795) = 38 pixels. Both head boxes write the same field, so while
        // editing the last one changed wins.
        arrow.headSize = Saturated16(std::llround(kPixelsPerMm * static_cast<double>(ReadNumber(text))));
        Update();
    });
    const auto takeColour = [this, &arrow](Colour colour) {
        arrow.colour = colour;
        PaintSwatch();
        Update();
    };
    ChooseOnClick(FindControl<QPushButton>(this, kChooseColour), m_colours, m_customColours, takeColour);
    TakeSelectedOnClick(FindControl<DialogGraphic>(this, kSwatch), m_selectedColour, takeColour);
    connect(FindControl<QCheckBox>(this, kClosedHead), &QCheckBox::toggled, this, [this, &arrow](bool on) {
        arrow.closedHead = on ? 1 : 0;
        Update();
    });
    // `field` refers to a member of m_arrow, so the inner lambda may keep it; the cast converts
    // the number to that field's own type.
    const auto listValue = [this](int id, auto& field) {
        auto* list = FindControl<QComboBox>(this, id);
        connect(list, &QComboBox::currentIndexChanged, this, [this, list, &field] {
            field = static_cast<std::remove_reference_t<decltype(field)>>(ItemValue(list));
            Update();
        });
    };
    listValue(kPenWidthList, arrow.penWidth);
    listValue(kHeadsList, arrow.heads);
    listValue(kDirectionList, arrow.direction);

    connect(FindControl<QPushButton>(this, kCancel), &QPushButton::clicked, this, &ArrowsDialog::CancelClicked);
    connect(FindControl<QPushButton>(this, kAccept), &QPushButton::clicked, this, &ArrowsDialog::AcceptClicked);
    SetAcceptButton(FindControl<QPushButton>(this, kAccept));
}

void ArrowsDialog::PaintSwatch()
{
    const Colour colour = m_arrow.colour;
    // A negative colour appears as black in the swatch only; m_arrow keeps it.
    FindControl<DialogGraphic>(this, kSwatch)->Fill(colour < 0 ? kBlack : colour);
}

void ArrowsDialog::DrawPreview()
{
    auto* preview = FindControl<DialogGraphic>(this, kPreview);
    Surface& picture = preview->Picture();
    // DrawArrow changes only the arrow's own pixels, so the previous picture must be wiped first.
    picture.ClearTarget(kWhite);
    // Works on a copy, so that the fixed preview length does not replace the real one in m_arrow.
    ArrowSettings shown = m_arrow;
    shown.length = kPreviewLength;
    DrawArrow(picture, kPreviewStart, kPreviewStart, shown);
    preview->Redraw();
}

void ArrowsDialog::Update()
{
    DrawPreview();
    emit Changed(m_arrow);
}

// Emits no Changed, so edits already reported are not taken back here.
void ArrowsDialog::CancelClicked() { Finish(false); }

void ArrowsDialog::AcceptClicked()
{
    // Numbers outside 16 bits become 0 here and so count as empty boxes.
    const auto box = [this](int id) { return SizeValue16(ReadNumber(FindControl<QLineEdit>(this, id)->text())); };
    const int lengthPixels = box(kLengthPixels);
    const int lengthMm = box(kLengthMm);
    const int headMm = box(kHeadMm);
    const int headPixels = box(kHeadPixels);

    // A pair is the length and the head size in one unit, so the pixel head size filled in at
    // opening still counts as input when millimetres are typed.
    const SizeRule rule = SizeRule::Judge(lengthPixels, headPixels, lengthMm, headMm);
    // Mixed units bring up the message but do not end the method: the sizes are still stored, and
    // rule.closes is what keeps the dialog open.
    for (int i = 0; i < rule.mixedMessages; ++i)
        m_messages.Show(kMixedUnitsMessage, kProgramTitle);
    if (rule.missing) {
        m_messages.Show(kMissingSizeMessage, kProgramTitle);
        return;
    }
    ArrowSettings& arrow = m_arrow;
    // Millimetres win when both pairs are complete. Length 10 and head 5 become 38 and 19 pixels.
    if (rule.fromMillimetres) {
        arrow.length = MillimetresToPixels(lengthMm);
        arrow.headSize = MillimetresToPixels(headMm);
    } else {
        // The casts lose nothing, as `box` has already brought both values into 16 bits.
        arrow.length = static_cast<std::int16_t>(lengthPixels);
        arrow.headSize = static_cast<std::int16_t>(headPixels);
    }
    // Reports the final sizes before Finish, so a listener has them when the dialog ends.
    Update();
    if (rule.closes)
        Finish(true);
}

// The length box has no change handler, so this neither redraws nor emits; the number takes effect
// only when AcceptClicked reads it.
void ArrowsDialog::ShowPixelLength(int length)
{
    FindControl<QLineEdit>(this, kLengthPixels)->setText(QString::number(length));
}

} // namespace cartelio::ui
