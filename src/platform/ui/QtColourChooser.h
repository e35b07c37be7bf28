#pragma once

#include "platform/Prompts.h"

namespace cartelio::ui {

// The colour chooser as Qt's own QColorDialog (always fully opened), owned by the active
// window (the dialog that asks for a colour) and modal to that dialog alone (RunPrompt). The 16 custom
// slots are copied into the dialog's custom colours before it opens and back out after
// it closes, also when it is cancelled (slots the user set are kept, as the system
// chooser keeps them).
class QtColourChooser final : public ColourChooser {
public:
    Colour Choose(Colour initial, CustomColours& custom) override;
};

} // namespace cartelio::ui
