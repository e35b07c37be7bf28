#pragma once

#include <QString>

class QMimeData;

namespace cartelio {

// The file a drop on the main window names: the first local file among the dropped
// addresses, whatever its type (reading it decides whether it is a picture); empty when
// `data` is null or names no local file.
QString DroppedFilePath(const QMimeData* data);

} // namespace cartelio
