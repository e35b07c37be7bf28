#pragma once

#include "page/ObjectResize.h"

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

// An object being dragged or resized, or a band being drawn.
bool CanvasMouseHeld(const Editor& editor);

// The selected object (see CanvasMouseState), 0 for none or outside the move mode.
int SelectedObject(const Editor& editor);
void SelectObject(Editor& editor, int index);
// The object under the pointer that shows its box (move mode, no button held), 0 for none.
int HoveredObject(const Editor& editor);
// A movement without a button at `position` (page pixels): the object under it.
void CanvasHover(Editor& editor, QPoint position);
// In the move mode, a left press at `position` on `corner` of the selected object's box
// (the canvas finds the handle in screen pixels): starts resizing it instead of moving it.
// The movements that follow resize it (CanvasMouseMove) and the release is one step of the
// history. Nothing when no object is selected.
void CanvasStartResize(Editor& editor, BoxCorner corner, QPoint position);
bool CanvasResizing(const Editor& editor);

// The cover or underline band drawn over the page: the outline of `box` (both corners
// included), `width` pixels thick. None before the band's first movement.
struct BandMark {
    QRect box;
    int width = 1;
    QRgb colour = 0;
};
std::optional<BandMark> ShownBand(const Editor& editor);

} // namespace cartelio
