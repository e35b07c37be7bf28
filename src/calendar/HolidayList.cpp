/*
 * Holds holiday records in a fixed array filled from the front. Deleting only marks a slot, so the
 * indices of the others stay valid, but the slot still counts towards the limit until Clear.
 */
#include "HolidayList.h"

namespace cartelio {

void HolidayList::Clear()
{
    m_slots.fill(HolidayRecord{});
    m_count = 0;
}

int HolidayList::Add(int day, int month, Colour colour)
{
    return AddRecord(HolidayRecord{day, month, colour, 0});
}

// Returns the new record's index, or -1 when full. Duplicate dates are accepted as separate slots.
int HolidayList::AddRecord(const HolidayRecord& record)
{
    if (IsFull())
        return -1;
    m_slots[m_count] = record;
    return m_count++;
}

void HolidayList::Delete(int index)
{
    if (index < 0 || index >= m_count)
        return;
    m_slots[index].deleted = 1;
    m_slots[index].colour = 0;
}

bool HolidayList::IsHolidayListed(int day, int month) const
{
    for (int i = 0; i < m_count; ++i) {
        const HolidayRecord& slot = m_slots[i];
        if (slot.IsLive() && slot.day == day && slot.month == month && slot.day > 0 && slot.month > 0)
            return true;
    }
    return false;
}

bool HolidayList::HasLiveHoliday() const
{
    for (int i = 0; i < m_count; ++i)
        if (m_slots[i].IsLive())
            return true;
    return false;
}

} // namespace cartelio
