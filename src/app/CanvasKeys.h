#pragma once

class QWidget;

namespace cartelio {
class Editor;
}

namespace cartelio::ui {

class CanvasWidget;

// The keys of the page that have no menu item, as shortcuts of `window`:
// Ctrl+Y and Ctrl+Shift+Z redo, while "Deshacer" is enabled; Supr removes the object under
// the pointer when the pointer is over the part of `canvas` in view; the arrow keys nudge the object last picked
// by one page pixel, with Shift by ten. `canvas` maps the pointer to the page.
void InstallCanvasKeys(QWidget& window, CanvasWidget& canvas, Editor& editor);

} // namespace cartelio::ui
