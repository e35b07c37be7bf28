#include "TextCommands.h"

#include "app/Editor.h"

namespace cartelio {

void ShowTextProperties(Editor&) {}
void InsertAngledText(Editor&) {}
void InsertLinedTextLeft(Editor&) {}
void InsertLinedTextRight(Editor&) {}
void InsertLinedTextCentre(Editor&) {}
void InsertAlignedText(Editor&) {}

} // namespace cartelio
