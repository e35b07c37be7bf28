#include "PageCommands.h"

#include "app/Editor.h"

namespace cartelio {

void UndoLast(Editor& editor)
{
    InsertionContext context = editor.Insertion();
    UndoLastObject(context);
}

} // namespace cartelio
