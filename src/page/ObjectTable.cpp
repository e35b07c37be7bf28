/*
 * Keeps the page's records in one fixed array, closing and opening gaps by moving the records
 * behind an insertion or removal.
 */
#include "ObjectTable.h"

#include "platform/Prompts.h"

#include <algorithm>

namespace cartelio {

ObjectTable::ObjectTable()
    : m_records(std::make_unique<std::array<PageObject, kLastIndex + 1>>())
{
    Reset();
}

void ObjectTable::Reset()
{
    for (PageObject& record : *m_records)
        record = PageObject{};
    m_count = 1;
    PageObject& page = PageRecord();
    page.width = kPageWidth;
    page.height = kPageHeight;
    page.backColour = kWhite;
}

bool ObjectTable::HasRoom(MessagePrompt& messages) const
{
    if (HasRoom())
        return true;
    messages.Show(QStringLiteral("No puedo insertar mas objetos ..."), kProgramTitle, MessageButtons::Ok);
    return false;
}

int ObjectTable::Append()
{
    ++m_count;
    (*m_records)[m_count] = PageObject{};
    return m_count;
}

void ObjectTable::InsertAt(int index, PageObject object)
{
    if (index < 2 || index > m_count + 1 || m_count >= kLastIndex)
        return;
    auto& records = *m_records;
    // Last record first, since the ranges overlap: inserting at 3 with Count() 5 moves 5, 4, 3 to
    // 6, 5, 4.
    std::move_backward(records.begin() + index, records.begin() + m_count + 1, records.begin() + m_count + 2);
    records[index] = std::move(object);
    ++m_count;
}

void ObjectTable::RemoveAt(int index)
{
    if (index < 2 || index > m_count)
        return;
    auto& records = *m_records;
    std::move(records.begin() + index + 1, records.begin() + m_count + 1, records.begin() + index);
    // Removing the last record moves nothing, so its bitmap is still in the slot and would stay in
    // memory.
    records[m_count].bitmap = QImage();
    --m_count;
}

} // namespace cartelio
