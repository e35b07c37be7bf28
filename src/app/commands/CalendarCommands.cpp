/*
 * Opens the calendar's dialogs and turns month options into an object for the page. Choices made
 * in the month dialog flow into the shared CalendarState through its Changed signal, and an
 * accepted Finished leads through InsertConfiguredMonth and MonthObject to FinishInsertion. The
 * open flags in that state are tested and set before a dialog is created, so a request made while
 * one is set does nothing.
 */
#include "CalendarCommands.h"

#include "app/Editor.h"
#include "calendar/HolidayFile.h"
#include "calendar/MonthRenderer.h"
#include "calendar/ui/HolidayConfigurator.h"
#include "calendar/ui/MonthConfigurator.h"

namespace cartelio {

namespace {

// Inserts the month `options` configure, its name in the current text colour.
void InsertConfiguredMonth(Editor& editor, const MonthOptions& options)
{
    // Asked again although InsertMonth has asked already: this runs on acceptance, and the answer
    // from when the dialog opened need not still hold.
    if (!editor.page.objects.HasRoom(editor.Messages()))
        return;
    const TextStyle& style = editor.text.currentStyle;
    InsertionContext context = editor.Insertion();
    FinishInsertion(context, MonthObject(options, style.faceName, style.pointSize, style.textColour));
}

// Month names follow the current text colour at every drawing.
void BindNameColour(Editor& editor)
{
    // Bound once and kept. The function reads the style through the captured reference at each
    // call, so a later colour change is seen without binding again, and the editor must outlive
    // it.
    if (!editor.calendar.nameColour)
        editor.calendar.nameColour = [&editor] { return editor.text.currentStyle.textColour; };
}

} // namespace

PageObject MonthObject(const MonthOptions& options, const QString& faceName, std::int16_t pointSize,
                       Colour nameColour)
{
    // Measured from the origin, so the extent's right and bottom serve directly as width and
    // height.
    const MonthExtent extent = MeasureMonth(options.year, options.month, 0, 0, pointSize);
    PageObject month;
    month.kind = ObjectKind::Month;
    month.width = extent.right;
    month.height = extent.bottom;
    month.backColour = options.fillColour;
    month.textColour = nameColour;
    month.year = options.year;
    month.month = options.month;
    month.borderColour = options.borderColour;
    month.SetFaceName(faceName);
    month.pointSize = pointSize;
    month.includeHolidays = options.includeHolidays ? 1 : 0;
    month.transparentFill = options.transparentFill ? 1 : 0;
    month.framed = options.framed ? 1 : 0;
    month.alignment = static_cast<std::int16_t>(options.nameAlignment);
    return month;
}

void InsertMonth(Editor& editor)
{
    // Done ahead of the early returns, so the colour is bound even when no dialog opens.
    BindNameColour(editor);
    if (!editor.page.objects.HasRoom(editor.Messages()))
        return;
    if (editor.calendar.monthDialogOpen)
        return;
    CalendarState& calendar = editor.calendar;
    calendar.monthDialogOpen = true;
    auto* dialog = new ui::MonthConfigurator(calendar, calendar.monthOptions, HolidayFilePath(editor.programFolder),
                                             editor.selectedColour, editor.Colours(), editor.customColours);
    // The month options follow the dialog's controls as they are used (opening has set the
    // year and month already), "Cancelar" or not.
    calendar.monthOptions = dialog->Chosen();
    QObject::connect(dialog, &ui::MonthConfigurator::Changed,
                     [&calendar](const MonthOptions& options) { calendar.monthOptions = options; });
    // The options are read when the signal arrives, not when it is connected, so the month
    // inserted has the dialog's final choices. The editor is held by reference and must outlive
    // the dialog.
    QObject::connect(dialog, &ui::ProgramDialog::Finished, [&editor, dialog](bool accepted) {
        if (accepted)
            InsertConfiguredMonth(editor, dialog->Chosen());
    });
    dialog->Open();
}

void ShowHolidays(Editor& editor)
{
    if (editor.calendar.holidayDialogOpen)
        return;
    editor.calendar.holidayDialogOpen = true;
    auto* dialog = new ui::HolidayConfigurator(editor.calendar, HolidayFilePath(editor.programFolder),
                                               editor.selectedColour, editor.Colours(), editor.customColours,
                                               editor.Messages());
    dialog->Open();
}

} // namespace cartelio
