#include "History.h"

#include <algorithm>

namespace cartelio {

History::History(ObjectTable& objects, Surface& background)
    : m_objects(objects), m_background(background)
{
}

int History::Insert(PageObject object)
{
    object.dragging = 0;
    const int index = m_objects.Count() + 1;
    PutBack(index, object);
    Push(Insertion{index, std::move(object)});
    return index;
}

void History::Change(int index, PageObject values)
{
    if (index < 2 || index > m_objects.Count())
        return;
    const PageObject& current = m_objects[index];
    values.x = current.x;
    values.y = current.y;
    values.dragging = current.dragging;
    PageObject before = current;
    SetValues(index, values);
    Push(Changed{index, std::move(before), std::move(values)});
}

void History::Remove(int index)
{
    if (index < 2 || index > m_objects.Count())
        return;
    PageObject object = m_objects[index];
    object.dragging = 0;
    TakeAway(index);
    Push(Removal{index, std::move(object)});
}

void History::RecordMove(int index, QPoint from)
{
    if (index < 2 || index > m_objects.Count())
        return;
    const QPoint to(m_objects[index].x, m_objects[index].y);
    if (to != from)
        Push(Move{index, from, to});
}

void History::RecordNudge(int index, QPoint from)
{
    if (index < 2 || index > m_objects.Count())
        return;
    const QPoint to(m_objects[index].x, m_objects[index].y);
    if (m_nudging && !CanRedo() && m_done > 0) {
        if (auto* last = std::get_if<Move>(&m_steps[m_done - 1]); last && last->index == index) {
            last->to = to;
            if (m_saved == static_cast<std::ptrdiff_t>(m_done))
                m_saved = -1;   // the saved step itself changed
            return;
        }
    }
    if (to == from)
        return;
    Push(Move{index, from, to});
    m_nudging = true;
}

void History::RecordBackground(QRect area, const QImage& before)
{
    const QImage& background = m_background.Image();
    const QRect clipped = area & background.rect();
    if (clipped.isEmpty())
        return;
    QImage kept = before.copy(QRect(clipped.topLeft() - area.topLeft(), clipped.size()));
    if (kept.format() != background.format())
        kept = kept.convertToFormat(background.format());
    Push(Background{clipped.topLeft(), std::move(kept)});
}

bool History::BackgroundDrawnOn() const
{
    return std::any_of(m_steps.begin(), m_steps.begin() + static_cast<std::ptrdiff_t>(m_done),
                       [](const Step& step) { return std::holds_alternative<Background>(step); });
}

bool History::Undo()
{
    m_nudging = false;
    if (!CanUndo())
        return false;
    --m_done;
    Apply(m_steps[m_done], false);
    return true;
}

bool History::Redo()
{
    m_nudging = false;
    if (!CanRedo())
        return false;
    Apply(m_steps[m_done], true);
    ++m_done;
    return true;
}

void History::Clear()
{
    m_steps.clear();
    m_done = 0;
    m_saved = 0;
    m_nudging = false;
    ++m_layout;   // a new page: no index kept from the old one holds
}

void History::ResetToInsertions(int count)
{
    Clear();
    const int last = std::min(m_objects.Count(), count + 1);
    for (int index = 2; index <= last; ++index)
        m_steps.push_back(Insertion{index, m_objects[index]});
    m_done = m_steps.size();
    MarkSaved();
}

void History::MarkSaved() { m_saved = static_cast<std::ptrdiff_t>(m_done); }

void History::Push(Step step)
{
    m_nudging = false;
    if (CanRedo()) {
        m_steps.erase(m_steps.begin() + static_cast<std::ptrdiff_t>(m_done), m_steps.end());
        if (m_saved > static_cast<std::ptrdiff_t>(m_done))
            m_saved = -1;
    }
    m_steps.push_back(std::move(step));
    ++m_done;
}

void History::Apply(Step& step, bool forward)
{
    if (const auto* s = std::get_if<Insertion>(&step)) {
        if (forward)
            PutBack(s->index, s->object);
        else
            TakeAway(s->index);
    } else if (const auto* s = std::get_if<Removal>(&step)) {
        if (forward)
            TakeAway(s->index);
        else
            PutBack(s->index, s->object);
    } else if (const auto* s = std::get_if<Changed>(&step)) {
        SetValues(s->index, forward ? s->after : s->before);
    } else if (const auto* s = std::get_if<Move>(&step)) {
        PageObject& object = m_objects[s->index];
        const QPoint at = forward ? s->to : s->from;
        object.x = at.x();
        object.y = at.y();
    } else if (auto* s = std::get_if<Background>(&step)) {
        SwapBackground(s->at, s->pixels);
    }
}

void History::PutBack(int index, const PageObject& object)
{
    m_objects.InsertAt(index, object);
    if (index != m_objects.Count())
        ++m_layout;   // the records after it have moved up
}

void History::TakeAway(int index)
{
    m_objects.RemoveAt(index);
    ++m_layout;
}

void History::SetValues(int index, const PageObject& values)
{
    PageObject& object = m_objects[index];
    const QPoint at(object.x, object.y);
    const std::int32_t dragging = object.dragging;
    object = values;
    object.x = at.x();
    object.y = at.y();
    object.dragging = dragging;
}

void History::SwapBackground(QPoint at, QImage& pixels)
{
    QImage& background = m_background.Image();
    const QRect area = QRect(at, pixels.size()) & background.rect();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(background.scanLine(y)) + area.left();
        auto* kept = reinterpret_cast<QRgb*>(pixels.scanLine(y - at.y())) + (area.left() - at.x());
        std::swap_ranges(row, row + area.width(), kept);
    }
}

} // namespace cartelio
