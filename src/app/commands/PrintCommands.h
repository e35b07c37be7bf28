#pragma once

namespace cartelio {

class Editor;

// "Pagina en blanco" (Ctrl+N): opens its dialog (BlankPageDialog) with the last choice,
// unless it is open already. "Aceptar" asks MayDropUnsavedWork (No keeps the dialog open),
// then makes the page (StartBlankPage) with CurrentFileName empty and the caption
// "Cartelio", and keeps the choice for the next opening.
void NewBlankPage(Editor& editor);

} // namespace cartelio
