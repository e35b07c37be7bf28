/*
 * Exercises the favourites file on a real disk, in a temporary folder made for each test that
 * touches it. Writing and removing return an optional error, where an empty result means success,
 * while reading returns a palette whatever it finds. The tests set up the file with raw bytes,
 * call one operation and then look at the folder again, so that both the result and what is left
 * on disk are checked.
 */
#include "colours/FavouritesFile.h"

#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace cartelio {
namespace {

using testing::TempHome;

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Returns void because the fatal ASSERT macros can only be used in such functions. The bytes reach
// the disk when the QFile is destroyed on return.
void WriteRaw(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(FavouritesFileTest, NamedInTheProgramFolder)
{
    EXPECT_EQ(FavouritesFilePath(QStringLiteral("/x/y/")), QStringLiteral("/x/y/Mis Colores.log"));
}

TEST(FavouritesFileTest, NoFileGivesAWhitePalette)
{
    TempHome home;
    const FavouriteColours read = ReadFavouritesFile(FavouritesFilePath(home.Folder()));
    // A missing file gives white cells, whereas an existing file without usable records gives
    // black ones.
    EXPECT_EQ(read.Cell(0, 0), FavouriteColours::StandardCell(0, 0, kWhite));
    EXPECT_EQ(read.Cell(9, 12), FavouriteColours::StandardCell(9, 12, kWhite));
}

TEST(FavouritesFileTest, WritesTheWholeFileAndLeavesNoTemporaryFile)
{
    TempHome home;
    const QString path = FavouritesFilePath(home.Folder());
    WriteRaw(path, "old content");
    FavouriteColours favourites;
    favourites.SetColour(3, 4, RgbColour(10, 20, 30));
    EXPECT_FALSE(WriteFavouritesFile(path, favourites).has_value());
    EXPECT_EQ(ReadAll(path), favourites.ToBytes());
    // Hidden files are listed too, so a leftover temporary file whose name starts with a dot would
    // also be found.
    EXPECT_EQ(QDir(home.Folder()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Mis Colores.log")});
    EXPECT_EQ(ReadFavouritesFile(path).Cell(3, 4).colour, RgbColour(10, 20, 30));
}

TEST(FavouritesFileTest, ReplacesAReadOnlyFile)
{
    TempHome home;
    const QString path = FavouritesFilePath(home.Folder());
    WriteRaw(path, "old");
    // With only read permission left, simply opening the old file for writing would be refused to
    // an ordinary user.
    QFile::setPermissions(path, QFileDevice::ReadOwner);
    EXPECT_FALSE(WriteFavouritesFile(path, FavouriteColours()).has_value());
    EXPECT_EQ(ReadAll(path).size(), 3120);
}

TEST(FavouritesFileTest, AFailedWriteIsReportedAndKeepsWhatWasThere)
{
    TempHome home;
    // A folder where the file should be: it cannot be replaced.
    const QString path = FavouritesFilePath(home.Folder());
    ASSERT_TRUE(QDir(home.Folder()).mkdir(QStringLiteral("Mis Colores.log")));
    // A file inside keeps the folder from being empty, so it cannot be replaced by a rename, and
    // its survival shows that nothing was cleared away to make room.
    QFile inside(path + QStringLiteral("/keep"));
    ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
    inside.close();

    const std::optional<FileError> error = WriteFavouritesFile(path, FavouriteColours());
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->number, 0);
    EXPECT_FALSE(error->description.isEmpty());
    EXPECT_TRUE(error->Message().startsWith(QStringLiteral("Err: %1 ").arg(error->number)));
    EXPECT_TRUE(QFile::exists(path + QStringLiteral("/keep")));

    // A folder that does not exist.
    EXPECT_TRUE(WriteFavouritesFile(home.File(QStringLiteral("missing/Mis Colores.log")), FavouriteColours()).has_value());
}

TEST(FavouritesFileTest, ReadsDamagedFilesWithoutChangingThem)
{
    TempHome home;
    const QString path = FavouritesFilePath(home.Folder());
    // 100 bytes round to four records. With each byte FF, their row and column are -1, so they are
    // skipped and the cells stay black.
    const QByteArray damaged = QByteArray(100, '\xFF');
    WriteRaw(path, damaged);
    const FavouriteColours read = ReadFavouritesFile(path);
    EXPECT_EQ(read.Cell(0, 0), FavouriteColours::StandardCell(0, 0, kBlack));
    EXPECT_EQ(ReadAll(path), damaged);
}

TEST(FavouritesFileTest, RemoveDeletesAnyFileAndToleratesNone)
{
    TempHome home;
    const QString path = FavouritesFilePath(home.Folder());
    // Nothing exists yet, and having nothing to delete counts as success.
    EXPECT_FALSE(RemoveFavouritesFile(path).has_value());
    WriteRaw(path, "x");
    QFile::setPermissions(path, QFileDevice::ReadOwner);
    EXPECT_FALSE(RemoveFavouritesFile(path).has_value());
    EXPECT_FALSE(QFile::exists(path));
}

} // namespace
} // namespace cartelio
