#pragma once

#include <QByteArray>
#include <QFile>

namespace cartelio {

// The whole content of `file`, open for reading, as QFile::readAll gives it; a large file is
// read in parts by several cores at once, since copying it in costs more than the disk does
// once it is cached. Empty on a read error, or when the file is not of the size it had when
// the read began.
QByteArray ReadWholeFile(QFile& file);

} // namespace cartelio
