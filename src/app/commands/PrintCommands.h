#pragma once

namespace cartelio {

class Editor;

// "Pagina en blanco" (Ctrl+N): opens its dialog (BlankPageDialog) with the last choice,
// unless it is open already. "Aceptar" asks MayDropUnsavedWork (No keeps the dialog open),
// then makes the page (StartBlankPage) with CurrentFileName empty and the caption
// "Cartelio", and keeps the choice for the next opening.
void NewBlankPage(Editor& editor);

// "Exportar a PDF": asks for a name (ExportPdfRequest from CurrentFileName) and writes the
// page composed as "Grabar Imagen" composes it (Page::FileComposition) as a PDF of the page's
// print size at its resolution (ExportPagePdf). CurrentFileName, the caption and the saved
// state of the work are not changed: the PDF does not keep the objects.
void ExportPdf(Editor& editor);

// "Imprimir" (Ctrl+P): opens its dialog (PrintDialog) on the page composed as "Grabar
// Imagen" composes it, at the page's resolution, unless it is open already. The dialog
// keeps that composition: what is changed on the page meanwhile is not printed.
void PrintPage(Editor& editor);

} // namespace cartelio
