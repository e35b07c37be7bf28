/*
 * Leaves both arguments untouched, so a call installs no renderer.
 */
#include "ObjectDialogsState.h"

namespace cartelio {

void InstallObjectRenderers(KindRenderers&, ObjectDialogsState&) {}

} // namespace cartelio
