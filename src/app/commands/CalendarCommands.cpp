#include "CalendarCommands.h"

#include "app/Editor.h"

namespace cartelio {

void InsertMonth(Editor&) {}
void ShowHolidays(Editor&) {}

} // namespace cartelio
