#pragma once

#include "BubbleSettings.h"
#include "page/ArrowSettings.h"
#include "page/KindRenderers.h"
#include "page/ShapeSettings.h"
#include "platform/Prompts.h"

#include <cstdint>

namespace cartelio {

// Values of the shapes dialog itself, kept between its openings.
struct ShapeDialogValues {
    std::int32_t transparentInterior = 0;   // "Color Interior Transparente" ticked; fillColour is -2 meanwhile
    Colour savedFillColour = 0;             // the interior colour brought back when it is unticked
    std::int16_t pixelWidth = 0;            // the four size boxes as "Aceptar" read them
    std::int16_t pixelHeight = 0;
    std::int16_t mmWidth = 0;
    std::int16_t mmHeight = 0;
    CustomColours customColours{};          // the dialog's own slots, not the shared ones
};

// State of the picture, shape, arrow and speech bubble tools: their settings records,
// the custom colour slots of the shape and bubble dialogs and the dialogs' guards.
// A guard is set by the command that opens its dialog and cleared by that command when the
// dialog finishes, whichever way; an accepted flag is 1 only after the dialog's "Aceptar".
struct ObjectDialogsState {
    ShapeSettings shape;
    ShapeDialogValues shapeDialog;
    std::int32_t shapeAccepted = 0;
    bool shapeDialogOpen = false;

    ArrowSettings arrow;
    std::int32_t arrowAccepted = 0;
    bool arrowDialogOpen = false;

    BubbleSettings bubble;
    CustomColours bubbleCustomColours{};
    bool bubbleDialogOpen = false;
};

// Kinds 5, 6 and 7, bound to the settings records they update while composing: a shape
// loads `shape` from the object, an arrow loads `arrow`, a bubble reads `bubble.shadow`.
// The red frames of arrows and bubbles are the composition's.
void InstallObjectRenderers(KindRenderers& renderers, ObjectDialogsState& state);

} // namespace cartelio
