#pragma once

#include "Page.h"
#include "settings/AppSettings.h"

namespace cartelio {

class MessagePrompt;
class SoundPlayer;

// What the insertion steps and undo work on.
struct InsertionContext {
    Page& page;
    const AppSettings& settings;
    MessagePrompt& messages;
    SoundPlayer& sound;
    // Where new objects go: the start position counted from the part of the page in view
    // (PageView::StartPosition).
    QPoint start;
};

// The shared steps of every insertion, after the command has checked HasRoom and got and
// checked its input: the record placed at the start position and drawn onto pageBitmap through
// its kind's renderer, exactly as every later composition draws it, with the red frame for
// the kinds that have one on screen (4, 6, 7, 9: under the arrow, which is drawn over its
// handle box, over the others), the page shown, the insertion sound (unless soundOff) and
// the record appended and brought into view.
// `object` holds the kind, size and the kind's own fields; x and y are set here.
// Returns the new record's index.
int FinishInsertion(InsertionContext& context, PageObject object);

// The pieces of FinishInsertion, for kinds whose steps run in another order.
void PlayInsertSound(const InsertionContext& context);

// The record is added through the page's history, as its last step.
int AppendAtStart(InsertionContext& context, PageObject object);

// "Deshacer": takes the last step of the page's history back (an insertion's object goes
// away), plays the undo sound (unless soundOff) and refreshes the page. Does nothing at all
// when there is no step to undo.
void UndoLastObject(InsertionContext& context);
// Redo: does the next undone step again, plays the insertion sound (unless soundOff) and
// refreshes the page. Does nothing at all when there is none.
void RedoNextStep(InsertionContext& context);

} // namespace cartelio
