#pragma once

#include "calendar/CalendarState.h"
#include "platform/Prompts.h"
#include "platform/Surface.h"
#include "platform/ui/DialogKit.h"

#include <QDate>

#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace cartelio::ui {

class DialogGraphic;

// "Configurador de mes": edits state.monthOptions directly, each control at once, with a
// preview of the month (u = 16, "Tahoma" 16 bold) on the left. Opening sets the year and
// month to `today`'s and loads the holiday file when it exists. "Aceptar" and "Cancelar"
// (also Escape and the window manager's close) set monthDialogAccepted, clear
// monthDialogOpen and finish with that result; options changed stay changed either way.
// The swatches take `selectedColour` as it is when clicked; the "..." choosers share
// `customColours`. All references must outlive the dialog.
class MonthConfigurator : public ProgramDialog {
    Q_OBJECT
public:
    MonthConfigurator(CalendarState& state, const QString& holidayFilePath, const Colour& selectedColour,
                      ColourChooser& chooser, CustomColours& customColours, QDate today = QDate::currentDate());

    // The preview draws the name in `colour` from now on instead of the current text colour
    // (a month being changed keeps its own).
    void ShowNameColour(Colour colour);

    // The 262 x 282 preview as last drawn.
    const Surface& PreviewBitmap() const { return m_preview; }

protected:
    void Cancelled() override;

private:
    void BuildControls();
    void Initialise(const QString& holidayFilePath, QDate today);
    void Connect();
    void ApplyEnabling();
    void SetColour(Colour& target, DialogGraphic* swatch, Colour colour);
    void End(bool accepted);
    void RefreshMonthPreview();

    CalendarState& m_state;
    MonthOptions& m_options;
    const Colour& m_selectedColour;
    ColourChooser& m_chooser;
    CustomColours& m_customColours;
    Surface m_preview;
    std::optional<Colour> m_nameColour;

    DialogGraphic* m_previewControl = nullptr;
    QLineEdit* m_year = nullptr;
    QComboBox* m_month = nullptr;
    QRadioButton* m_left = nullptr;
    QRadioButton* m_centre = nullptr;
    QRadioButton* m_right = nullptr;
    QCheckBox* m_framed = nullptr;
    DialogGraphic* m_fillSwatch = nullptr;
    QPushButton* m_fillChooser = nullptr;
    QPushButton* m_borderChooser = nullptr;
    DialogGraphic* m_borderSwatch = nullptr;
    QCheckBox* m_transparent = nullptr;
    QCheckBox* m_holidays = nullptr;
    QPushButton* m_accept = nullptr;
    QPushButton* m_cancel = nullptr;
};

} // namespace cartelio::ui
