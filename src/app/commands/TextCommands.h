#pragma once

namespace cartelio {

class Editor;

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

// What the dialog commands do once their dialog has been accepted: draw the text of
// lineTextBuffer / the aligned text settings with the current style at the start position
// and insert the object, or show the empty-text message.
void InsertAcceptedLine(Editor& editor);
void InsertAcceptedBlock(Editor& editor);

} // namespace cartelio
