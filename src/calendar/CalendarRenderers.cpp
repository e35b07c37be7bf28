#include "CalendarState.h"
#include "MonthRenderer.h"

namespace cartelio {

void LoadMonthObjectOptions(const PageObject& object, MonthOptions& options)
{
    options.nameAlignment = object.alignment == 2 ? NameAlignment::Centre : NameAlignment::Left;
    options.includeHolidays = object.includeHolidays != 0;
    options.transparentFill = object.transparentFill != 0;
    options.framed = object.framed != 0;
}

void InstallCalendarRenderers(KindRenderers& renderers, CalendarState& state)
{
    renderers.Set(ObjectKind::Month, [&state](Surface& page, PageObject& object, bool) {
        LoadMonthObjectOptions(object, state.monthOptions);
        const Font font = NewFont(object.faceName, object.pointSize, kFontBold);
        MonthLook look;
        look.borderColour = object.borderColour;
        look.fillColour = object.backColour;
        look.nameColour = state.NameColour();
        look.font = &font;
        look.unit = object.pointSize;
        DrawMonth(page, state.monthOptions, state.holidayColours, object.year, object.month, object.x, object.y,
                  look);
    });
}

} // namespace cartelio
