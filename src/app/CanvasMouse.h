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

} // namespace cartelio
