#pragma once

#include "CommandId.h"

#include <QKeySequence>

namespace cartelio {

// The keyboard shortcut of a menu item: Ctrl+O "Leer Imagen", Ctrl+N "Pagina en blanco",
// Ctrl+S "Grabar Imagen", Ctrl+P "Imprimir", Ctrl+Z "Deshacer", Ctrl+Q "Salir"; an empty
// sequence for every other item. A shortcut
// acts only while its item is enabled.
QKeySequence MenuShortcut(CommandId id);

} // namespace cartelio
