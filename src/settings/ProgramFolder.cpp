/*
 * Picks the folder for the program's data files in three steps: CurrentProgramFolderSources
 * gathers the facts, ChooseProgramFolder decides from them alone, and ResolveProgramFolder creates
 * the folder where that is needed. Since the decision sees nothing but the struct, it can be tried
 * with made-up sources. The environment override comes first, then the executable's folder, then
 * the user's configuration folder.
 */
#include "ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace cartelio {

namespace {

// Folder and file names are joined by plain concatenation, so the '/' has to be there already.
QString WithSeparator(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// The folder with links resolved when it exists, else its cleaned path.
QString ResolvedFolder(const QString& folder)
{
    // canonicalFilePath gives an empty text for a path that does not exist, which is what selects
    // the fallback.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(folder) : canonical;
}

QString ConfigFolder(const ProgramFolderSources& sources)
{
    // Relative values of XDG_CONFIG_HOME are to be ignored.
    const QString base = !sources.xdgConfigHome.isEmpty() && QDir::isAbsolutePath(sources.xdgConfigHome)
                             ? sources.xdgConfigHome
                             : WithSeparator(sources.homeFolder) + QStringLiteral(".config");
    return WithSeparator(base) + QStringLiteral("cartelio/");
}

} // namespace

QString ChooseProgramFolder(const ProgramFolderSources& sources)
{
    if (!sources.cartelioHome.isEmpty())
        return WithSeparator(sources.cartelioHome);
    if (sources.executableFolderWritable && !sources.executableInstalled && !sources.executableFolder.isEmpty())
        return WithSeparator(sources.executableFolder);
    return ConfigFolder(sources);
}

QString ResolveProgramFolder(const ProgramFolderSources& sources)
{
    const QString folder = ChooseProgramFolder(sources);
    // A folder named by CARTELIO_HOME or the configuration folder may not exist yet; the
    // executable's folder always does.
    if (!sources.cartelioHome.isEmpty() || folder == ConfigFolder(sources))
        QDir().mkpath(folder);
    return folder;
}

QString InstalledBinFolder()
{
#ifdef CARTELIO_INSTALL_BINDIR
    return QStringLiteral(CARTELIO_INSTALL_BINDIR);
#else
    return {};
#endif
}

bool IsInstalledExecutableFolder(const QString& executableFolder, const QString& installedBinFolder)
{
    if (executableFolder.isEmpty())
        return false;
    if (!installedBinFolder.isEmpty() && ResolvedFolder(executableFolder) == ResolvedFolder(installedBinFolder))
        return true;
    // For /opt/x/bin this looks at /opt/x/bin/../share/applications, that is,
    // /opt/x/share/applications.
    return QFileInfo::exists(WithSeparator(executableFolder) + QStringLiteral("../share/applications/cartelio.desktop"));
}

bool FolderWritable(const QString& folder)
{
    return !folder.isEmpty() && ::access(QFile::encodeName(folder).constData(), W_OK) == 0;
}

ProgramFolderSources CurrentProgramFolderSources()
{
    ProgramFolderSources sources;
    sources.cartelioHome = qEnvironmentVariable("CARTELIO_HOME");
    sources.executableFolder = QCoreApplication::applicationDirPath();
    // Has to come after executableFolder is filled in, as does the install check below: an empty
    // folder counts as neither writable nor installed.
    sources.executableFolderWritable = FolderWritable(sources.executableFolder);
    sources.xdgConfigHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    sources.homeFolder = QDir::homePath();
    sources.executableInstalled = IsInstalledExecutableFolder(sources.executableFolder, InstalledBinFolder());
    return sources;
}

QString ProgramFolder() { return ResolveProgramFolder(CurrentProgramFolderSources()); }

} // namespace cartelio
