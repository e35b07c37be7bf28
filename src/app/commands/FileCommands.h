#pragma once

namespace cartelio {

class Editor;

// The picture file commands: "Leer Imagen", "Grabar Imagen", "Rotar Fichero Imagen".
void ReadPicture(Editor& editor);
void SavePicture(Editor& editor);
void RotatePictureFile(Editor& editor);

} // namespace cartelio
