#pragma once

#include "page/KindRenderers.h"

namespace cartelio {

// State of the calendar tools: the holiday list, the month options and the guards of
// the month and holiday dialogs.
struct CalendarState {
};

// Kind 2, bound to the month options it updates while composing.
void InstallCalendarRenderers(KindRenderers& renderers, CalendarState& state);

} // namespace cartelio
