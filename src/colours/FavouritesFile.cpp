/*
 * Connects the palette with its file on disk. Reading turns problems into a default palette, while
 * writing and removing hand a FileError back to the caller. Both of these first call MakeWritable,
 * which adds the owner's write permission to an existing file that lacks it.
 */
#include "FavouritesFile.h"

#include "platform/AtomicWrite.h"

#include <QFile>
#include <QFileInfo>

namespace cartelio {

namespace {

void MakeWritable(const QString& path)
{
    const QFileInfo info(path);
    if (info.exists() && !info.isWritable())
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
}

FileError ErrorOf(const QFileDevice& file)
{
    return {static_cast<int>(file.error()), file.errorString()};
}

} // namespace

QString FavouritesFilePath(const QString& programFolder) { return programFolder + QStringLiteral("Mis Colores.log"); }

FavouriteColours ReadFavouritesFile(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return FavouriteColours();
    QFile file(path);
    // An unreadable file gives black cells, unlike a missing one, which gives white.
    if (!file.open(QIODevice::ReadOnly))
        return FavouriteColours::FromBytes({});
    return FavouriteColours::FromBytes(file.read(kFavouritesReadLimit));
}

std::optional<FileError> WriteFavouritesFile(const QString& path, const FavouriteColours& favourites)
{
    MakeWritable(path);
    QFileDevice::FileError error = QFileDevice::NoError;
    QString description;
    if (!WriteFileAtomically(path, favourites.ToBytes(), &error, &description))
        return FileError{static_cast<int>(error), description};
    return std::nullopt;
}

std::optional<FileError> RemoveFavouritesFile(const QString& path)
{
    const QFileInfo info(path);
    // exists() follows links, so a link whose target is gone reports false; the second test still
    // lets such a link be removed.
    if (!info.exists() && !info.isSymLink())
        return std::nullopt;
    MakeWritable(path);
    QFile file(path);
    if (!file.remove())
        return ErrorOf(file);
    return std::nullopt;
}

} // namespace cartelio
