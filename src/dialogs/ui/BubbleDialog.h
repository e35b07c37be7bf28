#pragma once

#include "platform/Colour.h"
#include "platform/Prompts.h"
#include "platform/ui/DialogKit.h"

namespace cartelio {
struct ObjectDialogsState;
} // namespace cartelio

namespace cartelio::ui {

// "Bocaditos": edits state.bubble in place (glyph, size 6..450, colour, shadow) with a
// 600 x 600 preview. Opening checks the option of the current glyph. Closing sets
// state.bubbleAccepted (1 after "Aceptar", 0 otherwise) and clears state.bubbleDialogOpen,
// whichever way it ends; "Cancelar" keeps the choices made. The colour chooser uses the
// dialog's own custom slots (state.bubbleCustomColours); the swatch takes
// `selectedColour` at click time. Deletes itself when it closes.
class BubbleDialog final : public ProgramDialog {
    Q_OBJECT
public:
    static constexpr int kPreviewCorner = 4;   // the glyph's cell corner in the preview

    BubbleDialog(ObjectDialogsState& state, ColourChooser& colours, const Colour& selectedColour);

    // The option button of each bubble code, by id: 10019 for the first code, then every 10.
    static int OptionId(int index) { return 10019 + 10 * index; }

protected:
    void Cancelled() override { Close(false); }

private:
    void BuildControls();
    void OpenWithCurrentValues();
    void ConnectControls();
    void DrawPreview();
    void PaintSwatch();
    void ShowSize();
    void Close(bool accepted);

    ObjectDialogsState& m_state;
    ColourChooser& m_colours;
    const Colour& m_selectedColour;
};

} // namespace cartelio::ui
