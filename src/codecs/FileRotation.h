#pragma once

#include "platform/Prompts.h"

#include <QString>

namespace cartelio {

// The read-turn-write core of "Rotar Fichero Imagen", shared by the command and by the
// command-line tool: reads `source` as LoadPictureBitmap does (an undecodable file shows
// its read-error message), turns it by `turnCode` (TurnPicture: 90, 180, 270, -4 mirror;
// any other code leaves it unturned) and writes it to `target` as SaveBitmapToFile does
// (format from the target's extension, atomically, "Grabado con exito ..." once written,
// ShowSaveFailed when the target could not be written; a source that gives no picture has
// only its own message).
// The encoder takes the turned rows as they are made, so only the source's raster is held.
// A JPEG written as JPEG is turned without decoding (TurnJpegLosslessly) when its size
// allows an exact turn. Returns true when `target` was written; on any failure `target` is
// untouched. Reading,
// turning and writing run as one `busy` work, the messages after it.
bool RotatePictureFileTo(const QString& source, const QString& target, int turnCode, MessagePrompt& messages,
                         BusyWork& busy = WorkHere());

// Where the command writes: "Migrado" + the extension of `saveFormat`, in the process's
// current folder.
QString RotatedPictureName(int saveFormat);

} // namespace cartelio
