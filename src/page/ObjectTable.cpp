#include "ObjectTable.h"

#include "platform/Prompts.h"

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

bool ObjectTable::DropLast()
{
    if (m_count <= 1)
        return false;
    (*m_records)[m_count].bitmap = QImage();
    --m_count;
    return true;
}

} // namespace cartelio
