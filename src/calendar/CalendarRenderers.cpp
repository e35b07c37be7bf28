/*
 * Connects month objects to the page's renderers: how one is drawn, which outside data its drawing
 * depends on, and how far it reaches. Drawing first copies the object's options into the shared
 * calendar state and then hands that state to DrawMonth, so the options left there are those of
 * the month drawn last. The state is captured by reference and must outlive the renderers.
 */
#include "CalendarState.h"
#include "MonthRenderer.h"
#include "page/KindExtents.h"

namespace cartelio {

void LoadMonthObjectOptions(const PageObject& object, MonthOptions& options)
{
    // Only 2 centres the name; any other stored value falls back to left.
    options.nameAlignment = object.alignment == 2 ? NameAlignment::Centre : NameAlignment::Left;
    options.includeHolidays = object.includeHolidays != 0;
    options.transparentFill = object.transparentFill != 0;
    options.framed = object.framed != 0;
}

// A month without a name gives an empty rectangle, tested before the size; a named month with no
// positive size gives the unbounded extent, as nothing can be measured.
QRect MonthObjectExtent(const PageObject& object)
{
    const int u = object.pointSize;
    const QString name = MonthName(object.month);
    if (name.isEmpty())
        return {};
    if (u <= 0)
        return kUnboundedExtent;
    const int x0 = object.x;
    const int y0 = object.y;
    const MonthExtent grid = MeasureMonth(object.year, object.month, x0, y0, u);
    const QFontMetrics metrics = PageFontMetrics(NewFont(object.faceName, object.pointSize, kFontBold));
    const int nameWidth = metrics.horizontalAdvance(name);
    // The name left from x0 - 5 or centred between x0 - 5 and the frame's right edge: both.
    const QRect nameBlock = TextBlockExtent(metrics, name, nameWidth);
    QRect extent(QPoint(x0 - 7, y0 - 7), QPoint(grid.right + 7, grid.bottom + 7));   // the frame's 4-pixel pen
    extent |= nameBlock.translated(x0 - 5, y0);
    // With x0 100, right edge 300 and a name 60 wide, the block starts at 169. The pixel taken off
    // the left and the two added on the right leave one spare on each side for rounding.
    extent |= nameBlock.translated((x0 + grid.right - nameWidth) / 2 - 1, y0).adjusted(0, 0, 2, 0);
    // Weekday letters and days: cells from x0 to past the last column's start.
    const QRect days(QPoint(x0, y0 + 2 * u),
                     QPoint(grid.right + metrics.horizontalAdvance(QStringLiteral("88")), grid.bottom + metrics.height()));
    // Grows with the font: a text height of 20 gives a margin of 7.
    const int margin = 2 + metrics.height() / 4;
    return extent | days.adjusted(-margin, -margin, margin, margin);
}

void InstallCalendarRenderers(KindRenderers& renderers, CalendarState& state)
{
    renderers.Set(ObjectKind::Month, [&state](Surface& page, PageObject& object, bool) {
        // Done before the null test, so composing on a null surface still updates the shared
        // options.
        LoadMonthObjectOptions(object, state.monthOptions);
        if (page.IsNull())
            return;
        const Font font = NewFont(object.faceName, object.pointSize, kFontBold);
        MonthLook look;
        look.borderColour = object.borderColour;
        look.fillColour = object.backColour;
        look.nameColour = object.textColour;
        look.font = &font;
        look.unit = object.pointSize;
        DrawMonth(page, state.monthOptions, state.holidayColours, object.year, object.month, object.x, object.y,
                  look);
    });
    // Holiday colours are not stored in the object, so all 372 cells are added, month by month,
    // including the zero ones.
    renderers.SetInputs(ObjectKind::Month, [&state](QByteArray& into) {
        for (int month = 1; month <= 12; ++month)
            for (int day = 1; day <= 31; ++day) {
                const Colour colour = state.holidayColours.At(day, month);
                into.append(reinterpret_cast<const char*>(&colour), sizeof colour);
            }
    });
    renderers.SetExtent(ObjectKind::Month, MonthObjectExtent);
}

} // namespace cartelio
