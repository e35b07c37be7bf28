/*
 * Undo and redo both end any drag first, so the step acts on a settled page, not a half-moved
 * object.
 */
#include "PageCommands.h"

#include "app/CanvasMouse.h"
#include "app/Editor.h"

namespace cartelio {

void UndoLast(Editor& editor)
{
    CanvasEndDrag(editor);
    InsertionContext context = editor.Insertion();
    UndoLastObject(context);
}

void RedoNext(Editor& editor)
{
    CanvasEndDrag(editor);
    InsertionContext context = editor.Insertion();
    RedoNextStep(context);
}

} // namespace cartelio
