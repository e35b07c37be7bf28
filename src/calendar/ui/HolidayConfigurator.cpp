/*
 * Lets the user edit the shared holiday list in place and write it to disk on request. An
 * insertion or deletion changes m_list, rebuilds the visible lines from it and marks the changes
 * Unsaved; saving marks them Saved, and Exit asks about saving only while they are Unsaved. The
 * line text doubles as the key back to the data: LineText writes the slot number first and
 * SelectedSlot reads it again. Because m_list refers to state.holidays, answering No at the end
 * skips the writing but does not undo the edits.
 */
#include "HolidayConfigurator.h"

#include "HolidayLineDelegate.h"
#include "MonthCombo.h"
#include "calendar/HolidayFile.h"
#include "calendar/MonthRenderer.h"
#include "platform/ui/ColourPicking.h"
#include "platform/ui/DialogGraphic.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>

namespace cartelio::ui {

namespace {

constexpr int kLinesBeforeSelecting = 6;

const QString kAskSave = QStringLiteral("Ha realizado cambios en dias festivos ...\r\nDesea grabar los cambios ?");
const QString kSaved = QStringLiteral("Termine de grabar colores dias festivos ...");
const QString kFileDeleted = QStringLiteral("Fichero borrado ...");
const QString kInvalid =
    QStringLiteral("Tienes que seleccionar mes, escribir dia y seleccionar un color, todo correctamente ...");
const QString kListed = QStringLiteral("Este dia ya esta en la lista de festivos ...");
const QString kFull = QStringLiteral("No caben mas dias festivos en la lista ...");

} // namespace

HolidayConfigurator::HolidayConfigurator(CalendarState& state, QString holidayFilePath, const Colour& selectedColour,
                                         ColourChooser& chooser, CustomColours& customColours,
                                         MessagePrompt& messages, QDate today)
    // The holiday list (8 + 214 pixels high) needs a client area 230 high.
    : ProgramDialog(QStringLiteral("Configurador Dias Festivos"), QSize(746, 230), QPoint(105, 114)),
      m_state(state),
      m_list(state.holidays),
      m_path(std::move(holidayFilePath)),
      m_selectedColour(selectedColour),
      m_chooser(chooser),
      m_customColours(customColours),
      m_messages(messages),
      m_year(today.year())
{
    BuildControls();
    if (QFile::exists(m_path)) {
        LoadHolidays(m_path, m_list, m_state.holidayColours);
        FillHolidayListBox();
    } else {
        // Without a file the list starts empty, dropping whatever state.holidays held, and the
        // three buttons that need a file or an entry stay off until an insertion or a save turns
        // them on.
        m_list.Clear();
        m_deleteFile->setEnabled(false);
        m_saveFile->setEnabled(false);
        m_delete->setEnabled(false);
    }
    FillMonthCombo(m_month);
    SetHolidayColour(0x008B00);
    m_changes = HolidayChanges::None;
    Connect();
}

void HolidayConfigurator::BuildControls()
{
    AddLabel(this, 7723, QStringLiteral("Dia"), {8, 8, 40, 24}, 14);
    m_day = AddTextBox(this, 7724, QStringLiteral("Dia"), {8, 32, 32, 32}, 14, true);
    m_day->setMaxLength(9);
    AddLabel(this, 7725, QStringLiteral("Mes del año"), {48, 8, 192, 24}, 14, Qt::AlignCenter);
    m_month = AddComboBox(this, 7726, QStringLiteral("Mes del año"), {48, 32, 192, 24}, 14);
    AddLabel(this, 7727, QStringLiteral("Color del dia festivo"), {96, 80, 192, 24}, 14);
    m_swatch = AddGraphic(this, 7728, QStringLiteral("Color del dia festivo"), {8, 76, 30, 30}, {.reportsClicks = true});
    m_chooseColour = AddButton(this, 7729, QStringLiteral("..."), {48, 80, 40, 24}, 18);
    m_chooseColour->setAccessibleName(QStringLiteral("... Color del dia festivo"));
    m_lines = AddListBox(this, 7730, QStringLiteral("Dias festivos"), {288, 8, 260, 214}, 14);
    // setItemDelegate does not take ownership, so the delegate is given the list box as parent and
    // is destroyed with it.
    m_lines->setItemDelegate(new HolidayLineDelegate(m_lines));
    m_lines->setUniformItemSizes(true);
    m_lines->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_lines->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Row i must stay slot i: FillHolidayListBox adds the lines in slot order and picks the last
    // one by row number.
    m_lines->setSortingEnabled(false);
    m_exit = AddButton(this, 7731, QStringLiteral("Salir"), {8, 152, 56, 32}, 14);
    m_deleteFile = AddButton(this, 7732, QStringLiteral("Borrar fichero"), {552, 8, 184, 32}, 14);
    m_saveFile = AddButton(this, 7733, QStringLiteral("Grabar fichero"), {552, 40, 184, 32}, 14);
    m_insert = AddButton(this, 7734, QStringLiteral("Insertar dia festivo"), {552, 88, 184, 32}, 14);
    m_delete = AddButton(this, 7735, QStringLiteral("Borrar dia festivo"), {552, 120, 184, 32}, 14);
    QLabel* hint = AddLabel(this, 7736,
                            QStringLiteral("Para captar el color de un dia insertado, doble click en listbox"),
                            {92, 112, 190, 75}, 12, Qt::AlignLeft | Qt::AlignTop);
    hint->setWordWrap(true);
    hint->setFont(DialogFont(12));
    hint->setStyleSheet(QStringLiteral("QLabel { color: #c0c0c0; background: #ffffff; border: 1px solid black; }"));
}

void HolidayConfigurator::Connect()
{
    const auto setColour = [this](Colour colour) { SetHolidayColour(colour); };
    TakeSelectedOnClick(m_swatch, m_selectedColour, setColour);
    ChooseOnClick(m_chooseColour, m_chooser, m_customColours, setColour);
    connect(m_lines, &QListWidget::itemDoubleClicked, this, [this] {
        const int slot = SelectedSlot();
        if (slot >= 0)
            SetHolidayColour(m_list[slot].colour);
    });
    connect(m_insert, &QPushButton::clicked, this, &HolidayConfigurator::InsertHoliday);
    connect(m_delete, &QPushButton::clicked, this, &HolidayConfigurator::DeleteHoliday);
    connect(m_saveFile, &QPushButton::clicked, this, &HolidayConfigurator::SaveFile);
    connect(m_deleteFile, &QPushButton::clicked, this, &HolidayConfigurator::DeleteFile);
    connect(m_exit, &QPushButton::clicked, this, &HolidayConfigurator::Exit);
}

// Three digits cover each slot, 000 to 400, and SelectedSlot depends on that width. A deleted slot
// keeps its number so that the lines still match the slots.
QString HolidayConfigurator::LineText(const HolidayList& list, int index)
{
    const HolidayRecord& slot = list[index];
    const QString number = QStringLiteral("%1").arg(index, 3, 10, QLatin1Char('0'));
    if (!slot.IsLive())
        return number + QLatin1Char(' ');
    return QStringLiteral("%1 dia %2 de %3").arg(number).arg(slot.day).arg(MonthName(slot.month));
}

void HolidayConfigurator::FillHolidayListBox()
{
    m_lines->clear();
    for (int i = 0; i < m_list.Count(); ++i) {
        auto* item = new QListWidgetItem(LineText(m_list, i), m_lines);
        item->setData(Qt::UserRole, m_list[i].colour);
    }
    // clear() has dropped the selection. From seven lines on, the last one becomes current and is
    // scrolled into view, which brings up a holiday just inserted, since it is added at the end.
    if (m_list.Count() > kLinesBeforeSelecting) {
        m_lines->setCurrentRow(m_list.Count() - 1);
        m_lines->scrollToItem(m_lines->currentItem());
    }
}

void HolidayConfigurator::SetHolidayColour(Colour colour)
{
    m_holidayColour = colour;
    m_swatch->Fill(colour);
}

int HolidayConfigurator::SelectedSlot() const
{
    const QList<QListWidgetItem*> selected = m_lines->selectedItems();
    if (selected.isEmpty())
        return -1;
    // The first three characters give the slot, so "003 dia 6 de Enero" gives 3; the range check
    // turns an index that is not in use into -1.
    bool ok = false;
    const int slot = selected.front()->text().left(3).toInt(&ok);
    return ok && slot >= 0 && slot < m_list.Count() ? slot : -1;
}

void HolidayConfigurator::InsertHoliday()
{
    const int month = SelectedMonth(m_month);
    // The clamp makes the value fit an int, and 1000 is still beyond any month's length, so a huge
    // number is refused below.
    const int day = static_cast<int>(std::clamp<long long>(ReadNumber(m_day->text()), 0, 1000));
    // The day is checked against the year of `today`: 29 February passes in 2024 but not in 2023,
    // though a record stores no year. With no month selected DaysInMonth returns 0, so no day
    // fits.
    if (day <= 0 || day > DaysInMonth(month, m_year) || month < 1 || month > 12) {
        m_messages.Show(kInvalid, kProgramTitle);
        return;
    }
    // Only live slots count, so a day deleted earlier can be inserted again and gets a new slot.
    if (m_list.IsHolidayListed(day, month)) {
        m_messages.Show(kListed, kProgramTitle);
        return;
    }
    if (m_list.Add(day, month, m_holidayColour) < 0) {
        m_messages.Show(kFull, kProgramTitle);
        return;
    }
    FillHolidayListBox();
    // There is now something to save and to delete; "Borrar fichero" waits for SaveFile, as there
    // need not be a file yet.
    m_saveFile->setEnabled(true);
    m_delete->setEnabled(true);
    m_changes = HolidayChanges::Unsaved;
}

void HolidayConfigurator::DeleteHoliday()
{
    const int slot = SelectedSlot();
    if (slot < 0)
        return;
    // The slot is only marked, so Count() stays the same and the line remains, reduced to its
    // number.
    m_list.Delete(slot);
    FillHolidayListBox();
    m_changes = HolidayChanges::Unsaved;
}

void HolidayConfigurator::SaveFile()
{
    SaveHolidays(m_path, m_list);
    m_deleteFile->setEnabled(true);
    m_messages.Show(kSaved, kProgramTitle);
    m_changes = HolidayChanges::Saved;
}

void HolidayConfigurator::DeleteFile()
{
    // Only the file is concerned here: the list, its lines and m_changes keep their state, so the
    // entries can still be saved again.
    DeleteHolidayFile(m_path);
    m_messages.Show(kFileDeleted, kProgramTitle);
}

void HolidayConfigurator::Exit()
{
    // The question is put only for unsaved edits; an answer other than Yes closes without writing.
    if (m_changes == HolidayChanges::Unsaved &&
        m_messages.Show(kAskSave, kProgramTitle, MessageButtons::YesNo) == MessageAnswer::Yes)
        SaveHolidays(m_path, m_list);
    m_state.holidayDialogOpen = false;
    Finish(true);
}

// Leaving without the "Salir" button gets the same question about unsaved edits.
void HolidayConfigurator::Cancelled() { Exit(); }

} // namespace cartelio::ui
