#pragma once

namespace cartelio {

class Editor;

// "Deshacer" (also Ctrl+Z) and redo (Ctrl+Y, Ctrl+Shift+Z): a drag in progress ends
// first, as its release would.
void UndoLast(Editor& editor);
void RedoNext(Editor& editor);

} // namespace cartelio
