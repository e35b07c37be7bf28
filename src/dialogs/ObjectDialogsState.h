#pragma once

#include "page/KindRenderers.h"

namespace cartelio {

// State of the picture, shape, arrow and speech bubble tools: their settings records,
// the custom colour slots of the shape and bubble dialogs and the dialogs' guards.
struct ObjectDialogsState {
};

// Kinds 5, 6 and 7, bound to the settings records they update while composing.
void InstallObjectRenderers(KindRenderers& renderers, ObjectDialogsState& state);

} // namespace cartelio
