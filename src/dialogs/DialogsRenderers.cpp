#include "ObjectDialogsState.h"
#include "TextState.h"

namespace cartelio {

void InstallTextRenderers(KindRenderers&, TextState&) {}
void InstallObjectRenderers(KindRenderers&, ObjectDialogsState&) {}

} // namespace cartelio
