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
};

// The folder that holds the program's three data files, always with a trailing '/':
// cartelioHome when set; else executableFolder when it is writable; else
// xdgConfigHome + "/cartelio/" (homeFolder + "/.config/cartelio/" when xdgConfigHome is
// empty or not absolute). Decides only; touches nothing on disk.
QString ChooseProgramFolder(const ProgramFolderSources& sources);

// ChooseProgramFolder, creating the configuration folder when it is the one chosen and
// is missing (a failure to create it is not reported: the files then fail to open and
// the program runs on its defaults).
QString ResolveProgramFolder(const ProgramFolderSources& sources);

// The sources of the running program: the environment, QCoreApplication's
// applicationDirPath() and whether the process may write there (access(W_OK)).
ProgramFolderSources CurrentProgramFolderSources();

// ResolveProgramFolder(CurrentProgramFolderSources()). Needs a QCoreApplication.
QString ProgramFolder();

} // namespace cartelio
