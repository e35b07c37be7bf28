#include "PageCommands.h"

#include "app/Editor.h"

namespace cartelio {

void UndoLast(Editor&) {}

} // namespace cartelio
