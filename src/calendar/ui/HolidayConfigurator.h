#pragma once

#include "calendar/CalendarState.h"
#include "platform/Prompts.h"
#include "platform/ui/DialogKit.h"

#include <QDate>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace cartelio::ui {

class DialogGraphic;

// What has happened to the holiday list since the dialog opened.
enum class HolidayChanges { None = -1, Unsaved = 0, Saved = 1 };

// "Configurador Dias Festivos": edits state.holidays (loaded from the file when it
// exists) and writes the file only on "Grabar fichero", "Borrar fichero" or a confirmed
// save on "Salir". "Salir" (also Escape and the window manager's close) clears
// holidayDialogOpen and finishes. A new holiday's day must exist in `today`'s year.
// The swatch takes `selectedColour` as it is when clicked; "..." shares `customColours`.
// All references must outlive the dialog.
class HolidayConfigurator : public ProgramDialog {
    Q_OBJECT
public:
    HolidayConfigurator(CalendarState& state, QString holidayFilePath, const Colour& selectedColour,
                        ColourChooser& chooser, CustomColours& customColours, MessagePrompt& messages,
                        QDate today = QDate::currentDate());

    // The colour the next inserted holiday gets.
    Colour HolidayColour() const { return m_holidayColour; }
    HolidayChanges Changes() const { return m_changes; }

    // The text of slot `index`'s line: "003 dia 6 de Enero", or "003 " when deleted.
    static QString LineText(const HolidayList& list, int index);

protected:
    void Cancelled() override;

private:
    void BuildControls();
    void Connect();
    void FillHolidayListBox();
    void SetHolidayColour(Colour colour);
    int SelectedSlot() const;
    void InsertHoliday();
    void DeleteHoliday();
    void SaveFile();
    void DeleteFile();
    void Exit();

    CalendarState& m_state;
    HolidayList& m_list;
    QString m_path;
    const Colour& m_selectedColour;
    ColourChooser& m_chooser;
    CustomColours& m_customColours;
    MessagePrompt& m_messages;
    int m_year;
    Colour m_holidayColour = 0x008B00;
    HolidayChanges m_changes = HolidayChanges::None;

    QLineEdit* m_day = nullptr;
    QComboBox* m_month = nullptr;
    DialogGraphic* m_swatch = nullptr;
    QPushButton* m_chooseColour = nullptr;
    QListWidget* m_lines = nullptr;
    QPushButton* m_exit = nullptr;
    QPushButton* m_deleteFile = nullptr;
    QPushButton* m_saveFile = nullptr;
    QPushButton* m_insert = nullptr;
    QPushButton* m_delete = nullptr;
};

} // namespace cartelio::ui
