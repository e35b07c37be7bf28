#include "SettingsFile.h"

#include "ProgramFolder.h"

#include <QDir>

namespace cartelio {

QString ProgramFolder()
{
    const QString home = qEnvironmentVariable("CARTELIO_HOME");
    return home.isEmpty() ? QDir::currentPath() + QDir::separator() : home + QDir::separator();
}

QString SettingsFilePath(const QString& programFolder) { return programFolder + QStringLiteral("Configuracion.ini"); }

void ReadSettings(const QString&, AppSettings&) {}

bool WriteSettings(const QString&, const AppSettings&) { return false; }

} // namespace cartelio
