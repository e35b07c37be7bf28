#pragma once

#include <QString>

namespace cartelio {

// What the choice of the program folder depends on, gathered from the environment.
struct ProgramFolderSources {
    QString cartelioHome;            // $CARTELIO_HOME; empty when unset
    QString executableFolder;        // the running executable's folder
    bool executableFolderWritable = false;
    QString xdgConfigHome;           // $XDG_CONFIG_HOME; empty when unset
    QString homeFolder;              // the user's home folder
    bool executableInstalled = false; // the executable lies in the install prefix's bin folder
};

// The folder that holds the program's three data files, always with a trailing '/':
// cartelioHome when set; else executableFolder when it is writable and the program is not
// installed (so that an installed program keeps its files in the user's configuration
// even when it runs as root, who may write /usr/bin); else xdgConfigHome + "/cartelio/"
// (homeFolder + "/.config/cartelio/" when xdgConfigHome is empty or not absolute).
// Decides only; touches nothing on disk.
QString ChooseProgramFolder(const ProgramFolderSources& sources);

// ChooseProgramFolder, creating the chosen folder when it is the one named by
// cartelioHome or the configuration folder and is missing (a failure to create it is not reported: the files then fail to open and
// the program runs on its defaults).
QString ResolveProgramFolder(const ProgramFolderSources& sources);

// The bin folder of the install prefix the program was built for (an absolute path), or
// empty when the build names none.
QString InstalledBinFolder();

// True when the program in `executableFolder` is installed: that folder is
// `installedBinFolder` (symbolic links and redundant separators resolved), or an install
// into another prefix put the desktop entry beside it (../share/applications/cartelio.desktop).
// False for an empty executableFolder.
bool IsInstalledExecutableFolder(const QString& executableFolder, const QString& installedBinFolder);

// True when this process may create files in `folder`, as the kernel decides it
// (access(W_OK)): read-only mounts and ACLs count, and so do permission bits unless the
// process has the rights to ignore them.
bool FolderWritable(const QString& folder);

// The sources of the running program: the environment, QCoreApplication's
// applicationDirPath(), whether the process may write there (access(W_OK)) and whether
// it is InstalledBinFolder().
ProgramFolderSources CurrentProgramFolderSources();

// ResolveProgramFolder(CurrentProgramFolderSources()). Needs a QCoreApplication.
QString ProgramFolder();

} // namespace cartelio
