#pragma once

#include <functional>

class QDialog;

namespace cartelio::ui {

// Runs `prompt` (set up, not shown, without parent) modally until it is closed and returns
// its exec() result. Asked for while one of the program's dialogs is the active window, the
// prompt belongs to that dialog and blocks it alone: the main window, its menu and the other
// dialogs stay usable. Otherwise it blocks the whole program, owned by the active window if
// there is one, so that it stays above it. A prompt asked for while another is open blocks
// the whole program, so that prompts close in the reverse order of their opening. The
// prompt is given back without parent.
int RunPrompt(QDialog& prompt);

// Runs `then` once no prompt started by RunPrompt is waiting any more: at once when none is
// open; otherwise the open ones are closed as cancelled first and `then` runs from the event
// loop after they have returned. For the end of the program, which must not delete a dialog
// whose prompt is still waiting inside one of its handlers.
void AfterPrompts(std::function<void()> then);

} // namespace cartelio::ui
