/*
 * Gives fixed answers without touching a file: reading yields a null image marked Undecodable, and
 * writing returns false.
 */
#include "PictureCodec.h"

namespace cartelio {

QImage ReadPictureFile(const QString&, PictureReadResult* result)
{
    if (result)
        *result = PictureReadResult::Undecodable;
    return {};
}

bool WritePictureFile(const QImage&, const QString&, PictureFormat) { return false; }

bool PictureCodecsAvailable() { return true; }

} // namespace cartelio
