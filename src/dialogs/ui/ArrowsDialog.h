#pragma once

#include "platform/Colour.h"
#include "platform/Prompts.h"
#include "platform/ui/DialogKit.h"

namespace cartelio {
struct ObjectDialogsState;
} // namespace cartelio

namespace cartelio::ui {

class DialogGraphic;

// "Insertar flechas": edits state.arrow in place as each control is used (colour, line
// width, heads, direction, closed head, head size), with a preview of the arrow from
// (150, 150) at length 100. "Aceptar" sets length and headSize from the pixel or the
// millimetre boxes (the size rule of dialogs/SizeRule.h, its messages through `messages`)
// and closes only when exactly one unit was used. Closing sets state.arrowAccepted (1 after
// "Aceptar", 0 otherwise) and clears state.arrowDialogOpen, whichever way it ends. The
// colour chooser uses the shared `customColours`; the swatch takes `selectedColour` at
// click time. Deletes itself when it closes.
class ArrowsDialog final : public ProgramDialog {
    Q_OBJECT
public:
    static constexpr int kPreviewStart = 150;
    static constexpr int kPreviewLength = 100;

    ArrowsDialog(ObjectDialogsState& state, ColourChooser& colours, CustomColours& customColours,
                 MessagePrompt& messages, const Colour& selectedColour);

    // Fills the pixel length box (the millimetre one stays empty), as for an arrow of that
    // length being changed.
    void ShowPixelLength(int length);

protected:
    void Cancelled() override { CancelClicked(); }

private:
    void BuildControls();
    void OpenWithCurrentValues();
    void ConnectControls();
    void DrawPreview();
    void PaintSwatch();
    void CancelClicked();
    void AcceptClicked();

    ObjectDialogsState& m_state;
    ColourChooser& m_colours;
    CustomColours& m_customColours;
    MessagePrompt& m_messages;
    const Colour& m_selectedColour;
};

} // namespace cartelio::ui
