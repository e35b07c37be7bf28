#pragma once

#include "AlignedTextSettings.h"
#include "TextStyle.h"
#include "page/KindRenderers.h"

#include <QString>

namespace cartelio {

// State of the text tools: the text style, the aligned text settings, the text buffers and
// remembered text file, and the guards of the text dialogs.
struct TextState {
    TextStyle currentStyle;    // what every renderer and insertion reads
    AlignedTextSettings alignedText;

    QString lineTextBuffer;    // the last accepted text of "Texto a Insertar" (at most 9999 units)
    QString linedTextBuffer;   // the text read from the last chosen text file (at most 9999 units)
    QString textFilePath;      // the last chosen text file; empty when none or cancelled
    QString textFileFolder;    // its folder part, where the text file chooser opens

    bool textPropertiesOpen = false;   // "Propiedades Texto" is open
    bool insertTextOpen = false;       // "Texto a Insertar" is open
    bool linedTextBusy = false;        // a lined text command runs or "Insertar texto alineado" is open
};

// Kinds 3, 4 and 9, bound to the text state they update while composing.
void InstallTextRenderers(KindRenderers& renderers, TextState& state);

} // namespace cartelio
