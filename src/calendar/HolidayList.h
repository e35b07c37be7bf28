#pragma once

#include "HolidayRecord.h"

#include <array>

namespace cartelio {

// The holiday list being edited: 401 slots, of which 0..Count()-1 are in use, deleted
// ones included. A new holiday always goes into slot Count(); deleting never moves
// other entries, so a slot index names a holiday until the list is loaded again.
class HolidayList {
public:
    static constexpr int kSlots = 401;

    // Every slot zeroed, Count() = 0.
    void Clear();
    int Count() const { return m_count; }
    bool IsFull() const { return m_count >= kSlots; }

    // Adds a live holiday in slot Count(). Returns the slot, or -1 when the list is full
    // (nothing changes then).
    int Add(int day, int month, Colour colour);
    // Puts a record as it is into slot Count(); -1 when full.
    int AddRecord(const HolidayRecord& record);
    // Marks slot `index` deleted and zeroes its colour; out-of-range indexes are ignored.
    void Delete(int index);

    // Slot `index`, 0..kSlots-1.
    const HolidayRecord& operator[](int index) const { return m_slots[index]; }

    // True when a live slot in use holds this day and month, both greater than 0.
    bool IsHolidayListed(int day, int month) const;
    // True when any slot in use is live.
    bool HasLiveHoliday() const;

private:
    std::array<HolidayRecord, kSlots> m_slots{};
    int m_count = 0;
};

} // namespace cartelio
