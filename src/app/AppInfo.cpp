/*
 * Gives the application its identity, built-in resources, Qt translations and icon. ProgramIcon
 * registers the resources itself, whereas InstallQtTranslations works on the running application,
 * which becomes the translator's parent.
 */
#include "AppInfo.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

// Outside any namespace, as the resource initialiser requires.
static void InitCartelioResources() { Q_INIT_RESOURCE(cartelio); }

namespace cartelio {

void InitResources()
{
    // The initialiser of a function-level static runs once, so later calls skip the registration.
    static const bool done = (InitCartelioResources(), true);
    (void)done;
}

void SetApplicationInfo()
{
    QCoreApplication::setApplicationName(kApplicationName);
    QCoreApplication::setApplicationVersion(kApplicationVersion);
    QCoreApplication::setOrganizationName(kOrganisationName);
}

QTranslator* InstallQtTranslations(const QLocale& locale)
{
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // A translator that loaded nothing is freed now; its parent would otherwise keep it until
        // the application ends.
        delete translator;
        return nullptr;
    }
    QCoreApplication::installTranslator(translator);
    return translator;
}

QIcon ProgramIcon()
{
    InitResources();
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/cartelio/icons/cartelio-%1.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace cartelio
