#pragma once

#include "FavouriteColours.h"
#include "FileError.h"

#include <QString>
#include <optional>

namespace cartelio {

// The favourite colours file in `programFolder` (which ends with a separator).
QString FavouritesFilePath(const QString& programFolder);

// Reads the palette from `path`. No file: all cells white with the standard geometry.
// Otherwise the content is read as FavouriteColours::FromBytes does, up to its first
// kFavouritesReadLimit bytes; a file that exists but cannot be read counts as empty.
// Never fails and never changes the file.
inline constexpr qsizetype kFavouritesReadLimit = 1 << 20;
FavouriteColours ReadFavouritesFile(const QString& path);

// Writes the 3120 bytes to a temporary file beside `path` and renames it into place, so
// the old file stays whole when writing fails. A read-only file is made writable first.
// Returns the failure, if any.
std::optional<FileError> WriteFavouritesFile(const QString& path, const FavouriteColours& favourites);

// Deletes the file (read-only or not); no file is not a failure.
std::optional<FileError> RemoveFavouritesFile(const QString& path);

} // namespace cartelio
