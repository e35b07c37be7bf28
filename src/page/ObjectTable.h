#pragma once

#include "PageObject.h"

#include <array>
#include <memory>

namespace cartelio {

class MessagePrompt;

// The page's content: records 0..500. Record 0 is never an object, record 1 is the
// page itself (0, 0, 794 x 1122, white) and records 2..Count() are the inserted
// objects in insertion order; a later record is drawn over the earlier ones.
// Count() never exceeds kLastIndex, so a page holds at most 499 objects.
class ObjectTable {
public:
    static constexpr int kLastIndex = 500;
    static constexpr int kPageWidth = 794;
    static constexpr int kPageHeight = 1122;

    ObjectTable();

    // Drops every record (their bitmaps with them), Count() := 1, record 1 := the page.
    void Reset();
    // True when another object fits (Count() < 500). Otherwise shows
    // "No puedo insertar mas objetos ..." (title "Programador") and returns false.
    bool HasRoom(MessagePrompt& messages) const;
    bool HasRoom() const { return m_count < kLastIndex; }
    // Count() + 1, returned; the caller fills the record at that index. Only after HasRoom.
    // The slot is cleared first; its old bitmap is released.
    int Append();
    // Puts `object` at `index` (2..Count() + 1); the records from there on move up by one,
    // keeping their order. Only after HasRoom.
    void InsertAt(int index, PageObject object);
    // Drops object `index` (2..Count()), releasing its bitmap; the records after it move
    // down by one. Nothing for any other index.
    void RemoveAt(int index);

    int Count() const { return m_count; }
    PageObject& operator[](int index) { return (*m_records)[index]; }
    const PageObject& operator[](int index) const { return (*m_records)[index]; }
    PageObject& PageRecord() { return (*m_records)[1]; }

private:
    std::unique_ptr<std::array<PageObject, kLastIndex + 1>> m_records;
    int m_count = 1;
};

} // namespace cartelio
