#pragma once

namespace cartelio {

class Editor;

// "Deshacer".
void UndoLast(Editor& editor);

} // namespace cartelio
