#pragma once

namespace cartelio {

// State of the colour tools that outlives their dialogs. The palette itself lives in
// the favourites dialog while it is open and in its file otherwise; the selected colour
// and the custom colour slots are the editor's.
struct ColoursState {
    // True while the favourite colours dialog is open: a second one is not opened.
    bool favouritesOpen = false;
};

} // namespace cartelio
