#pragma once

namespace cartelio {

class Editor;

// "Insertar Mes de Almanaque" and "Dias Festivos".
void InsertMonth(Editor& editor);
void ShowHolidays(Editor& editor);

} // namespace cartelio
