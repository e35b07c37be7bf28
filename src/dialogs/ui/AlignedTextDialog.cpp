/*
 * Lets the user write a paragraph and choose its alignment, area size and frame. The constructor
 * builds the controls, connects them and then fills them from a private copy of the settings.
 * Option, frame and colour choices go into that copy and are emitted at once, while the text and
 * the two sizes are read only in Accept. Accept checks them, works out the final alignment value
 * and emits the settings before it finishes the dialog.
 */
#include "AlignedTextDialog.h"

#include "page/PageObject.h"
#include "platform/ui/ColourPicking.h"
#include "platform/ui/DialogGraphic.h"
#include "platform/ui/MultiLineTextBox.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

namespace cartelio::ui {

namespace {

// Limits a typed number to the 16-bit range, so 40000 is stored as 32767 rather than wrapping to a
// negative size.
std::int16_t ToArea(long long value)
{
    return static_cast<std::int16_t>(std::clamp<long long>(value, INT16_MIN, INT16_MAX));
}

} // namespace

AlignedTextDialog::AlignedTextDialog(const AlignedTextSettings& shown, const Colour& selectedColour,
                                     CustomColours& custom, ColourChooser& chooser, MessagePrompt& messages)
    : ProgramDialog(QStringLiteral("Insertar texto alineado"), QSize(493, 481), QPoint(105, 114)),
      m_settings(shown), m_selectedColour(selectedColour), m_custom(custom), m_chooser(chooser),
      m_messages(messages)
{
    constexpr int A = 10, B = 8, C = 14;
    m_options[0] = AddOption(this, kLeft, QStringLiteral("Alinear a la Izquierda"), {24, 24, 232, 24}, A);
    m_options[1] = AddOption(this, kRight, QStringLiteral("Alinear a la Derecha"), {24, 48, 232, 24}, A);
    m_options[2] = AddOption(this, kCentre, QStringLiteral("Alinear al Centro"), {24, 72, 232, 24}, A);
    m_options[3] = AddOption(this, kJustified, QStringLiteral("Alinear Justificado"), {24, 96, 232, 24}, A);
    AddFrame(this, kAlignmentFrame, QStringLiteral("Alineamiento"), {8, 8, 256, 128}, B);
    AddLabel(this, kSizeLabel, QStringLiteral("Tamaño area alineamiento"), {280, 16, 192, 16}, A);
    AddLabel(this, kWidthLabel, QStringLiteral("Ancho"), {312, 40, 48, 24}, A);
    m_width = AddTextBox(this, kWidth, QStringLiteral("Ancho"), {312, 64, 48, 24}, A, true);
    m_height = AddTextBox(this, kHeight, QStringLiteral("Alto"), {384, 64, 48, 24}, A, true);
    AddLabel(this, kHeightLabel, QStringLiteral("Alto"), {384, 40, 48, 24}, A, Qt::AlignCenter);
    AddLabel(this, kCross1, QStringLiteral("x"), {360, 35, 24, 24}, C, Qt::AlignCenter);
    AddLabel(this, kCross2, QStringLiteral("x"), {360, 63, 24, 24}, C, Qt::AlignCenter);
    m_text = new MultiLineTextBox(this);
    NameControl(m_text, kText, QStringLiteral("Texto"));
    m_text->setGeometry(8, 144, 480, 184);
    m_text->setFont(DialogFont(A));
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves to the next control instead of putting a tab character into the paragraph.
    m_text->setTabChangesFocus(true);
    AddLabel(this, kPixels, QStringLiteral("pixels"), {432, 64, 56, 24}, A, Qt::AlignCenter);
    // A little taller than 12 pixels, so that the box and its caption are not cut off.
    m_frameOn = AddCheckBox(this, kFrameOn, QStringLiteral("Quiero encuadrar el area"), {8, 337, 220, 18}, A);
    m_fillSwatch = AddGraphic(this, kFillSwatch, QStringLiteral("Color Fondo Area"), {8, 363, 32, 32}, {.reportsClicks = true});
    m_fillChoose = AddButton(this, kFillChoose, QStringLiteral("..."), {44, 363, 32, 32}, C);
    // Both choose buttons show only "...", so each is named after the colour it sets to tell them
    // apart.
    NameControl(m_fillChoose, kFillChoose, QStringLiteral("... Color Fondo Area"));
    AddLabel(this, kFillLabel, QStringLiteral("Color Fondo Area"), {80, 370, 190, 15}, A);
    m_borderSwatch = AddGraphic(this, kBorderSwatch, QStringLiteral("Color Borde Area"), {8, 400, 32, 32}, {.reportsClicks = true});
    m_borderChoose = AddButton(this, kBorderChoose, QStringLiteral("..."), {44, 400, 32, 32}, C);
    NameControl(m_borderChoose, kBorderChoose, QStringLiteral("... Color Borde Area"));
    AddLabel(this, kBorderLabel, QStringLiteral("Color Borde Area"), {80, 407, 190, 15}, A);
    auto* cancel = AddButton(this, kCancel, QStringLiteral("Cancelar"), {8, 444, 80, 24}, A);
    auto* accept = AddButton(this, kAccept, QStringLiteral("Aceptar"), {408, 444, 80, 24}, A);

    m_fillSwatch->Fill(m_settings.frameFill);
    m_borderSwatch->Fill(m_settings.frameColour);

    // Unlike toggled, clicked is not emitted by setChecked, so Prepare can tick an option without
    // reporting a change.
    for (int i = 0; i < 4; ++i)
        connect(m_options[i], &QRadioButton::clicked, this, [this, i] { OptionClicked(i); });
    connect(m_text, &QPlainTextEdit::textChanged, this, [this] {
        const int count = static_cast<int>(m_text->Text().size());
        setWindowTitle(QStringLiteral("Escritas %1").arg(count, 4, 10, QLatin1Char('0')));
    });
    connect(m_frameOn, &QCheckBox::clicked, this, &AlignedTextDialog::FrameClicked);
    // The swatch and the "..." button of a colour end in the same handler, so settings, swatch and
    // report stay in step whichever one is used.
    const auto takeFill = [this](Colour colour) {
        m_settings.frameFill = colour;
        m_fillSwatch->Fill(colour);
        emit Changed(m_settings);
    };
    const auto takeBorder = [this](Colour colour) {
        m_settings.frameColour = colour;
        m_borderSwatch->Fill(colour);
        emit Changed(m_settings);
    };
    TakeSelectedOnClick(m_fillSwatch, m_selectedColour, takeFill);
    TakeSelectedOnClick(m_borderSwatch, m_selectedColour, takeBorder);
    ChooseOnClick(m_fillChoose, m_chooser, m_custom, takeFill);
    ChooseOnClick(m_borderChoose, m_chooser, m_custom, takeBorder);
    connect(cancel, &QPushButton::clicked, this, [this] { Finish(false); });
    connect(accept, &QPushButton::clicked, this, &AlignedTextDialog::Accept);
    SetAcceptButton(accept);

    Prepare();
}

// Runs after the signals are connected, so each value must be set in a way that does not pass for
// user input.
void AlignedTextDialog::Prepare()
{
    {
        const QSignalBlocker quiet(m_text);   // the title counts what the user writes
        m_text->SetText(m_settings.text);
    }
    if (!m_settings.text.isEmpty())
        m_text->setFocus();
    m_width->setText(QString::number(m_settings.areaWidth));
    m_height->setText(QString::number(m_settings.areaHeight));
    const std::int32_t flags[4] = {m_settings.alignLeft, m_settings.alignRight, m_settings.alignCentre,
                                   m_settings.alignJustified};
    // The flags stand in the order of m_options, which is also the order of the indexes
    // OptionClicked receives.
    for (int i = 0; i < 4; ++i)
        if (flags[i] == 1)
            m_options[i]->setChecked(true);
    // Ticking the box from code does not emit clicked, so FrameClicked does not run and the two
    // buttons are enabled or disabled here by hand.
    m_frameOn->setChecked(m_settings.frameOn == 1);
    m_fillChoose->setEnabled(m_settings.frameOn == 1);
    m_borderChoose->setEnabled(m_settings.frameOn == 1);
}

void AlignedTextDialog::OptionClicked(int id)
{
    // `id` is the index 0..3 in m_options, not an Id value. All four flags are rewritten so that
    // the old choice is cleared; `alignment` itself is not touched until Accept.
    m_settings.alignLeft = id == 0 ? 1 : 0;
    m_settings.alignRight = id == 1 ? 1 : 0;
    m_settings.alignCentre = id == 2 ? 1 : 0;
    m_settings.alignJustified = id == 3 ? 1 : 0;
    emit Changed(m_settings);
}

void AlignedTextDialog::FrameClicked(bool checked)
{
    m_settings.frameOn = checked ? 1 : 0;
    m_fillChoose->setEnabled(checked);
    m_borderChoose->setEnabled(checked);
    emit Changed(m_settings);
}

QString AlignedTextDialog::OneLine(QString text)
{
    // The pair goes first: otherwise "a\r\nb" would get two blanks instead of one.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

void AlignedTextDialog::Accept()
{
    m_settings.text = OneLine(m_text->Text());
    const long long width = ReadNumber(m_width->text());
    const long long height = ReadNumber(m_height->text());
    // Stored before the check, so a refused size is still kept and reported, while the check below
    // uses the unclamped numbers.
    m_settings.areaWidth = ToArea(width);
    m_settings.areaHeight = ToArea(height);
    // Width 1200 passes and 1201 is refused, unless 1201 is the width given to KeepOwnArea.
    // Without that call m_ownArea is a default QSize of -1 by -1, which no positive number can
    // match.
    const bool widthFits = (width > 0 && width <= kMaxAreaWidth) || (width > 0 && width == m_ownArea.width());
    const bool heightFits = (height > 0 && height <= kMaxAreaHeight) || (height > 0 && height == m_ownArea.height());
    if (!widthFits || !heightFits || m_settings.text.isEmpty()) {
        m_messages.Show(QStringLiteral("Datos Incorrectos ...\r\nTamaño demasiado grande o faltan datos ..."),
                        kProgramTitle);
        emit Changed(m_settings);
        return;
    }
    // With no flag set, or only the left one, the result is kAlignLeft. This runs only for
    // accepted data, so the reports emitted while editing still carry the previous alignment.
    if (m_settings.alignRight == 1)
        m_settings.alignment = kAlignRight;
    else if (m_settings.alignCentre == 1)
        m_settings.alignment = kAlignCentre;
    else if (m_settings.alignJustified == 1)
        m_settings.alignment = kAlignJustified;
    else
        m_settings.alignment = kAlignLeft;
    emit Changed(m_settings);
    Finish(true);
}

} // namespace cartelio::ui
