#include "ObjectCommands.h"

#include "app/Editor.h"

namespace cartelio {

void InsertPicture(Editor&) {}
void InsertTransparentPicture(Editor&) {}
void InsertTurnedPicture(Editor&) {}
void InsertTurnedTransparentPicture(Editor&) {}
void InsertShape(Editor&) {}
void InsertArrow(Editor&) {}
void InsertBubble(Editor&) {}

} // namespace cartelio
