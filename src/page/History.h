#pragma once

#include "ObjectTable.h"
#include "platform/Surface.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <cstdint>
#include <variant>
#include <vector>

namespace cartelio {

// The page's changes as a list of value steps, undone and redone in order. The edits that
// change the table go through here (Insert, Change, Remove); the canvas, which moves
// objects and draws bands itself while the mouse is down, records what it did afterwards.
// A new step after an undo drops the steps that could have been redone.
//
// "Saved" is a point in the list: HasUnsavedChanges() is true when the page is not at the
// step where MarkSaved() was last called (or, before any MarkSaved, at the start).
class History {
public:
    // Both are the page's own and outlive the history.
    History(ObjectTable& objects, Surface& background);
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
    // The same for one nudge: a nudge of the object the last step nudged, with no other
    // step, undo, redo or EndRun in between, joins that step.
    void RecordNudge(int index, QPoint from);
    // Ends a run of nudges: the next nudge makes a step of its own.
    void EndRun() { m_nudging = false; }
    // `area` of the background has been drawn on (a cover or an underline); `before` holds
    // its pixels from before. The area is clipped to the background.
    void RecordBackground(QRect area, const QImage& before);

    // True while a step that drew on the background is done (not undone since).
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
    };
    struct Move {
        int index;
        QPoint from;
        QPoint to;
    };
    // The pixels of the background's area that are not there now: those from before while
    // the step is done, those from after while it is undone. Undo and redo swap them in.
    struct Background {
        QPoint at;
        QImage pixels;
    };
    using Step = std::variant<Insertion, Removal, Changed, Move, Background>;

    void Push(Step step);
    void Apply(Step& step, bool forward);
    void PutBack(int index, const PageObject& object);
    void TakeAway(int index);
    void SetValues(int index, const PageObject& values);
    void SwapBackground(QPoint at, QImage& pixels);

    ObjectTable& m_objects;
    Surface& m_background;
    std::vector<Step> m_steps;
    std::size_t m_done = 0;          // steps applied; the rest can be redone
    std::ptrdiff_t m_saved = 0;      // m_done when saved; -1 when that state was dropped
    bool m_nudging = false;
    std::uint64_t m_layout = 0;
};

} // namespace cartelio
