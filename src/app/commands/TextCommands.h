#pragma once

#include "page/PageObject.h"

namespace cartelio {

class Editor;
struct TextState;

// The text commands: "Propiedades Texto", "Insertar Linea de Texto Angular", the three of "Insertar Texto Lineado" and "Insertar Texto Alineado".
// The dialog commands return once their dialog is shown; the insertion follows when the
// dialog is accepted. Each does nothing while its dialog is open.
void ShowTextProperties(Editor& editor);
void InsertAngledText(Editor& editor);
void InsertLinedTextLeft(Editor& editor);
void InsertLinedTextRight(Editor& editor);
void InsertLinedTextCentre(Editor& editor);
void InsertAlignedText(Editor& editor);

// The open-file chooser for text files, in the folder of the last chosen file with its
// name proposed. Updates textFilePath (empty when cancelled) and textFileFolder; true when
// a path was chosen.
bool ChooseTextFile(Editor& editor);

// The text file chooser, then the file read into linedTextBuffer: false, with the
// message when there is one, for a cancelled chooser, a missing file or one of more than
// 100 filled lines.
bool ChooseAndReadTextFile(Editor& editor);

// The objects the text insertions make (x and y left at 0), with the current style: a line
// of lineTextBuffer, the lines of linedTextBuffer, the block of the aligned text settings.
PageObject AngledTextObject(const TextState& text);
PageObject LinedTextObject(const TextState& text, TextAlignment alignment);
PageObject AlignedTextObject(const TextState& text);

// What the dialog commands do once their dialog has been accepted: draw the text of
// lineTextBuffer / the aligned text settings with the current style at the start position
// and insert the object, or show the empty-text message.
void InsertAcceptedLine(Editor& editor);
void InsertAcceptedBlock(Editor& editor);

} // namespace cartelio
