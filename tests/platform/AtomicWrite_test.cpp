#include "platform/AtomicWrite.h"

#include "support/FileSizeLimit.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace cartelio {
namespace {

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

TEST(WriteFileAtomically, ReplacesTheWholeFile)
{
    testing::TempHome home;
    const QString path = home.File("f.bin");
    ASSERT_TRUE(WriteFileAtomically(path, QByteArray(1000, 'a')));
    ASSERT_TRUE(WriteFileAtomically(path, "short"));
    EXPECT_EQ(ReadAll(path), QByteArray("short"));
    EXPECT_EQ(QDir(home.Folder()).entryList(QDir::Files), QStringList{"f.bin"});
}

TEST(WriteFileAtomically, AWriteCutShortLeavesTheOldFile)
{
    testing::TempHome home;
    const QString path = home.File("f.bin");
    ASSERT_TRUE(WriteFileAtomically(path, "old content"));
    bool written = true;
    {
        testing::FileSizeLimit limit(64);
        ASSERT_TRUE(limit.Active());
        written = WriteFileAtomically(path, QByteArray(4096, 'x'));
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(ReadAll(path), QByteArray("old content"));
    EXPECT_EQ(QDir(home.Folder()).entryList(QDir::Files), QStringList{"f.bin"});
}

TEST(WriteFileAtomically, AMissingFolderFails)
{
    testing::TempHome home;
    EXPECT_FALSE(WriteFileAtomically(home.File("no/such/f.bin"), "x"));
    EXPECT_FALSE(QFileInfo::exists(home.File("no")));
}

} // namespace
} // namespace cartelio
