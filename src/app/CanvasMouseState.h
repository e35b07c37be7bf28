#pragma once

#include "page/ObjectResize.h"
#include "page/PageObject.h"

#include <QPoint>
#include <QRect>
#include <cstdint>
#include <optional>
#include <vector>

namespace cartelio {

// What the canvas mouse keeps between events. Positions are page pixels from the
// raster's top-left corner, except lastDrag, which is relative to the page record
// (record 1).
struct CanvasMouseState {
    int draggedObject = 0;   // index of the object being dragged, 0 for none
    QPoint lastDrag;         // pointer at the previous drag step
    QPoint dragFrom;         // the dragged object's position when the drag began
    int pickedObject = 0;    // the object last picked, which the arrow keys nudge; 0 for none
    std::uint64_t pickedLayout = 0;   // the history's Layout() when it was picked
    bool dragComposed = false; // the page has held its whole composition since the drag began
    // The selected object, which shows its box and corner handles in the move mode: the one
    // just inserted, or last pressed on, until a press on another or on an empty spot; good
    // while the history's Layout() is selectedLayout. And the object under the pointer.
    int selectedObject = 0;
    std::uint64_t selectedLayout = 0;
    int hoveredObject = 0;
    // A resize by a corner handle: the object, its values and PickBox at the press, the
    // corner taken, and the pointer's offset from that corner at the press.
    int resizedObject = 0;
    PageObject resizeFrom;
    QRect resizeBox;
    BoxCorner resizeCorner = BoxCorner::BottomRight;
    QPoint resizeOffset;
    bool resizeComposed = false;
    std::optional<std::uint64_t> resizeMark;   // Page::CompositionMark as a picture's resize began
    bool shiftHeld = false;   // Shift at the latest mouse event
    bool bandActive = false; // between the left press and release of a cover or underline
    QPoint bandStart;
    QPoint bandEnd;
    std::optional<std::uint64_t> bandMark;   // Page::CompositionMark at the band's first movement
    // The edges of the band drawn over the page since the band began, each a rectangle;
    // none until the first movement has recomposed the whole page.
    std::vector<QRect> bandEdges;
};

} // namespace cartelio
