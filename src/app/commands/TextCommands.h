#pragma once

namespace cartelio {

class Editor;

// The text commands: "Propiedades Texto", "Insertar Linea de Texto Angular", the three of "Insertar Texto Lineado" and "Insertar Texto Alineado".
void ShowTextProperties(Editor& editor);
void InsertAngledText(Editor& editor);
void InsertLinedTextLeft(Editor& editor);
void InsertLinedTextRight(Editor& editor);
void InsertLinedTextCentre(Editor& editor);
void InsertAlignedText(Editor& editor);

} // namespace cartelio
