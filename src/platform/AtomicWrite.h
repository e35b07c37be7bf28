#pragma once

#include <QByteArray>
#include <QString>

namespace cartelio {

// Writes `bytes` as the whole content of `path` through a temporary file in the same
// folder, renamed over the old file only when every byte has been written. On any
// failure (folder missing or read-only, disk full, file size limit) the old file is left
// untouched, the temporary file is removed and false is returned.
//
// Unbuffered on purpose: with a buffered QSaveFile a short write while flushing (EFBIG,
// ENOSPC after part of the data) can go unnoticed and commit() then renames a truncated
// file into place.
bool WriteFileAtomically(const QString& path, const QByteArray& bytes);

} // namespace cartelio
