// A program folder that cannot be written sends the data files to the configuration folder.
#include "settings/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cartelio {
namespace {

// With neither override nor configuration folder, the only fallback left is .config under `home`.
// Writability is measured during the call, so it has to be made while the mount or the changed
// permissions are in force.
ProgramFolderSources InstalledIn(const QString& folder, const QString& home)
{
    return {QString(), folder, FolderWritable(folder), QString(), home};
}

TEST(ReadOnlyFolder, AWritableFolderKeepsTheFilesBesideTheProgram)
{
    QTemporaryDir bin;
    QTemporaryDir home;
    EXPECT_TRUE(FolderWritable(bin.path()));
    // QTemporaryDir gives its path without a final separator; the chosen folder has one.
    EXPECT_EQ(ResolveProgramFolder(InstalledIn(bin.path(), home.path())), bin.path() + '/');
    EXPECT_FALSE(QFileInfo::exists(home.filePath(QStringLiteral(".config"))));
}

TEST(ReadOnlyFolder, AReadOnlyMountFallsBackToTheConfigurationFolder)
{
    QTemporaryDir bin;
    QTemporaryDir home;
    const QByteArray binName = QFile::encodeName(bin.path());
    // Mounting needs rights that the test run may lack, hence a skip and not a failure.
    if (::mount("tmpfs", binName.constData(), "tmpfs", MS_RDONLY, "size=16k") != 0)
        GTEST_SKIP() << "cannot mount a read-only filesystem here";
    // Both answers are taken while the mount is in place and checked after it is gone, so no check
    // can leave early and keep it over a folder that QTemporaryDir has to delete.
    const bool writable = FolderWritable(bin.path());
    const QString folder = ResolveProgramFolder(InstalledIn(bin.path(), home.path()));
    ::umount2(binName.constData(), MNT_DETACH);

    EXPECT_FALSE(writable);
    EXPECT_EQ(folder, home.path() + QStringLiteral("/.config/cartelio/"));
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

TEST(ReadOnlyFolder, AFolderWithoutWriteRightsFallsBackUnlessTheyAreIgnored)
{
    QTemporaryDir bin;
    QTemporaryDir home;
    // Takes the write bit from the owner too; it is given back before the checks so that the
    // folder can be cleaned up.
    ASSERT_EQ(::chmod(QFile::encodeName(bin.path()).constData(), 0555), 0);
    const bool writable = FolderWritable(bin.path());
    const QString folder = ChooseProgramFolder(InstalledIn(bin.path(), home.path()));
    ::chmod(QFile::encodeName(bin.path()).constData(), 0755);
    if (::geteuid() == 0) {
        // Root writes there all the same, so the files may stay beside the program.
        EXPECT_TRUE(writable);
        EXPECT_EQ(folder, bin.path() + '/');
    } else {
        EXPECT_FALSE(writable);
        EXPECT_EQ(folder, home.path() + QStringLiteral("/.config/cartelio/"));
    }
}

} // namespace
} // namespace cartelio
