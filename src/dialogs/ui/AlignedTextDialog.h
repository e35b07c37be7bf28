#pragma once

#include "dialogs/AlignedTextSettings.h"
#include "platform/Prompts.h"
#include "platform/ui/DialogKit.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace cartelio::ui {

class DialogGraphic;
class MultiLineTextBox;

// "Insertar texto alineado": shows the settings `shown` and reports each change of them
// at once through Changed, with the settings as they then stand. Alignment options, the
// frame and its colours change them as they are used; "Aceptar" stores the text (line
// breaks turned into blanks) and the sizes, and finishes with true when the sizes are
// within 1..1200 x 1..900 and the text is not empty, otherwise shows "Datos Incorrectos
// ..." and stays open (the text and sizes stored and reported). "Cancelar", Escape and the
// window manager's close finish with false. Chosen() holds the settings until the dialog
// is deleted. While the user types, the title counts the characters, a line break as two
// (CR LF): "Escritas 0005". The guard is the caller's.
class AlignedTextDialog : public ProgramDialog {
    Q_OBJECT
public:
    // The others are referenced and must outlive the dialog. `selectedColour` is read at
    // click time.
    AlignedTextDialog(const AlignedTextSettings& shown, const Colour& selectedColour, CustomColours& custom,
                      ColourChooser& chooser, MessagePrompt& messages);

    // The largest area it takes for a new paragraph.
    static constexpr int kMaxAreaWidth = 1200;
    static constexpr int kMaxAreaHeight = 900;

    const AlignedTextSettings& Chosen() const { return m_settings; }

    // For the change of a paragraph whose area is its own (resized beyond the limits that
    // new paragraphs keep): that width and that height are accepted as they are; any other
    // value typed keeps to the limits.
    void KeepOwnArea(QSize area) { m_ownArea = area; }

    enum Id {
        kLeft = 31001,
        kRight = 31002,
        kCentre = 31003,
        kJustified = 31004,
        kAlignmentFrame = 31005,
        kSizeLabel = 31006,
        kWidthLabel = 31007,
        kWidth = 31008,
        kHeight = 31009,
        kHeightLabel = 31010,
        kCross1 = 31011,
        kCross2 = 31012,
        kText = 31014,
        kPixels = 31016,
        kFrameOn = 31020,
        kFillSwatch = 31021,
        kBorderSwatch = 31022,
        kFillChoose = 31023,
        kBorderChoose = 31024,
        kFillLabel = 31025,
        kBorderLabel = 31026,
        kCancel = 31017,
        kAccept = 31018,
    };

    // The text with every CR LF, then every CR, then every LF turned into one blank.
    static QString OneLine(QString text);

signals:
    void Changed(const AlignedTextSettings& settings);

protected:
    void Cancelled() override { Finish(false); }

private:
    QSize m_ownArea;
    void Prepare();
    void OptionClicked(int id);
    void FrameClicked(bool checked);
    void Accept();

    AlignedTextSettings m_settings;
    const Colour& m_selectedColour;
    CustomColours& m_custom;
    ColourChooser& m_chooser;
    MessagePrompt& m_messages;

    QRadioButton* m_options[4] = {};
    QLineEdit* m_width = nullptr;
    QLineEdit* m_height = nullptr;
    MultiLineTextBox* m_text = nullptr;
    QCheckBox* m_frameOn = nullptr;
    DialogGraphic* m_fillSwatch = nullptr;
    DialogGraphic* m_borderSwatch = nullptr;
    QPushButton* m_fillChoose = nullptr;
    QPushButton* m_borderChoose = nullptr;
};

} // namespace cartelio::ui
