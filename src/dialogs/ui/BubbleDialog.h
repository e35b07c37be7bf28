#pragma once

#include "dialogs/BubbleSettings.h"
#include "platform/Colour.h"
#include "platform/Prompts.h"
#include "platform/ui/DialogKit.h"

namespace cartelio::ui {

// "Bocaditos": shows the bubble settings `shown` (glyph, size 6..450, colour, shadow) with
// a 600 x 600 preview, and reports each use of a control at once through Changed, with the
// values as they then stand. Opening checks the option of the glyph shown (the first when
// none is), and that glyph is reported chosen. Finished(true) after "Aceptar",
// Finished(false) whichever other way it ends; Chosen() holds the values until the dialog is
// deleted. The colour chooser uses the dialog's own custom slots `customColours`; the swatch
// takes `selectedColour` at click time. Deletes itself when it closes.
class BubbleDialog final : public ProgramDialog {
    Q_OBJECT
public:
    // The ids of the controls, their object names.
    enum Id : int {
        kPreview = 10119,
        kColourLabel = 10129,
        kChooseColour = 10139,
        kSwatch = 10149,
        kCancel = 10159,
        kAccept = 10169,
        kSmaller = 10179,
        kLarger = 10189,
        kSizeLabel = 10199,
        kShadow = 10209,
    };

    static constexpr int kPreviewCorner = 4;   // the glyph's cell corner in the preview

    BubbleDialog(const BubbleSettings& shown, ColourChooser& colours, CustomColours& customColours,
                 const Colour& selectedColour);

    const BubbleSettings& Chosen() const { return m_bubble; }

    // The option button of each bubble code, by id: 10019 for the first code, then every 10.
    static int OptionId(int index) { return 10019 + 10 * index; }

signals:
    void Changed(const BubbleSettings& values);

protected:
    void Cancelled() override { Finish(false); }

private:
    void BuildControls();
    void OpenWithCurrentValues();
    void ConnectControls();
    void DrawPreview();
    void PaintSwatch();
    void ShowSize();
    // The controls have changed m_bubble: the preview and Changed follow.
    void Update();

    BubbleSettings m_bubble;
    ColourChooser& m_colours;
    CustomColours& m_customColours;
    const Colour& m_selectedColour;
};

} // namespace cartelio::ui
