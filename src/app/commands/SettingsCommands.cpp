#include "SettingsCommands.h"

#include "app/Editor.h"

namespace cartelio {

void ShowConfiguration(Editor&) {}
void ShowImageSize(Editor&) {}

} // namespace cartelio
