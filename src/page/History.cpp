/*
 * Keeps the undo steps of the object table and the background in one list, of which the first
 * m_done are done and the rest can be redone. Insert, Change and Remove alter the table
 * themselves; the Record methods are called after the alteration and note it. Both kinds end in
 * Push, which drops the redoable steps and lets KeepWithinBudget drop the oldest. Undo and Redo
 * run single steps through Apply. m_saved is the value of m_done at the last save, or -1 when that
 * state can no longer be reached.
 */
#include "History.h"

#include <algorithm>
#include <tuple>
#include <unordered_set>
#include <utility>

namespace cartelio {
namespace {

using Held = std::unordered_set<const void*>;

// The bytes of `object` beyond the record itself that neither `table` nor anything already
// in `counted` holds; what it holds is then in `counted`.
std::size_t HeldBytes(const PageObject& object, const Held& table, Held& counted)
{
    // The Qt strings take 2 bytes a character, the glyph string 1.
    std::size_t bytes = static_cast<std::size_t>(object.text.capacity() + object.faceName.capacity()) * 2 +
                        object.glyph.capacity();
    // Copies of a QImage or QByteArray share one buffer, so its address tells whether it has been
    // counted.
    const auto shared = [&](const void* data, qsizetype size) {
        if (data && !table.contains(data) && counted.insert(data).second)
            bytes += static_cast<std::size_t>(size);
    };
    shared(object.bitmap.constBits(), object.bitmap.sizeInBytes());
    shared(object.source.constData(), object.source.size());
    return bytes;
}

} // namespace

History::History(ObjectTable& objects, Surface& background, std::size_t budget)
    : m_objects(objects), m_background(background), m_budget(budget)
{
}

int History::Insert(PageObject object)
{
    object.dragging = 0;
    const int index = m_objects.Count() + 1;
    // The table gets its copy first; the move into the step empties `object`.
    PutBack(index, object);
    Push(Insertion{index, std::move(object)});
    return index;
}

void History::Change(int index, PageObject values)
{
    // Record 1 is refused here and in the other methods that take an index; ResetToInsertions
    // starts at 2 as well.
    if (index < 2 || index > m_objects.Count())
        return;
    const PageObject& current = m_objects[index];
    values.x = current.x;
    values.y = current.y;
    values.dragging = current.dragging;
    // `current` refers to the record in the table, so it must be copied before SetValues
    // overwrites it.
    PageObject before = current;
    SetValues(index, values);
    Push(Changed{index, std::move(before), std::move(values)});
}

void History::Remove(int index)
{
    if (index < 2 || index > m_objects.Count())
        return;
    // Copied before TakeAway, after which the index belongs to another record or to none.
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

void History::RecordResize(int index, PageObject before)
{
    if (index < 2 || index > m_objects.Count())
        return;
    PageObject after = m_objects[index];
    after.dragging = 0;
    before.dragging = 0;
    // What a resize changes.
    const auto size = [](const PageObject& o) {
        return std::tuple(o.x, o.y, o.width, o.height, o.pointSize, o.glyphSize, o.arrow.length, o.arrow.headSize,
                          o.scaledWidth, o.scaledHeight);
    };
    if (size(before) == size(after))
        return;
    // The final true sets `placed`, so that Apply restores the position too: a resize may move the
    // corner.
    Push(Changed{index, std::move(before), std::move(after), true});
}

void History::RecordNudge(int index, QPoint from)
{
    if (index < 2 || index > m_objects.Count())
        return;
    const QPoint to(m_objects[index].x, m_objects[index].y);
    // Nudges in a row on one record grow a single step: 10 to 11, 12 and 13 is kept as 10 to 13
    // and undone at once. The step keeps its first `from`, so the one passed in is not used.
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
    // Set after Push, which clears it.
    m_nudging = true;
}

void History::RecordBackground(QRect area, const QImage& before)
{
    const QImage& background = std::as_const(m_background).Image();
    // `before` has its first pixel at the area's top left, so it is moved there to be clipped with
    // the rest.
    const QRect clipped = area & background.rect() & before.rect().translated(area.topLeft());
    if (clipped.isEmpty())
        return;
    // The clipped part as seen from `before`: an area starting at x = -10 is clipped to 0 and read
    // from column 10.
    const QRect within(clipped.topLeft() - area.topLeft(), clipped.size());
    const bool direct = before.format() == QImage::Format_RGB32 || before.format() == QImage::Format_ARGB32;
    QImage pixels = direct ? before : before.convertToFormat(QImage::Format_RGB32);
    auto delta = std::make_shared<AreaDelta>(std::move(pixels), within.topLeft(), background, clipped);
    // The budget counts the new difference raw. One so large that it would push out much
    // more than it will hold is packed first, here: its user waits for it anyway.
    const bool large = delta->Bytes() > m_budget / 4;
    if (large)
        delta->Pack();
    Push(Background{delta});
    if (!large)
        m_packing.Pack(std::move(delta));
}

bool History::BackgroundDrawnOn() const
{
    // A dropped background step can no longer be undone, so its drawing stays; steps undone at
    // present do not count.
    return m_backgroundDropped ||
           std::any_of(m_steps.begin(), m_steps.begin() + static_cast<std::ptrdiff_t>(m_done),
                       [](const Step& step) { return std::holds_alternative<Background>(step); });
}

bool History::Undo()
{
    m_nudging = false;
    if (!CanUndo())
        return false;
    // m_done is also the index of the next step to redo, so Undo lowers it before applying and
    // Redo raises it after. With 3 steps done, both use step 2.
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
    m_backgroundDropped = false;
    ++m_layout;   // a new page: no index kept from the old one holds
}

void History::ResetToInsertions(int count)
{
    Clear();
    // A count of 3 covers the records 2, 3 and 4, as far as the table has them. They are in it
    // already, so the steps are only listed, not applied.
    const int last = std::min(m_objects.Count(), count + 1);
    for (int index = 2; index <= last; ++index)
        m_steps.push_back(Insertion{index, m_objects[index]});
    m_done = m_steps.size();
    // Before the budget is applied, so that m_saved moves down with any steps dropped.
    MarkSaved();
    KeepWithinBudget();
}

void History::MarkSaved() { m_saved = static_cast<std::ptrdiff_t>(m_done); }

void History::Push(Step step)
{
    m_nudging = false;
    if (CanRedo()) {
        m_steps.erase(m_steps.begin() + static_cast<std::ptrdiff_t>(m_done), m_steps.end());
        // Saved at 5, undone to 3, then edited: the saved state lay among the steps just erased.
        if (m_saved > static_cast<std::ptrdiff_t>(m_done))
            m_saved = -1;
    }
    m_steps.push_back(std::move(step));
    ++m_done;
    KeepWithinBudget();
}

std::pair<std::size_t, std::size_t> History::NewestWithin(std::size_t budget) const
{
    // What the table holds stays in memory with or without the history, so it costs the steps
    // nothing.
    Held table;
    for (int i = 1; i <= m_objects.Count(); ++i) {
        const PageObject& object = m_objects[i];
        if (const uchar* bits = object.bitmap.constBits())
            table.insert(bits);
        if (!object.source.isEmpty())
            table.insert(object.source.constData());
    }
    // Newest first: a bitmap several steps hold counts for the newest of them, which stays
    // longest.
    Held counted;
    std::size_t total = 0;
    std::size_t kept = 0;
    for (auto step = m_steps.rbegin(); step != m_steps.rend(); ++step) {
        std::size_t bytes = sizeof(Step);
        if (const auto* s = std::get_if<Insertion>(&*step))
            bytes += HeldBytes(s->object, table, counted);
        else if (const auto* s = std::get_if<Removal>(&*step))
            bytes += HeldBytes(s->object, table, counted);
        else if (const auto* s = std::get_if<Changed>(&*step))
            bytes += HeldBytes(s->before, table, counted) + HeldBytes(s->after, table, counted);
        else if (const auto* s = std::get_if<Background>(&*step))
            bytes += s->delta->Bytes();
        // The newest step is kept even when it alone exceeds the budget. The count stops at the
        // first step that does not fit, since undo needs an unbroken run.
        if (kept > 0 && total + bytes > budget)
            break;
        total += bytes;
        ++kept;
    }
    return {kept, total};
}

// The largest std::size_t as the budget cuts nothing off, so the total covers every step.
std::size_t History::Bytes() const { return NewestWithin(static_cast<std::size_t>(-1)).second; }

void History::KeepWithinBudget()
{
    if (NewestWithin(m_budget).first == m_steps.size())
        return;
    // The older differences still raw may fit once packed (long since, when a person draws
    // them); the newest is not handed over yet and counts raw.
    m_packing.Finish();
    const std::size_t kept = NewestWithin(m_budget).first;
    const std::size_t dropped = m_steps.size() - kept;
    if (dropped == 0)
        return;
    const auto end = m_steps.begin() + static_cast<std::ptrdiff_t>(dropped);
    m_backgroundDropped = m_backgroundDropped || std::any_of(m_steps.begin(), end, [](const Step& step) {
                              return std::holds_alternative<Background>(step);
                          });
    m_steps.erase(m_steps.begin(), end);
    m_done -= dropped;   // every step is done here: Push dropped the undone ones
    // The saved state is gone with its step, or moves down with the others.
    m_saved = m_saved < static_cast<std::ptrdiff_t>(dropped) ? -1 : m_saved - static_cast<std::ptrdiff_t>(dropped);
}

// The indexes in a step hold only for the table as it was at that step, so steps must be run
// strictly in order, one at a time.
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
        const PageObject& values = forward ? s->after : s->before;
        SetValues(s->index, values);
        // SetValues has kept the record's present position, so a placed step writes its own
        // afterwards.
        if (s->placed) {
            m_objects[s->index].x = values.x;
            m_objects[s->index].y = values.y;
        }
    } else if (const auto* s = std::get_if<Move>(&step)) {
        PageObject& object = m_objects[s->index];
        const QPoint at = forward ? s->to : s->from;
        object.x = at.x();
        object.y = at.y();
    } else if (const auto* s = std::get_if<Background>(&step)) {
        // AreaDelta takes the opposite flag: true there means undo.
        s->delta->Apply(m_background.Image(), !forward);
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
    // Counted even for the last record, since its index is then no longer valid.
    ++m_layout;
}

// Replaces all of a record but its position and dragging state, so undoing a change of settings
// does not move the object.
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

} // namespace cartelio
