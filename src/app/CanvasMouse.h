#pragma once

#include <QPoint>
#include <QRect>
#include <QRgb>
#include <optional>

namespace cartelio {

class Editor;

// The meaning of the mouse on the canvas (drag, cover, underline, colour capture and
// favourites), by the editor's mouse modes. Positions are page pixels (any position,
// inside the page or not). CanvasWidget forwards its mouse events here.
void CanvasLeftPress(Editor& editor, QPoint position);
void CanvasMouseMove(Editor& editor, QPoint position);
void CanvasLeftRelease(Editor& editor, QPoint position);
void CanvasRightRelease(Editor& editor, QPoint position);

// In the move mode: the object under `position` (the one a left press there picks) is
// changed through what made it (a double click, see EditObject) or removed (Supr).
void CanvasDoubleClick(Editor& editor, QPoint position);
void CanvasDelete(Editor& editor, QPoint position);
// In the move mode, no drag going on: moves the object last picked by `delta` page pixels;
// a run of nudges is one step of the history.
void CanvasNudge(Editor& editor, QPoint delta);
// Ends a drag in progress as its release would (before an undo or a redo).
void CanvasEndDrag(Editor& editor);

// An object being dragged, or a band being drawn.
bool CanvasMouseHeld(const Editor& editor);

// The cover or underline band drawn over the page: the outline of `box` (both corners
// included), `width` pixels thick. None before the band's first movement.
struct BandMark {
    QRect box;
    int width = 1;
    QRgb colour = 0;
};
std::optional<BandMark> ShownBand(const Editor& editor);

} // namespace cartelio
