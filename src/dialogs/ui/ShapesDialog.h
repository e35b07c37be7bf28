#pragma once

#include "platform/Colour.h"
#include "platform/ui/DialogKit.h"

namespace cartelio {
class ColourChooser;
class MessagePrompt;
struct ObjectDialogsState;
} // namespace cartelio

namespace cartelio::ui {

class DialogGraphic;

// "Insertar cuadrados y circulos": edits state.shape and the dialog's own values in place
// as each control is used, with a preview of the shape. "Aceptar" sets shapeWidth and
// shapeHeight from the pixel or the millimetre boxes (the size rule of dialogs/SizeRule.h,
// its messages through `messages`) and closes only when exactly one unit was used.
// Closing sets state.shapeAccepted (1 after "Aceptar", 0 otherwise) and clears
// state.shapeDialogOpen, whichever way the dialog ends. The colour choosers use the
// dialog's own custom slots; the swatches take `selectedColour` at click time.
// Not owned by anything: deletes itself when it closes.
class ShapesDialog final : public ProgramDialog {
    Q_OBJECT
public:
    static constexpr int kPreviewSide = 90;   // the preview's square from (30, 30)

    ShapesDialog(ObjectDialogsState& state, ColourChooser& colours, MessagePrompt& messages,
                 const Colour& selectedColour);

    // Fills the two pixel size boxes (the millimetre ones stay empty), as for a shape of
    // that size being changed.
    void ShowPixelSize(int width, int height);

protected:
    void Cancelled() override { CancelClicked(); }

private:
    void BuildControls();
    void OpenWithCurrentValues();
    void ConnectControls();
    void DrawPreview();
    void PaintSwatch(DialogGraphic* swatch, Colour colour);
    void UpdateRoundingControls();
    void CancelClicked();
    void AcceptClicked();

    ObjectDialogsState& m_state;
    ColourChooser& m_colours;
    MessagePrompt& m_messages;
    const Colour& m_selectedColour;
};

} // namespace cartelio::ui
