#pragma once

#include "platform/Colour.h"

namespace cartelio {

class Editor;

// The colour tools opened from the canvas: the captured colour dialog showing
// editor.selectedColour (several may be open at once), and the favourite colours
// palette (one at a time: its guard is cleared when it closes).
void ShowCapturedColour(Editor& editor);
void ShowFavouriteColours(Editor& editor);

} // namespace cartelio
