#pragma once

#include "page/ArrowSettings.h"
#include "platform/Colour.h"
#include "platform/Prompts.h"
#include "platform/ui/DialogKit.h"

namespace cartelio::ui {

class DialogGraphic;

// "Insertar flechas": shows the arrow settings `shown` and reports each use of a control
// (colour, line width, heads, direction, closed head, head size) at once through Changed,
// with the values as they then stand, and a preview of the arrow from (150, 150) at length
// 100. "Aceptar" sets length and headSize from the pixel or the millimetre boxes (the size
// rule of dialogs/SizeRule.h, its messages through `messages`), reports them, and closes
// only when exactly one unit was used. Finished(true) after "Aceptar", Finished(false)
// whichever other way it ends; Chosen() holds the values until the dialog is deleted. The
// colour chooser uses the shared `customColours`; the swatch takes `selectedColour` at
// click time. Deletes itself when it closes.
class ArrowsDialog final : public ProgramDialog {
    Q_OBJECT
public:
    // The ids of the controls, their object names.
    enum Id : int {
        kLengthPixels = 8002,
        kLengthMm = 8004,
        kHeadPixels = 8008,
        kHeadMm = 8012,
        kChooseColour = 8014,
        kSwatch = 8015,
        kPenWidthList = 8017,
        kClosedHead = 8018,
        kHeadsList = 8019,
        kPreview = 8021,
        kCancel = 8022,
        kAccept = 8023,
        kNote = 8024,
        kDirectionList = 8025,
    };

    static constexpr int kPreviewStart = 150;
    static constexpr int kPreviewLength = 100;

    ArrowsDialog(const ArrowSettings& shown, ColourChooser& colours, CustomColours& customColours,
                 MessagePrompt& messages, const Colour& selectedColour);

    const ArrowSettings& Chosen() const { return m_arrow; }

    // Fills the pixel length box (the millimetre one stays empty), as for an arrow of that
    // length being changed.
    void ShowPixelLength(int length);

signals:
    void Changed(const ArrowSettings& values);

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
    // The controls have changed m_arrow: the preview and Changed follow.
    void Update();

    ArrowSettings m_arrow;
    ColourChooser& m_colours;
    CustomColours& m_customColours;
    MessagePrompt& m_messages;
    const Colour& m_selectedColour;
};

} // namespace cartelio::ui
