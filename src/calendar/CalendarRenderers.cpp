#include "CalendarState.h"

namespace cartelio {

void InstallCalendarRenderers(KindRenderers&, CalendarState&) {}

} // namespace cartelio
