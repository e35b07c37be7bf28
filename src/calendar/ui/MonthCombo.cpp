/*
 * Fills the month box and reads the month back from the item text.
 */
#include "MonthCombo.h"

#include "calendar/MonthRenderer.h"

#include <QComboBox>

namespace cartelio::ui {

void FillMonthCombo(QComboBox* combo)
{
    combo->clear();
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    for (int month = 1; month <= 12; ++month)
        combo->addItem(QStringLiteral("%1 - %2").arg(month, 2, 10, QLatin1Char('0')).arg(MonthName(month)));
    combo->setCurrentIndex(-1);
}

int SelectedMonth(const QComboBox* combo)
{
    const int index = combo->currentIndex();
    if (index < 0)
        return 0;
    const QString item = combo->itemText(index);
    // Typing can leave currentIndex on the old item, so the text is compared too: "01 - En" left
    // over from January gives 0.
    if (combo->isEditable() && combo->currentText() != item)
        return 0;
    bool ok = false;
    const int month = item.left(2).toInt(&ok);
    return ok ? month : 0;
}

} // namespace cartelio::ui
