/*
 * Edits its own copy of the month options and shows the result at once. The option handlers write
 * their value and then call Update, which redraws the preview through DrawMonth and emits Changed
 * with the whole set, so a listener can follow along before the dialog is accepted. Initialise
 * sets options and controls from the passed values, today's date and the holiday file. End records
 * in the shared CalendarState whether the dialog was accepted and that it is no longer open.
 */
#include "MonthConfigurator.h"

#include "MonthCombo.h"
#include "calendar/HolidayFile.h"
#include "calendar/MonthRenderer.h"
#include "platform/ui/ColourPicking.h"
#include "platform/ui/DialogGraphic.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

namespace cartelio::ui {

namespace {

constexpr int kPreviewWidth = 262;
constexpr int kPreviewHeight = 282;
constexpr int kMaxYearDigits = 5;

} // namespace

MonthConfigurator::MonthConfigurator(CalendarState& state, const MonthOptions& shown,
                                     const QString& holidayFilePath, const Colour& selectedColour,
                                     ColourChooser& chooser, CustomColours& customColours, QDate today)
    : ProgramDialog(QStringLiteral("Configurador de mes"), QSize(626, 419), QPoint(109, 100)),
      m_state(state),
      m_options(shown),
      m_selectedColour(selectedColour),
      m_chooser(chooser),
      m_customColours(customColours)
{
    BuildControls();
    Initialise(holidayFilePath, today);
    // Connect comes last: with the handlers in place, setting the year text in Initialise would
    // call Update and draw on m_preview before its surface is created.
    Connect();
}

void MonthConfigurator::BuildControls()
{
    m_previewControl = AddGraphic(this, kPreview, QStringLiteral("Vista previa del mes"), {8, 24, 262, 282});
    AddLabel(this, kPreviewLabel, QStringLiteral("Renderizacion del mes sin tamaño fuente"), {8, 8, 264, 16}, 8,
             Qt::AlignCenter);
    m_year = AddTextBox(this, kYear, QStringLiteral("Año"), {280, 24, 56, 32}, 14, true);
    m_year->setMaxLength(kMaxYearDigits);
    AddLabel(this, kYearLabel, QStringLiteral("Año"), {280, 0, 56, 24}, 14, Qt::AlignCenter);
    m_month = AddComboBox(this, kMonth, QStringLiteral("Mes del año"), {344, 24, 240, 32}, 14);
    AddLabel(this, kMonthLabel, QStringLiteral("Mes del año"), {344, 0, 240, 24}, 14, Qt::AlignCenter);
    AddFrame(this, kAlignmentFrame, QStringLiteral("Posicion nombre del mes"), {280, 64, 336, 96}, 8);
    m_left = AddOption(this, kLeft, QStringLiteral("Alineamiento del mes a la izquierda"), {288, 80, 312, 24}, 12);
    m_centre = AddOption(this, kCentre, QStringLiteral("Alineamiento del mes al centro"), {288, 104, 312, 24}, 12);
    m_right = AddOption(this, kRight, QStringLiteral("Alineamiento del mes a la derecha"), {288, 128, 312, 24}, 12);
    auto* alignment = new QButtonGroup(this);
    for (QRadioButton* option : {m_left, m_centre, m_right})
        alignment->addButton(option);
    m_framed = AddCheckBox(this, kFramed, QStringLiteral("Quiero un fondo de color en mes"), {280, 168, 336, 24}, 14);
    m_fillSwatch = AddGraphic(this, kFillSwatch, QStringLiteral("Color fondo mes"), {280, 200, 30, 30}, {.reportsClicks = true});
    m_fillChooser = AddButton(this, kFillChoose, QStringLiteral("..."), {320, 204, 40, 24}, 18);
    m_fillChooser->setAccessibleName(QStringLiteral("... Color fondo mes"));
    AddLabel(this, kFillLabel, QStringLiteral("Color fondo mes"), {368, 204, 248, 24}, 14);
    m_borderChooser = AddButton(this, kBorderChoose, QStringLiteral("..."), {320, 240, 40, 24}, 18);
    m_borderChooser->setAccessibleName(QStringLiteral("... Color borde mes"));
    m_borderSwatch = AddGraphic(this, kBorderSwatch, QStringLiteral("Color borde mes"), {280, 236, 30, 30}, {.reportsClicks = true});
    AddLabel(this, kBorderLabel, QStringLiteral("Color borde mes"), {368, 240, 248, 24}, 14);
    m_transparent = AddCheckBox(this, kTransparent, QStringLiteral("Color fondo transparente"), {280, 272, 336, 24}, 14);
    m_holidays = AddCheckBox(this, kHolidays, QStringLiteral("Incluir dias festivos"), {8, 307, 336, 24}, 14);
    QLabel* note = AddLabel(this, kNote,
                            QStringLiteral("El tamaño del mes, depende de la configuracion que des al texto. "
                                           "Puedes poner fuente distinta, asi como cualquier tamaño, en : "
                                           "Personalizar --> Propiedades Texto."),
                            {8, 336, 336, 72}, 10, Qt::AlignLeft | Qt::AlignTop);
    note->setWordWrap(true);
    note->setFont(DialogFont(10));
    note->setFrameStyle(QFrame::Box | QFrame::Plain);
    note->setAutoFillBackground(true);
    note->setStyleSheet(QStringLiteral("QLabel { color: #808080; background: #ffffff; border: 1px solid black; }"));
    m_accept = AddButton(this, kAccept, QStringLiteral("Aceptar"), {528, 336, 90, 32}, 14);
    m_cancel = AddButton(this, kCancel, QStringLiteral("Cancelar"), {528, 375, 90, 32}, 14);
}

void MonthConfigurator::Initialise(const QString& holidayFilePath, QDate today)
{
    // NameAlignment has no value for the right, so this option is shown but cannot be chosen.
    m_right->setEnabled(false);
    // The dialog opens on today's month, whatever year and month were passed; alignment, frame and
    // colours keep the passed values.
    m_options.year = today.year();
    m_options.month = today.month();
    m_year->setText(QString::number(m_options.year));
    if (QFile::exists(holidayFilePath)) {
        m_holidays->setEnabled(true);
        // Only the colours: the list may hold unsaved edits of an open holiday configurator.
        HolidayList scratch;
        LoadHolidays(holidayFilePath, scratch, m_state.holidayColours);
    } else {
        m_holidays->setEnabled(false);
        // With no file there is nothing to colour, so a passed includeHolidays is switched off as
        // well, before the check box is set from it.
        m_state.holidayColours.Clear();
        m_options.includeHolidays = false;
    }
    m_transparent->setChecked(m_options.transparentFill);
    m_holidays->setChecked(m_options.includeHolidays);
    m_framed->setChecked(m_options.framed);
    ApplyEnabling();
    m_fillSwatch->Fill(m_options.fillColour);
    m_borderSwatch->Fill(m_options.borderColour);
    FillMonthCombo(m_month);
    // FillMonthCombo leaves no item selected, so the choice has to follow it; items count from 0,
    // so May is index 4.
    m_month->setCurrentIndex(m_options.month - 1);
    (m_options.nameAlignment == NameAlignment::Centre ? m_centre : m_left)->setChecked(true);
    m_preview = Surface(kPreviewWidth, kPreviewHeight, kWhite);
    // Drawn directly rather than through Update, so opening the dialog emits no Changed.
    RefreshMonthPreview();
}

void MonthConfigurator::Connect()
{
    connect(m_year, &QLineEdit::textChanged, this, [this](const QString& text) {
        // The upper limit matches the five characters the box accepts; the lower one keeps
        // negative years away from WeekdayOf, which is meant for years from 0.
        m_options.year = static_cast<int>(std::clamp<long long>(ReadNumber(text), 0, 99999));
        Update();
    });
    const auto monthChanged = [this] {
        const int month = SelectedMonth(m_month);
        // While a name is half typed SelectedMonth gives 0; the last valid month then stays, so
        // DrawMonth still has one to draw.
        if (month >= 1 && month <= 12)
            m_options.month = month;
        Update();
    };
    connect(m_month, &QComboBox::currentIndexChanged, this, monthChanged);
    connect(m_month, &QComboBox::editTextChanged, this, monthChanged);
    // clicked, unlike toggled, does not also fire for the button that loses its mark.
    connect(m_left, &QRadioButton::clicked, this, [this] {
        m_options.nameAlignment = NameAlignment::Left;
        Update();
    });
    connect(m_centre, &QRadioButton::clicked, this, [this] {
        m_options.nameAlignment = NameAlignment::Centre;
        Update();
    });
    connect(m_framed, &QCheckBox::toggled, this, [this](bool on) {
        m_options.framed = on;
        ApplyEnabling();
        Update();
    });
    connect(m_transparent, &QCheckBox::toggled, this, [this](bool on) {
        m_options.transparentFill = on;
        // framed need not be tested here, because ApplyEnabling lets this box be clicked only
        // while it is on.
        m_fillChooser->setEnabled(!on);
        Update();
    });
    connect(m_holidays, &QCheckBox::toggled, this, [this](bool on) {
        m_options.includeHolidays = on;
        Update();
    });
    // Each callback ties one option to its swatch, so a click on the swatch and a choice through
    // "..." end in the same SetColour.
    const auto takeFill = [this](Colour colour) { SetColour(m_options.fillColour, m_fillSwatch, colour); };
    const auto takeBorder = [this](Colour colour) { SetColour(m_options.borderColour, m_borderSwatch, colour); };
    TakeSelectedOnClick(m_fillSwatch, m_selectedColour, takeFill);
    TakeSelectedOnClick(m_borderSwatch, m_selectedColour, takeBorder);
    ChooseOnClick(m_fillChooser, m_chooser, m_customColours, takeFill);
    ChooseOnClick(m_borderChooser, m_chooser, m_customColours, takeBorder);
    connect(m_accept, &QPushButton::clicked, this, [this] { End(true); });
    SetAcceptButton(m_accept);
    connect(m_cancel, &QPushButton::clicked, this, [this] { End(false); });
}

void MonthConfigurator::ApplyEnabling()
{
    const bool framed = m_options.framed;
    // Without a frame all three are off. With a frame and a transparent fill, border and
    // transparency stay available and only the fill colour is locked.
    m_fillChooser->setEnabled(framed && !m_options.transparentFill);
    m_borderChooser->setEnabled(framed);
    m_transparent->setEnabled(framed);
}

void MonthConfigurator::SetColour(Colour& target, DialogGraphic* swatch, Colour colour)
{
    // target refers to a field of m_options, so it must be set before Update redraws from there.
    target = colour;
    swatch->Fill(colour);
    Update();
}

void MonthConfigurator::Update()
{
    RefreshMonthPreview();
    emit Changed(m_options);
}

void MonthConfigurator::End(bool accepted)
{
    // Both flags are set before Finish, so code that runs when the dialog finishes reads the new
    // values.
    m_state.monthDialogAccepted = accepted;
    m_state.monthDialogOpen = false;
    Finish(accepted);
}

void MonthConfigurator::Cancelled() { End(false); }

void MonthConfigurator::ShowNameColour(Colour colour)
{
    // From now on this colour replaces the one from m_state in the preview. Changed is not
    // emitted, as the name colour is no part of MonthOptions.
    m_nameColour = colour;
    RefreshMonthPreview();
}

void MonthConfigurator::RefreshMonthPreview()
{
    m_preview.ClearTarget(kWhite);
    const Font font = NewFont(QStringLiteral("Tahoma"), 16, kFontBold);
    MonthLook look;
    look.borderColour = m_options.borderColour;
    look.fillColour = m_options.fillColour;
    look.nameColour = m_nameColour.value_or(m_state.NameColour());
    // look only points to font, so font must live until DrawMonth returns.
    look.font = &font;
    look.unit = 16;
    // From (12, 10) with u = 16 the right edge is 12 + 7 * 34 = 250. A month spread over six weeks
    // ends at 10 + 64 + 6 * 32 = 266, so the frame's corner is (255, 271), inside the 262 x 282
    // preview. Moving the start or raising the unit needs this sum again.
    DrawMonth(m_preview, m_options, m_state.holidayColours, m_options.year, m_options.month, 12, 10, look);
    m_previewControl->Picture().CopyBitmap(m_preview);
    m_previewControl->Redraw();
}

} // namespace cartelio::ui
