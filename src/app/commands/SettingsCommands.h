#pragma once

namespace cartelio {

class Editor;

// "Configuracion" and "Tamaño imagenes".
void ShowConfiguration(Editor& editor);
void ShowImageSize(Editor& editor);

} // namespace cartelio
