#pragma once

namespace cartelio {

class Editor;

// Changes object `index` (2..Count()) through what made it, filled with its values: the
// text kinds through their text dialog ("Texto a Insertar", "Insertar texto alineado", or
// the text file chooser for lined text) and then "Propiedades Texto" on the object's own
// style; shapes, arrows, bubbles and months through their dialogs; pictures through their
// command's picture chooser. "Aceptar" (a name chosen) changes the object where it stands,
// as one step of the page's history, and leaves the settings records as an insertion with
// those values would; "Cancelar" leaves the object and the settings as they were. Nothing
// happens while a dialog it needs is open; nothing changes when the object has gone or
// others have come or gone meanwhile.
void EditObject(Editor& editor, int index);

} // namespace cartelio
