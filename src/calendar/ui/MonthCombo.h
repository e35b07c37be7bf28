#pragma once

class QComboBox;

namespace cartelio::ui {

// Fills a month combo box with "01 - Enero" .. "12 - Diciembre", no item selected.
// The box is editable and never adds what is typed into it.
void FillMonthCombo(QComboBox* combo);

// The month of the selected item, from its first two characters; 0 when no item is
// selected, which includes an edit field whose text no longer is the selected item's.
int SelectedMonth(const QComboBox* combo);

} // namespace cartelio::ui
