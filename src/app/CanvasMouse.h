#pragma once

#include <QPoint>

namespace cartelio {

class Editor;

// The meaning of the mouse on the canvas (drag, cover, underline, colour capture and
// favourites), by the editor's mouse modes. Positions are canvas pixels.
// CanvasWidget forwards its mouse events here.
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

} // namespace cartelio
