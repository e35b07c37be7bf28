#pragma once

#include "AreaDelta.h"
#include "ObjectTable.h"
#include "PackingThread.h"
#include "platform/Surface.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

namespace cartelio {

// The memory the history of a page may hold: 256 MB.
inline constexpr std::size_t kHistoryBudget = std::size_t{256} * 1024 * 1024;

// The page's changes as a list of value steps, undone and redone in order. The edits that
// change the table go through here (Insert, Change, Remove); the canvas, which moves
// objects and draws bands itself while the mouse is down, records what it did afterwards.
// A new step after an undo drops the steps that could have been redone.
//
// "Saved" is a point in the list: HasUnsavedChanges() is true when the page is not at the
// step where MarkSaved() was last called (or, before any MarkSaved, at the start), or when
// that point was dropped.
//
// The steps together hold at most `budget` bytes (Bytes()): when a new step would pass it, the
// oldest steps are dropped, as many as needed but never the newest, which stays even when it
// alone is larger. Undo then goes back as far as the oldest step kept. A bitmap the table
// holds costs a step nothing: steps and table share it (QImage's implicit sharing). A new
// band step counts with its pixels before and after (8 bytes a pixel); the steps before it,
// packed.
class History {
public:
    // Both are the page's own and outlive the history.
    History(ObjectTable& objects, Surface& background, std::size_t budget = kHistoryBudget);
    History(const History&) = delete;
    History& operator=(const History&) = delete;

    // Appends `object` as the last record and records it. Only after HasRoom.
    int Insert(PageObject object);
    // Gives record `index` (2..Count()) the values of `values`, where it stands: its x, y
    // and dragging are kept. Nothing when the values are those it has.
    void Change(int index, PageObject values);
    // Removes record `index` (2..Count()); the records after it move down by one.
    void Remove(int index);

    // Record `index` has been moved from `from` to where it is now (one whole drag).
    // Nothing is recorded when it is back where it was.
    void RecordMove(int index, QPoint from);
    // Record `index` has been given new values in place, its position included (one whole
    // resize); `before` holds all its values from before. Nothing is recorded when it is as
    // it was.
    void RecordResize(int index, PageObject before);
    // The same for one nudge: a nudge of the object the last step nudged, with no other
    // step, undo, redo or EndRun in between, joins that step.
    void RecordNudge(int index, QPoint from);
    // Ends a run of nudges: the next nudge makes a step of its own.
    void EndRun() { m_nudging = false; }
    // `area` of the background has been drawn on (a cover or an underline); `before` holds
    // its pixels from before. The area is clipped to the background. The step keeps the
    // difference of the pixels before and after, deflated on another thread.
    void RecordBackground(QRect area, const QImage& before);

    // True while a step that drew on the background is done (not undone since), or was
    // dropped while done: then no undo brings the background back.
    bool BackgroundDrawnOn() const;

    bool CanUndo() const { return m_done > 0; }
    bool CanRedo() const { return m_done < m_steps.size(); }
    // Takes the last step back; false when there is none. The page is not recomposed.
    bool Undo();
    // Does the next undone step again; false when there is none.
    bool Redo();

    // Empty and saved: a new page.
    void Clear();
    // A page rebuilt with its objects already in the table: one insertion step per object,
    // in table order, and saved there. `count` objects (records 2..count + 1) are taken,
    // never more than the table holds.
    void ResetToInsertions(int count);
    void MarkSaved();
    bool HasUnsavedChanges() const { return m_saved != static_cast<std::ptrdiff_t>(m_done); }

    // The bytes the steps hold beyond what the table holds: their records (texts, bitmaps and
    // picture files the table no longer shares) and their areas' differences, raw until packed.
    std::size_t Bytes() const;
    std::size_t Budget() const { return m_budget; }
    // Waits until the differences of every band step are deflated.
    void FinishPacking() { m_packing.Finish(); }

    // Grows whenever a record goes (a removal, an insertion undone), comes back before
    // others, or the page starts again (Clear, ResetToInsertions): an object index kept is
    // good only while this stays the same. A new last record leaves it.
    std::uint64_t Layout() const { return m_layout; }

private:
    struct Insertion {
        int index;
        PageObject object;
    };
    struct Removal {
        int index;
        PageObject object;
    };
    struct Changed {
        int index;
        PageObject before;
        PageObject after;
        bool placed = false;   // a resize: the position goes back and forth with the values
    };
    struct Move {
        int index;
        QPoint from;
        QPoint to;
    };
    // The difference of the background's area before and after the drawing.
    struct Background {
        std::shared_ptr<const AreaDelta> delta;
    };
    using Step = std::variant<Insertion, Removal, Changed, Move, Background>;

    void Push(Step step);
    // Drops the oldest steps while the steps hold more than the budget, keeping the last.
    void KeepWithinBudget();
    // How many of the newest steps fit in `budget` (at least one when there are steps), and
    // the bytes they hold.
    std::pair<std::size_t, std::size_t> NewestWithin(std::size_t budget) const;
    void Apply(Step& step, bool forward);
    void PutBack(int index, const PageObject& object);
    void TakeAway(int index);
    void SetValues(int index, const PageObject& values);

    ObjectTable& m_objects;
    Surface& m_background;
    std::size_t m_budget;
    std::vector<Step> m_steps;
    std::size_t m_done = 0;          // steps applied; the rest can be redone
    std::ptrdiff_t m_saved = 0;      // m_done when saved; -1 when that state was dropped
    bool m_nudging = false;
    bool m_backgroundDropped = false;   // a done background step was dropped since Clear
    std::uint64_t m_layout = 0;
    PackingThread m_packing;   // last: ended before the steps go
};

} // namespace cartelio
