#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

namespace cartelio {

// Writes `bytes` as the whole content of `path` through a temporary file in the same
// folder, renamed over the old file only when every byte has been written. On any
// failure (folder missing or read-only, disk full, file size limit, a fault injected by
// AtomicWriteFault) the old file is left untouched, the temporary file is removed and
// false is returned; `error` and `errorText`, when given, then say why.
//
// Every file the program writes goes through here. Unbuffered on purpose: with a
// buffered QSaveFile a short write while flushing (EFBIG, ENOSPC after part of the data)
// goes unnoticed and commit() then renames a truncated file into place.
bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QFileDevice::FileError* error = nullptr,
                         QString* errorText = nullptr);

} // namespace cartelio
