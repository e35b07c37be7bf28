/*
 * Opens the two colour dialogs, handing each the editor's selected colour: the captured one is
 * created directly, the favourites one through OpenGuarded with the shared colour state and its
 * file's path.
 */
#include "ColourCommands.h"

#include "app/Editor.h"
#include "colours/FavouritesFile.h"
#include "colours/ui/CapturedColourDialog.h"
#include "colours/ui/FavouriteColoursDialog.h"

namespace cartelio {

void ShowCapturedColour(Editor& editor)
{
    auto* dialog = new ui::CapturedColourDialog(editor.selectedColour);
    dialog->Open();
}

void ShowFavouriteColours(Editor& editor)
{
    ui::FavouriteColoursDialog::OpenGuarded(
        editor.colours, {FavouritesFilePath(editor.programFolder), editor.selectedColour, editor.customColours,
                         editor.Messages(), editor.Colours()});
}

} // namespace cartelio
