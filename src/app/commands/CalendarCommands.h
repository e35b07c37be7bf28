#pragma once

#include "page/PageObject.h"

namespace cartelio {

class Editor;
struct MonthOptions;

// "Insertar Mes de Almanaque" and "Dias Festivos".
void InsertMonth(Editor& editor);
void ShowHolidays(Editor& editor);

// The month object of `options`, with the name in `faceName` at cell unit `pointSize` and in
// `nameColour`, kept in its textColour (x and y left at 0; its box from there to the grid's
// right and bottom).
PageObject MonthObject(const MonthOptions& options, const QString& faceName, std::int16_t pointSize,
                       Colour nameColour);

} // namespace cartelio
