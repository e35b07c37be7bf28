#pragma once

#include "page/KindRenderers.h"

namespace cartelio {

// State of the text tools: the text style and its working copy, the aligned text
// settings and the guards of the text dialogs. Filled in with the text features.
struct TextState {
};

// Kinds 3, 4 and 9, bound to the text state they update while composing.
void InstallTextRenderers(KindRenderers& renderers, TextState& state);

} // namespace cartelio
