#pragma once

class QString;

namespace cartelio {

class Editor;

// "Leer Imagen": asks for a picture (the chooser starts from currentFileName and its answer
// is kept there). Only when a picture has been read: the object table is emptied, the 18
// editing items enabled, pageBitmap and backgroundBitmap become the picture, the window is
// fitted to it and captioned with the file's name, and the page shown. Otherwise nothing
// changes (a picture that cannot be decoded shows the read-error message).
void ReadPicture(Editor& editor);
// The steps of "Leer Imagen" after the chooser, with `path` as its answer (kept in
// currentFileName): a picture dropped on the window is read this way.
void ReadPictureFrom(Editor& editor, const QString& path);
// "Grabar Imagen": asks for a name, composes the page without red frames, saves it with the
// configured format's extension (asking before overwriting), captions the window with the
// chosen name and shows the screen composition again.
void SavePicture(Editor& editor);
// "Rotar Fichero Imagen": asks for a picture and writes it turned by editor.fileRotation as
// "Migrado" + the configured extension in the current folder, without asking; the page and
// the window are not touched.
void RotatePictureFile(Editor& editor);

} // namespace cartelio
