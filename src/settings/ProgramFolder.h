#pragma once

#include <QString>

namespace cartelio {

// The folder that holds the program's three data files, with a trailing separator:
// $CARTELIO_HOME when set; else the executable's folder when it is writable; else
// $XDG_CONFIG_HOME/cartelio/ (~/.config/cartelio/), created when missing.
QString ProgramFolder();

} // namespace cartelio
