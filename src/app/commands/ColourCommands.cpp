#include "ColourCommands.h"

#include "app/Editor.h"
#include "colours/ui/CapturedColourDialog.h"

namespace cartelio {

void ShowCapturedColour(Editor& editor)
{
    auto* dialog = new ui::CapturedColourDialog(editor.selectedColour);
    dialog->Open();
}

void ShowFavouriteColours(Editor&) {}

} // namespace cartelio
