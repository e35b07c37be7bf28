#pragma once

#include <QPoint>
#include <QRect>
#include <vector>

namespace cartelio {

// What the canvas mouse keeps between events. Positions are canvas pixels, except
// lastDrag, which is relative to the page record (record 1).
struct CanvasMouseState {
    int draggedObject = 0;   // index of the object being dragged, 0 for none
    QPoint lastDrag;         // pointer at the previous drag step
    bool dragComposed = false; // the page was wholly recomposed since the drag began
    bool bandActive = false; // between the left press and release of a cover or underline
    QPoint bandStart;
    QPoint bandEnd;
    // The edges of the band drawn over the page since the band began, each a rectangle;
    // none until the first movement has recomposed the whole page.
    std::vector<QRect> bandEdges;
};

} // namespace cartelio
