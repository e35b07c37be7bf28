#pragma once

#include "dialogs/TextStyle.h"
#include "platform/Prompts.h"
#include "platform/ui/DialogKit.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace cartelio::ui {

class DialogGraphic;

// "Propiedades Texto": shows the text style `shown` (the current style) and edits a
// working copy of its first nine fields, shown in a live "Prueba" preview; "Aceptar"
// commits the working copy to the current style. The transparent background and the angle
// are edited in the current style at once, and each such use (and an opening that clears
// the angle of a style not angled) is reported through Changed with the current style as it
// then stands. "Cancelar", Escape and the window manager's close put the current values back
// into the working copy. Finished(true) after "Aceptar", Finished(false) otherwise;
// Chosen() holds the current style until the dialog is deleted. A face the system lacks is
// listed under its own name and selected, drawn in the family that stands for it. The guard
// is the caller's: it is cleared when Finished arrives.
class TextPropertiesDialog : public ProgramDialog {
    Q_OBJECT
public:
    // `selectedColour` is read when a swatch is clicked; `custom` are the shared custom
    // colour slots of the colour chooser. Both are referenced, not copied, and must outlive
    // the dialog.
    TextPropertiesDialog(const TextStyle& shown, const Colour& selectedColour, CustomColours& custom,
                         ColourChooser& chooser);

    // The point sizes its list offers.
    static constexpr int kSmallestSize = 6;
    static constexpr int kLargestSize = 70;

    // The current style: committed by "Aceptar", its last four fields edited at once.
    const TextStyle& Chosen() const { return m_current; }
    // The working copy the controls edit.
    const TextStyle& Working() const { return m_working; }

    enum Id {
        kFaceLabel = 10090,
        kFaceList = 10100,
        kSizeLabel = 10110,
        kSizeList = 10120,
        kBold = 10130,
        kItalic = 10140,
        kUnderline = 10150,
        kStrikeOut = 10160,
        kLeading = 10180,
        kStylesFrame = 10190,
        kPreview = 10200,
        kBackLabel = 10210,
        kBackChoose = 10220,
        kBackSwatch = 10230,
        kTextChoose = 10240,
        kTextLabel = 10250,
        kTextSwatch = 10260,
        kCancel = 10270,
        kAccept = 10280,
        kTransparent = 10290,
        kAngled = 10300,
        kAngleBox = 10310,
        kAngleLabel = 10320,
    };

    // Reads the angle box: its number modulo 360 (0 when empty).
    static std::int16_t AngleOf(const QString& text);

signals:
    void Changed(const TextStyle& current);

protected:
    void Cancelled() override;

private:
    void FillFaces();
    void Prepare();
    void DrawPreview();
    void StyleFlagClicked(QCheckBox* box, std::int32_t TextStyle::*flag);
    // A colour chosen or taken for `field`: shown on its swatch and in the preview.
    void TakeColour(Colour TextStyle::*field, DialogGraphic* swatch, Colour colour);
    void TransparentClicked(bool checked);
    void AngledClicked(bool checked);
    void Accept();
    void Cancel();

    TextStyle m_current;
    TextStyle m_working;
    const Colour& m_selectedColour;
    CustomColours& m_custom;
    ColourChooser& m_chooser;

    QComboBox* m_faces = nullptr;
    QComboBox* m_sizes = nullptr;
    QCheckBox* m_bold = nullptr;
    QCheckBox* m_italic = nullptr;
    QCheckBox* m_underline = nullptr;
    QCheckBox* m_strikeOut = nullptr;
    QCheckBox* m_leading = nullptr;
    DialogGraphic* m_preview = nullptr;
    QLabel* m_backLabel = nullptr;
    QPushButton* m_backChoose = nullptr;
    DialogGraphic* m_backSwatch = nullptr;
    DialogGraphic* m_textSwatch = nullptr;
    QCheckBox* m_transparent = nullptr;
    QCheckBox* m_angled = nullptr;
    QLineEdit* m_angleBox = nullptr;
};

} // namespace cartelio::ui
