#include "Editor.h"

namespace cartelio {

Editor::Editor(Prompts prompts_, QString programFolder_)
    : prompts(prompts_), programFolder(std::move(programFolder_))
{
    InstallTextRenderers(page.renderers, text);
    InstallObjectRenderers(page.renderers, objectDialogs);
    InstallCalendarRenderers(page.renderers, calendar);
}

} // namespace cartelio
