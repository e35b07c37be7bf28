#pragma once

#include <QPoint>
#include <QRect>
#include <cstdint>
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
    bool dragComposed = false; // the page was wholly recomposed since the drag began
    bool bandActive = false; // between the left press and release of a cover or underline
    QPoint bandStart;
    QPoint bandEnd;
    // The edges of the band drawn over the page since the band began, each a rectangle;
    // none until the first movement has recomposed the whole page.
    std::vector<QRect> bandEdges;
};

} // namespace cartelio
