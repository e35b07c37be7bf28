#pragma once

#include "AppSettings.h"

#include <QString>

namespace cartelio {

// programFolder + "Configuracion.ini"
QString SettingsFilePath(const QString& programFolder);

// Reads the nine keys into `settings`; a missing file, section or key gives the default.
void ReadSettings(const QString& path, AppSettings& settings);
// Writes the nine keys, keeping the rest of an existing file. Written atomically;
// returns false when the file could not be written (not reported to the user).
bool WriteSettings(const QString& path, const AppSettings& settings);

} // namespace cartelio
