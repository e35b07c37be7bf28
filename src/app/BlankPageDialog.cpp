/*
 * Asks for the size, orientation, resolution and background of a blank page and hands the answer
 * to a callback. The constructor builds the controls, fills them from the initial choice and then
 * connects the signals. The controls hold the entries until Choice gathers them into a
 * BlankPageChoice, while the background is kept in m_background and painted on the swatch.
 * Accepting closes the dialog only when the size gives valid pixels and the callback, if there is
 * one, agrees.
 */
#include "BlankPageDialog.h"

#include "platform/ui/ColourPicking.h"
#include "platform/ui/DialogGraphic.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <cmath>

namespace cartelio::ui {

namespace {

constexpr int kFont = 10;

// The list's entries, in the order of SheetSize.
const char* const kSheetNames[] = {"A5", "A4", "A3", "Carta", "Personalizado"};

// Rounds to whole millimetres, so a custom width of 210.4 is shown as 210 and Choice reads back
// 210.
QString Millimetres(double mm) { return QString::number(std::round(mm)); }

} // namespace

BlankPageDialog::BlankPageDialog(const BlankPageChoice& initial, const Colour& selectedColour, ColourChooser& colours,
                                 CustomColours& customColours, MessagePrompt& messages,
                                 std::function<bool(const BlankPageChoice&)> accept)
    : ProgramDialog(QStringLiteral("Pagina en blanco"), QSize(344, 248)), m_messages(messages),
      m_accept(std::move(accept))
{
    BuildControls();
    // Needs the controls of BuildControls. The size signal is not connected yet, so Show calls
    // SizeChosen itself.
    Show(initial);
    connect(m_size, &QComboBox::currentIndexChanged, this, &BlankPageDialog::SizeChosen);
    PickOnSwatch(m_swatch, selectedColour, colours, customColours, [this] { return m_background; },
                 [this](Colour colour) {
                     // The colour is stored first because PaintSwatch fills from m_background.
                     m_background = colour;
                     PaintSwatch();
                 });
    auto* cancel = FindControl<QPushButton>(this, kCancel);
    auto* acceptButton = FindControl<QPushButton>(this, kAccept);
    connect(cancel, &QPushButton::clicked, this, [this] { Finish(false); });
    connect(acceptButton, &QPushButton::clicked, this, &BlankPageDialog::AcceptClicked);
    SetAcceptButton(acceptButton);
}

void BlankPageDialog::BuildControls()
{
    AddLabel(this, kSizeLabel, QString::fromUtf8("Tamaño"), {16, 16, 112, 24}, kFont);
    m_size = AddComboBox(this, kSizeList, QString::fromUtf8("Tamaño"), {136, 16, 192, 24}, kFont);
    for (const char* name : kSheetNames)
        m_size->addItem(QString::fromUtf8(name));
    AddLabel(this, kWidthLabel, QStringLiteral("Ancho mm"), {16, 52, 80, 24}, kFont);
    m_width = AddTextBox(this, kWidthBox, QStringLiteral("Ancho mm"), {96, 52, 64, 24}, DefaultDialogFont(), true);
    AddLabel(this, kHeightLabel, QStringLiteral("Alto mm"), {184, 52, 72, 24}, kFont);
    m_height = AddTextBox(this, kHeightBox, QStringLiteral("Alto mm"), {264, 52, 64, 24}, DefaultDialogFont(), true);
    AddLabel(this, kOrientationLabel, QStringLiteral("Orientacion"), {16, 88, 112, 24}, kFont);
    m_portrait = AddOption(this, kPortrait, QStringLiteral("Vertical"), {136, 88, 88, 24}, kFont);
    m_landscape = AddOption(this, kLandscape, QStringLiteral("Horizontal"), {228, 88, 100, 24}, kFont);
    AddLabel(this, kResolutionLabel, QStringLiteral("Resolucion"), {16, 124, 112, 24}, kFont);
    m_resolution = AddComboBox(this, kResolutionList, QStringLiteral("Resolucion"), {136, 124, 192, 24}, kFont);
    // The number travels as item data, so Show and Choice match on it and never parse the "ppp"
    // text.
    for (int dpi : kBlankPageResolutions)
        m_resolution->addItem(QString::number(dpi) + QStringLiteral(" ppp"), dpi);
    AddLabel(this, kColourLabel, QStringLiteral("Color de fondo"), {16, 160, 112, 24}, kFont);
    m_swatch = AddGraphic(this, kSwatch, QStringLiteral("Color de fondo"), {136, 160, 56, 24}, {.reportsClicks = true});
    AddButton(this, kCancel, QStringLiteral("Cancelar"), {8, 212, 80, 24}, kFont);
    AddButton(this, kAccept, QStringLiteral("Aceptar"), {256, 212, 80, 24}, kFont);
}

void BlankPageDialog::Show(const BlankPageChoice& choice)
{
    // The list index is the SheetSize value, and Choice casts it back the same way; reordering one
    // without the other would select the wrong sheet.
    m_size->setCurrentIndex(static_cast<int>(choice.size));
    m_width->setText(Millimetres(choice.customWidthMm));
    m_height->setText(Millimetres(choice.customHeightMm));
    (choice.landscape ? m_landscape : m_portrait)->setChecked(true);
    // findData gives -1 for a resolution that is not in the list; the second entry is then
    // selected.
    const int resolution = m_resolution->findData(choice.dotsPerInch);
    m_resolution->setCurrentIndex(resolution >= 0 ? resolution : 1);
    // A negative background stands for no colour and starts as white.
    m_background = choice.background < 0 ? kWhite : choice.background;
    PaintSwatch();
    SizeChosen();
}

BlankPageChoice BlankPageDialog::Choice() const
{
    BlankPageChoice choice;
    // With nothing selected the index is -1, which becomes 0, the first sheet.
    choice.size = static_cast<SheetSize>(std::max(0, m_size->currentIndex()));
    // The boxes are read whatever the sheet, since disabling them does not clear their text.
    choice.customWidthMm = static_cast<double>(ReadNumber(m_width->text()));
    choice.customHeightMm = static_cast<double>(ReadNumber(m_height->text()));
    choice.landscape = m_landscape->isChecked();
    choice.dotsPerInch = m_resolution->currentData().toInt();
    choice.background = m_background;
    return choice;
}

// The millimetre boxes serve "Personalizado" only, which is sized as typed.
void BlankPageDialog::SizeChosen()
{
    const bool custom = m_size->currentIndex() == static_cast<int>(SheetSize::Custom);
    for (QWidget* control : std::initializer_list<QWidget*>{m_width, m_height, FindControl<QWidget>(this, kWidthLabel),
                                                            FindControl<QWidget>(this, kHeightLabel)})
        control->setEnabled(custom);
    for (QWidget* control : std::initializer_list<QWidget*>{m_portrait, m_landscape,
                                                            FindControl<QWidget>(this, kOrientationLabel)})
        control->setEnabled(!custom);
}

void BlankPageDialog::PaintSwatch() { m_swatch->Fill(m_background); }

void BlankPageDialog::AcceptClicked()
{
    const BlankPageChoice choice = Choice();
    // Without a pixel size the message is shown and the dialog stays open with its entries, before
    // the callback is asked.
    if (!BlankPagePixels(choice)) {
        m_messages.Show(QString::fromUtf8("Tamaño de pagina fuera de limites ..."), kProgramTitle);
        return;
    }
    // An empty callback counts as agreement; one that returns false leaves the dialog open.
    if (m_accept && !m_accept(choice))
        return;
    Finish(true);
}

} // namespace cartelio::ui
