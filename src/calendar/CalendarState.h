#pragma once

#include "HolidayColours.h"
#include "HolidayList.h"
#include "MonthOptions.h"
#include "page/KindRenderers.h"
#include "platform/Colour.h"

#include <functional>

namespace cartelio {

// State of the calendar tools: the holiday list, the month options and the guards of
// the month and holiday dialogs.
struct CalendarState {
    HolidayList holidays;             // edited by the holiday configurator
    HolidayColours holidayColours;    // as last loaded from the holiday file
    MonthOptions monthOptions;

    bool monthDialogOpen = false;     // "Configurador de mes" is showing
    bool monthDialogAccepted = false; // its last result: "Aceptar"
    bool holidayDialogOpen = false;   // "Configurador Dias Festivos" is showing

    // The colour of month names, read at every drawing (the current text colour).
    // Set by the application; black while unset.
    std::function<Colour()> nameColour;

    Colour NameColour() const { return nameColour ? nameColour() : kBlack; }
};

// Kind 2, bound to the month options it updates while composing.
void InstallCalendarRenderers(KindRenderers& renderers, CalendarState& state);

// The month object's own options copied into `options`, as composition does before drawing it.
void LoadMonthObjectOptions(const PageObject& object, MonthOptions& options);

// The rectangle outside which drawing the month object changes no pixel: its frame, its
// name where DrawMonth places it and the day grid with its texts, widened by a margin.
QRect MonthObjectExtent(const PageObject& object);

} // namespace cartelio
