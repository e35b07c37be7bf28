#pragma once

class QString;

namespace cartelio {

class Editor;

// True when nothing unsaved would be lost (the page's history is at its last save), or the
// user answers Yes to "Hay objetos sin grabar ...\r\nSeguir sin grabarlos?" (title
// "Programador"). Asked before "Leer Imagen", a drop and leaving the program.
bool MayDropUnsavedWork(Editor& editor);

// "Leer Imagen": MayDropUnsavedWork first, then asks for a picture (the chooser starts from currentFileName and its answer
// is kept there). Only when a picture has been read: the object table is emptied, the 18
// editing items, "Exportar a PDF" and "Imprimir" enabled, pageBitmap and backgroundBitmap become the picture, the window is
// fitted to it and captioned with the file's name, and the page shown. Otherwise nothing
// changes (a picture that cannot be decoded shows the read-error message).
void ReadPicture(Editor& editor);
// The steps of "Leer Imagen" after the chooser, with `path` as its answer (kept in
// currentFileName); the command line's picture is read this way. When the file carries the
// work of a page (WorkPayload.h) that is whole and valid, asks "Esta imagen guarda sus
// objetos ...\r\nSeguir editandolos?" (Yes/No): Yes rebuilds that page, No reads the
// plain picture. The new page's history is empty and saved, or the rebuilt objects' insertions.
void ReadPictureFrom(Editor& editor, const QString& path);
// The steps every new page ends with, once its rasters, table and history are made: the
// canvas mouse state reset, the 18 editing items, "Exportar a PDF" and "Imprimir" enabled
// (the active left-button mode ticked), the window fitted to the page, captioned, shown.
void ShowNewPage(Editor& editor, const QString& caption);
// A picture dropped on the window: MayDropUnsavedWork, then ReadPictureFrom.
void ReadDroppedPicture(Editor& editor, const QString& path);
// "Grabar Imagen": asks for a name, composes the page without red frames, saves it with the
// configured format's extension (asking before overwriting), with the page's work inside for
// PNG, JPEG and GIF when it has objects, captions the window with the chosen name and shows
// the screen composition again. A page without objects is written straight from its
// background. The history is marked saved when the file was written.
void SavePicture(Editor& editor);
// "Rotar Fichero Imagen": asks for a picture and writes it turned by editor.fileRotation as
// "Migrado" + the configured extension in the current folder, without asking; the page and
// the window are not touched.
void RotatePictureFile(Editor& editor);

} // namespace cartelio
