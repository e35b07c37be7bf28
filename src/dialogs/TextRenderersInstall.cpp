#include "TextState.h"

namespace cartelio {

void InstallTextRenderers(KindRenderers&, TextState&) {}

} // namespace cartelio
