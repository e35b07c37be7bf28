#pragma once

#include "platform/Colour.h"
#include "platform/ui/DialogKit.h"

namespace cartelio::ui {

// "Color Captado": a swatch of `colour` (21002), its value as "&H" and eight hexadecimal
// digits (21003) and "Aceptar" (21004). Kept above the other windows without blocking
// them; any number may be open at once. Escape and the window manager's close act as
// "Aceptar".
class CapturedColourDialog : public ProgramDialog {
    Q_OBJECT
public:
    explicit CapturedColourDialog(Colour colour);
};

} // namespace cartelio::ui
