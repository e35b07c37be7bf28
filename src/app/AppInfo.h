#pragma once

#include <QIcon>
#include <QLocale>
#include <QString>

class QTranslator;

namespace cartelio {

// The program's version data.
inline const QString kApplicationName = QStringLiteral("Cartelio");
inline const QString kApplicationVersion = QStringLiteral("3.1.0.6");
inline const QString kApplicationDescription = QStringLiteral("Programa de Edicion");
inline const QString kOrganisationName = QStringLiteral("Cartelio");

// Makes the built-in resources (icon and sounds) available; they live in a static
// library, so the executable and the tests call this once before using them.
void InitResources();

// Sets the application name, version and organisation on the running QCoreApplication.
void SetApplicationInfo();

// Installs Qt's own translations (buttons of the message boxes, the file and colour
// choosers) for `locale` on the running application. The program's own texts are
// Spanish whatever the locale. Returns the installed translator (owned by the
// application), or null when Qt has no translation for the locale.
QTranslator* InstallQtTranslations(const QLocale& locale);

// The program icon (icon group 200) in all its sizes.
QIcon ProgramIcon();

} // namespace cartelio
