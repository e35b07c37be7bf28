/*
 * Picks one usable path out of a drop's addresses, skipping remote ones and local ones whose path
 * is empty.
 */
#include "PictureDrop.h"

#include <QMimeData>
#include <QUrl>

namespace cartelio {

QString DroppedFilePath(const QMimeData* data)
{
    if (!data || !data->hasUrls())
        return {};
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            return url.toLocalFile();
    }
    return {};
}

} // namespace cartelio
