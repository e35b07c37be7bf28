#pragma once

#include "platform/Prompts.h"

#include <QString>

namespace cartelio::ui {

// What the favourite colours dialog works with. The references must outlive the dialog
// (they are the editor's).
struct FavouritesContext {
    QString filePath;                // the palette file
    Colour& selectedColour;          // set by a right click on the palette
    CustomColours& customColours;    // shared with the other colour choosers
    MessagePrompt& messages;
    ColourChooser& chooser;
};

} // namespace cartelio::ui
