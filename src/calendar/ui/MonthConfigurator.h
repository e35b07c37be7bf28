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

// "Configurador de mes": shows the month options `shown` with a preview of the month
// (u = 16, "Tahoma" 16 bold) on the left, and reports each use of a control at once
// through Changed, with the options as they then stand. Opening sets the year and month to
// `today`'s and loads the holiday colours of the file into state.holidayColours when it
// exists (without it, holidays are not included); Chosen() has those options from the
// start. "Aceptar" and "Cancelar" (also Escape and the window manager's close) set
// state.monthDialogAccepted, clear state.monthDialogOpen and finish with that result;
// Chosen() holds the options until the dialog is deleted. The swatches take
// `selectedColour` as it is when clicked; the "..." choosers share `customColours`. All
// references must outlive the dialog.
class MonthConfigurator : public ProgramDialog {
    Q_OBJECT
public:
    // The ids of the controls, their object names.
    enum Id : int {
        kPreview = 7701,
        kPreviewLabel = 7702,
        kYear = 7703,
        kYearLabel = 7704,
        kMonth = 7705,
        kMonthLabel = 7706,
        kLeft = 7707,
        kCentre = 7708,
        kRight = 7709,
        kAlignmentFrame = 7710,
        kFramed = 7711,
        kFillSwatch = 7712,
        kFillChoose = 7713,
        kFillLabel = 7714,
        kBorderChoose = 7715,
        kBorderSwatch = 7716,
        kBorderLabel = 7717,
        kTransparent = 7718,
        kHolidays = 7719,
        kNote = 7720,
        kAccept = 7721,
        kCancel = 7722,
    };

    MonthConfigurator(CalendarState& state, const MonthOptions& shown, const QString& holidayFilePath,
                      const Colour& selectedColour, ColourChooser& chooser, CustomColours& customColours,
                      QDate today = QDate::currentDate());

    const MonthOptions& Chosen() const { return m_options; }

    // The preview draws the name in `colour` from now on instead of the current text colour
    // (a month being changed keeps its own).
    void ShowNameColour(Colour colour);

    // The 262 x 282 preview as last drawn.
    const Surface& PreviewBitmap() const { return m_preview; }

signals:
    void Changed(const MonthOptions& options);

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
    // A control has changed the options: the preview and Changed follow.
    void Update();

    CalendarState& m_state;
    MonthOptions m_options;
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
