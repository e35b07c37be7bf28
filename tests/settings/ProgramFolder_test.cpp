#include "settings/ProgramFolder.h"

#include "support/TempHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace cartelio {
namespace {

// Whether the executable's folder is writable is an input of the decision rather than
// looked up here: tests run as root, where permission bits do not stop writes, so a
// read-only folder could not be made for real.
struct FolderCase {
    const char* name;
    ProgramFolderSources sources;
    QString expected;
};

void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.name; }

class ChooseProgramFolderTest : public ::testing::TestWithParam<FolderCase> {};

TEST_P(ChooseProgramFolderTest, Chooses)
{
    EXPECT_EQ(ChooseProgramFolder(GetParam().sources), GetParam().expected);
}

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
        FolderCase{"NoExecutableFolder", {"", "", true, "/c", "/home/u"}, "/c/cartelio/"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ResolveProgramFolder, CreatesTheConfigurationFolderWhenMissing)
{
    testing::TempHome temp;
    const QString config = temp.Folder() + "config";
    const QString folder = ResolveProgramFolder({"", "/usr/bin", false, config, "/nonexistent"});
    EXPECT_EQ(folder, config + "/cartelio/");
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

TEST(ResolveProgramFolder, CreatesNothingForTheOtherChoices)
{
    testing::TempHome temp;
    const QString config = temp.Folder() + "config";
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
}

} // namespace
} // namespace cartelio
