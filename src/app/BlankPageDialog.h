#pragma once

#include "page/BlankPage.h"
#include "platform/Prompts.h"
#include "platform/ui/DialogKit.h"

#include <functional>

class QComboBox;
class QLineEdit;
class QRadioButton;

namespace cartelio::ui {

class DialogGraphic;

// "Pagina en blanco": the sheet ("Tamaño", and "Ancho mm" / "Alto mm" for "Personalizado",
// which takes no orientation), "Orientacion", "Resolucion" and the "Color de fondo" swatch
// (a click takes `selectedColour` at that moment, a double click opens `colours` with the
// `customColours` slots). Shows `initial` and edits nothing outside itself.
//
// "Aceptar" (also Enter) reads the choice; a sheet BlankPagePixels refuses gets
// "Tamaño de pagina fuera de limites ..." (title "Programador") through `messages` and the
// dialog stays open. Otherwise `accept` is called with the choice: when it returns true the
// dialog finishes with Finished(true), when false it stays open as it was. "Cancelar",
// Escape and the window manager's close finish with Finished(false). Deletes itself when
// it closes; the references must outlive it.
class BlankPageDialog final : public ProgramDialog {
    Q_OBJECT
public:
    enum Id : int {
        kSizeLabel = 9001,
        kSizeList = 9002,
        kWidthLabel = 9003,
        kWidthBox = 9004,
        kHeightLabel = 9005,
        kHeightBox = 9006,
        kOrientationLabel = 9007,
        kPortrait = 9008,
        kLandscape = 9009,
        kResolutionLabel = 9010,
        kResolutionList = 9011,
        kColourLabel = 9012,
        kSwatch = 9013,
        kCancel = 9014,
        kAccept = 9015,
    };

    BlankPageDialog(const BlankPageChoice& initial, const Colour& selectedColour, ColourChooser& colours,
                    CustomColours& customColours, MessagePrompt& messages,
                    std::function<bool(const BlankPageChoice&)> accept);

    // What the controls show now.
    BlankPageChoice Choice() const;

private:
    void BuildControls();
    void Show(const BlankPageChoice& choice);
    void SizeChosen();
    void PaintSwatch();
    void AcceptClicked();

    MessagePrompt& m_messages;
    std::function<bool(const BlankPageChoice&)> m_accept;
    Colour m_background = kWhite;
    QComboBox* m_size = nullptr;
    QLineEdit* m_width = nullptr;
    QLineEdit* m_height = nullptr;
    QRadioButton* m_portrait = nullptr;
    QRadioButton* m_landscape = nullptr;
    QComboBox* m_resolution = nullptr;
    DialogGraphic* m_swatch = nullptr;
};

} // namespace cartelio::ui
