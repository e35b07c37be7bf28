#pragma once

#include "dialogs/ObjectDialogsState.h"
#include "page/ShapeSettings.h"
#include "platform/Colour.h"
#include "platform/ui/DialogKit.h"

namespace cartelio {
class ColourChooser;
class MessagePrompt;
} // namespace cartelio

namespace cartelio::ui {

class DialogGraphic;

// "Insertar cuadrados y circulos": shows the shape settings `shape` and the dialog's own
// values `values` (opening may already change the fill, see below), with a preview of the
// shape, and reports each use of a control at once through Changed, with the values as
// they then stand. "Aceptar" sets shapeWidth and shapeHeight from the pixel or the
// millimetre boxes (the size rule of dialogs/SizeRule.h, its messages through `messages`),
// reports them, and closes only when exactly one unit was used. Finished(true) after
// "Aceptar", Finished(false) whichever other way it ends; Chosen() and ChosenValues() hold
// the values until the dialog is deleted. The colour choosers use the dialog's own custom
// slots (values.customColours, reported with the rest after every chooser); the swatches
// take `selectedColour` at click time. Deletes itself when it closes.
class ShapesDialog final : public ProgramDialog {
    Q_OBJECT
public:
    // The ids of the controls, their object names.
    enum Id : int {
        kRectangle = 7001,
        kEllipseOption = 7002,
        kWidthLabel = 7003,
        kCross = 7004,
        kHeightLabel = 7006,
        kPixelWidth = 7007,
        kPixelHeight = 7008,
        kPixelsFrame = 7009,
        kMmHeight = 7010,
        kMmWidthLabel = 7011,
        kMmCross = 7012,
        kMmHeightLabel = 7013,
        kMmWidth = 7014,
        kMmFrame = 7015,
        kRoundedCheck = 7016,
        kRoundingNote = 7017,
        kRoundingBox = 7018,
        kBorderLabel = 7019,
        kBorderChoose = 7020,
        kBorderSwatch = 7021,
        kFillChoose = 7022,
        kFillLabel = 7023,
        kFillSwatch = 7024,
        kTransparentCheck = 7025,
        kRoundingLabel = 7026,
        kFillStyleLabel = 7027,
        kFillStyleList = 7028,
        kPenStyleList = 7029,
        kPenStyleLabel = 7030,
        kPenWidthList = 7031,
        kPenWidthLabel = 7032,
        kPreview = 7033,
        kCancel = 7034,
        kAccept = 7035,
    };

    static constexpr int kPreviewSide = 90;   // the preview's square from (30, 30)

    ShapesDialog(const ShapeSettings& shape, const ShapeDialogValues& values, ColourChooser& colours,
                 MessagePrompt& messages, const Colour& selectedColour);

    const ShapeSettings& Chosen() const { return m_shape; }
    const ShapeDialogValues& ChosenValues() const { return m_values; }

    // Fills the two pixel size boxes (the millimetre ones stay empty), as for a shape of
    // that size being changed.
    void ShowPixelSize(int width, int height);

signals:
    void Changed(const ShapeSettings& shape, const ShapeDialogValues& values);

protected:
    void Cancelled() override { Finish(false); }

private:
    void BuildControls();
    void OpenWithCurrentValues();
    void ConnectControls();
    void DrawPreview();
    void PaintSwatch(DialogGraphic* swatch, Colour colour);
    void UpdateRoundingControls();
    void AcceptClicked();
    // The controls have changed the values: the preview and Changed follow.
    void Update();

    ShapeSettings m_shape;
    ShapeDialogValues m_values;
    ColourChooser& m_colours;
    MessagePrompt& m_messages;
    const Colour& m_selectedColour;
};

} // namespace cartelio::ui
