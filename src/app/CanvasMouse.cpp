#include "CanvasMouse.h"

#include "Editor.h"

namespace cartelio {

void CanvasLeftPress(Editor&, QPoint) {}
void CanvasMouseMove(Editor&, QPoint) {}
void CanvasLeftRelease(Editor&, QPoint) {}
void CanvasRightRelease(Editor&, QPoint) {}

} // namespace cartelio
