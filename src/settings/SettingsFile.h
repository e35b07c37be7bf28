#pragma once

#include "AppSettings.h"

#include <QString>

namespace cartelio {

// programFolder + "Configuracion.ini"
QString SettingsFilePath(const QString& programFolder);

// Reads the nine keys into `settings`; a missing or unreadable file, section or key gives
// the key's default. Values are read as number texts (ReadNumberText32) and not
// validated: a hand-edited file can put any 32-bit integer into any field.
void ReadSettings(const QString& path, AppSettings& settings);
// Writes the nine keys as number texts (" 10", "-5"), keeping the rest of an existing
// file; a new file gets the four sections in order, 13 lines. Written atomically; returns
// false when the file could not be written (the old file is then unchanged). An existing
// file that cannot be read is left alone (false), so that its content is never lost.
bool WriteSettings(const QString& path, const AppSettings& settings);

} // namespace cartelio
