/*
 * Checks how the folder for the program's data files is chosen and, where needed, created. A table
 * of cases runs the bare decision, ChooseProgramFolder, on invented sources, so its outcome does
 * not depend on the machine. The other tests work on real temporary folders: links and a desktop
 * entry for the installed check, missing folders for ResolveProgramFolder. The last one reads the
 * process's own sources, so it needs its TempHome alive first.
 */
#include "settings/ProgramFolder.h"

#include "support/TempHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace cartelio {
namespace {

// Whether the executable's folder is writable is an input of the decision rather than
// looked up here: tests run as root, where permission bits do not stop writes, so a
// read-only folder could not be made for real.
struct FolderCase {
    const char* name;
    // Filled by position: overriding folder, executable's folder, whether that is writable,
    // configuration folder, home folder and, where given, whether the program is installed. Four
    // of them are strings, so a change of member order could still compile and give the cases
    // another meaning.
    ProgramFolderSources sources;
    QString expected;
};

// GoogleTest finds this by argument-dependent lookup and shows a failing case by its name instead
// of dumping the bytes of the struct.
void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.name; }

class ChooseProgramFolderTest : public ::testing::TestWithParam<FolderCase> {};

TEST_P(ChooseProgramFolderTest, Chooses)
{
    EXPECT_EQ(ChooseProgramFolder(GetParam().sources), GetParam().expected);
}

// The order pinned here: the override, then the executable's folder if writable and not installed,
// then an absolute configuration folder, then .config under the home folder. The relative "conf"
// is passed over, so that case ends in /home/u/.config/cartelio/. Each name becomes part of a test
// name, so it must be unique and without blanks.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChooseProgramFolderTest,
    ::testing::Values(
        FolderCase{"HomeOverridesAll", {"/tmp/h", "/opt/bin", true, "/x", "/home/u"}, "/tmp/h/"},
        FolderCase{"HomeKeepsItsSeparator", {"/tmp/h/", "/opt/bin", false, "", "/home/u"}, "/tmp/h/"},
        FolderCase{"WritableExecutableFolder", {"", "/opt/bin", true, "/x", "/home/u"}, "/opt/bin/"},
        FolderCase{"ReadOnlyExecutableFolder", {"", "/usr/bin", false, "/home/u/conf", "/home/u"},
                   "/home/u/conf/cartelio/"},
        FolderCase{"ReadOnlyWithoutXdg", {"", "/usr/bin", false, "", "/home/u"}, "/home/u/.config/cartelio/"},
        FolderCase{"RelativeXdgIgnored", {"", "/usr/bin", false, "conf", "/home/u"}, "/home/u/.config/cartelio/"},
        FolderCase{"NoExecutableFolder", {"", "", true, "/c", "/home/u"}, "/c/cartelio/"},
        // Root may write /usr/bin: an installed program still keeps its files in the configuration.
        FolderCase{"InstalledAndWritable", {"", "/usr/bin", true, "", "/root", true}, "/root/.config/cartelio/"},
        FolderCase{"InstalledReadOnly", {"", "/usr/bin", false, "/c", "/home/u", true}, "/c/cartelio/"},
        FolderCase{"HomeOverridesInstalled", {"/tmp/h", "/usr/bin", true, "", "/root", true}, "/tmp/h/"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IsInstalledExecutableFolder, ComparesTheResolvedFolders)
{
    testing::TempHome temp;
    const QString bin = temp.Folder() + "prefix/bin";
    ASSERT_TRUE(QDir().mkpath(bin));
    // Gives prefix/bin a second spelling, enlace/bin, that only resolving the link shows to be the
    // same folder.
    ASSERT_TRUE(QFile::link(temp.Folder() + "prefix", temp.Folder() + "enlace"));
    // Installed into another prefix than the one built for.
    ASSERT_TRUE(QDir().mkpath(temp.Folder() + "local/bin"));
    ASSERT_TRUE(QDir().mkpath(temp.Folder() + "local/share/applications"));
    // Seen from local/bin this is ../share/applications; the entry makes local/bin count as
    // installed although it is not the install folder. An empty file is enough.
    QFile entry(temp.Folder() + "local/share/applications/cartelio.desktop");
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.close();
    struct Case {
        const char* name;
        QString executableFolder;
        QString installedBin;
        bool installed;
    };
    // Folders that do not exist cannot be resolved, so the /no/such pair matches by its text, the
    // final separator aside. An empty folder on either side matches nothing: local/bin without an
    // install folder is true only through its desktop entry.
    const Case cases[] = {
        {"same folder", bin, bin, true},
        {"trailing separator", bin + "/", bin, true},
        {"redundant parts", temp.Folder() + "prefix/./bin/../bin", bin, true},
        {"through a link", temp.Folder() + "enlace/bin", bin, true},
        {"build folder", temp.Folder() + "build/bin", bin, false},
        {"missing folders compared as written", "/no/such/bin/", "/no/such/bin", true},
        {"desktop entry beside it", temp.Folder() + "local/bin", bin, true},
        {"desktop entry, no install folder", temp.Folder() + "local/bin", "", true},
        {"no install folder", bin, "", false},
        {"no executable folder", "", bin, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsInstalledExecutableFolder(c.executableFolder, c.installedBin), c.installed) << c.name;
}

TEST(ResolveProgramFolder, CreatesTheConfigurationFolderWhenMissing)
{
    testing::TempHome temp;
    const QString config = temp.Folder() + "config";
    // No override and no writable executable folder leave the configuration folder, of which this
    // test has made neither level.
    const QString folder = ResolveProgramFolder({"", "/usr/bin", false, config, "/nonexistent"});
    EXPECT_EQ(folder, config + "/cartelio/");
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

TEST(ResolveProgramFolder, CreatesTheFolderNamedByTheEnvironmentWhenMissing)
{
    testing::TempHome temp;
    // Two missing levels, so creating just the last one would not do.
    const QString named = temp.Folder() + "nueva/carpeta";
    EXPECT_EQ(ResolveProgramFolder({named, "/usr/bin", false, "", "/nonexistent"}), named + "/");
    EXPECT_TRUE(QFileInfo(named).isDir());
}

TEST(ResolveProgramFolder, CreatesNothingForTheOtherChoices)
{
    testing::TempHome temp;
    const QString config = temp.Folder() + "config";
    // The temporary folder's path already ends in a separator, so the result must equal it without
    // a second one.
    EXPECT_EQ(ResolveProgramFolder({"", temp.Folder(), true, config, "/nonexistent"}), temp.Folder());
    EXPECT_FALSE(QFileInfo::exists(config));
}

TEST(ProgramFolder, FollowsTheEnvironment)
{
    testing::TempHome home;   // sets CARTELIO_HOME
    EXPECT_EQ(ProgramFolder(), home.Folder());
    const ProgramFolderSources sources = CurrentProgramFolderSources();
    EXPECT_EQ(sources.executableFolder, QCoreApplication::applicationDirPath());
    EXPECT_TRUE(sources.executableFolderWritable);   // the build folder
    EXPECT_FALSE(sources.executableInstalled);
    EXPECT_TRUE(QDir::isAbsolutePath(InstalledBinFolder()));
}

} // namespace
} // namespace cartelio
