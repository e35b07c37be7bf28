#include "ColourCommands.h"

#include "app/Editor.h"

namespace cartelio {

void ShowCapturedColour(Editor&) {}
void ShowFavouriteColours(Editor&) {}

} // namespace cartelio
