#pragma once

#include "codecs/PictureCodec.h"
#include "platform/Prompts.h"

#include <QImage>
#include <QString>
#include <functional>
#include <optional>

namespace cartelio {

// True when something of that name exists (a folder counts too); never reports an error.
bool FileExists(const QString& path);
// The text after the last separator ('/' or '\\'); the whole path when it has none.
QString FileNamePart(const QString& path);
// The path without the extension of its file name: the text before the last dot of the
// name part, the dot dropped. Dots in the folders are left alone ("fotos.2024/carta" stays).
QString StripExtension(const QString& path);

// False when the path holds "?" or "*", ends with ":" or names nothing: no picture is read
// from it, and nothing is said.
bool NamesPictureFile(const QString& path);

// The picture of a file at its natural size, Format_RGB32, transparent parts white; its
// width and height are the picture's size. A null image when the path holds "?" or "*",
// ends with ":", or names nothing (all without a message), or when the file cannot be
// decoded or is larger than kMaxPicturePixels: then the read-error message
// "[GraphicLoadImageFileToBitmap] [GdipLoadImagefromFile] read error on <path>" is shown
// with an empty title. The reading runs as `busy` work, the message after it. With `source`,
// the file's bytes as read are left there when they gave the picture (ReadPictureFile);
// otherwise it is empty.
QImage LoadPictureBitmap(const QString& path, MessagePrompt& messages, BusyWork& busy = WorkHere(),
                         QByteArray* source = nullptr);
// LoadPictureBitmap without its message, for busy work: `readError` tells whether the
// read-error message is due (ShowReadError).
QImage ReadPictureBitmap(const QString& path, bool& readError, QByteArray* source = nullptr);
void ShowReadError(const QString& path, MessagePrompt& messages);
// The EXIF orientation (1-8) the picture of `file` is stored in: what a picture object read
// from it keeps beside its source; 1 when the file says none.
int StoredOrientationOf(const QByteArray& file);
// Starts the decoder process that the next picture read will use, so that the read does not
// wait for it (codecs/DecoderProcess.h). Cheap; call it once the window is up.
void PrepareToReadPictures();

// The extension the files of the setting code `saveFormat` get (".png" ... ".bmp", codecs/PictureFormats.h);
// empty for a code of no format.
QString SaveFormatExtension(int saveFormat);

// The format a file of that name is written in: by the extension of the file name (from its
// last dot, compared without regard to case; only the five extensions of the table of formats
// are recognised); none otherwise.
std::optional<PictureFormat> FormatOfName(const QString& path);

// Writes `bitmap` in the format of the path's extension (FormatOfName), atomically, carrying
// `payload` where the format can (WritePictureFile). When the file is in place, says
// "Grabado con exito ..." (title "Programador"); when it is not, ShowSaveFailed says why.
// The writing runs as `busy` work, the message after it.
// `payload`, when given, is called within the busy work for the bytes to carry.
bool SaveBitmapToFile(const QImage& bitmap, const QString& path, MessagePrompt& messages,
                      BusyWork& busy = WorkHere(), const std::function<QByteArray()>& payload = {});
// SaveBitmapToFile without its message, for busy work; ShowSaved or ShowSaveFailed says it.
// On failure `failure`, when given, gets the reason (an unknown extension: Qt's "Unsupported
// image format").
bool WriteBitmapToFile(const QImage& bitmap, const QString& path, const QByteArray& payload = {},
                       QString* failure = nullptr);
void ShowSaved(MessagePrompt& messages);
// The one message of every file the user asked to write that was not written (a picture, a
// turned picture, a PDF): "No se ha podido grabar ...", CR LF, `path` (native separators),
// CR LF, `reason` (the system's words, such as AtomicFileWriter::ErrorText), title
// "Programador", OK.
void ShowSaveFailed(const QString& path, const QString& reason, MessagePrompt& messages);

// The file a page saved under `fileName` in `format` is written to: StripExtension(fileName)
// + the format's extension ("carta.png" as JPEG: "carta.jpg"); without an extension when
// `format` is none.
QString SavedPictureName(const QString& fileName, const PictureFormatRow* format);

enum class SaveOutcome {
    Written,    // the file is in place
    Declined,   // the overwrite question was answered No: nothing written, nothing said
    Failed,     // the file could not be written (or `format` is none): ShowSaveFailed has said why
};

// True when nothing is called `path`, or the user answers Yes to "El fichero existe
// ...\r\nSobreescribir?" (title "Programador", Yes/No, No the default).
bool MayOverwrite(const QString& path, MessagePrompt& messages);

// Writes `page` in `format` as SavedPictureName(fileName, format). When that file exists,
// asks "El fichero existe ...\r\nSobreescribir?" (Yes/No, No the default) and writes only on
// Yes. The question comes before the `busy` work. `payload` as for SaveBitmapToFile.
SaveOutcome SavePage(const QImage& page, const QString& fileName, const PictureFormatRow* format,
                     MessagePrompt& messages, BusyWork& busy = WorkHere(),
                     const std::function<QByteArray()>& payload = {});
// The same with the picture made by `compose` within the busy work, after `payload`, so that
// making the payload never stands beside the picture composed for the file.
SaveOutcome SaveComposedPage(const std::function<QImage()>& compose, const QString& fileName,
                             const PictureFormatRow* format, MessagePrompt& messages, BusyWork& busy,
                             const std::function<QByteArray()>& payload);

// Writes `picture` in `format` as "Migrado" + its extension into the process's current
// folder, overwriting without asking.
bool SaveRotatedPicture(const QImage& picture, const PictureFormatRow* format, MessagePrompt& messages);

// "Rotar Fichero Imagen", shared by the command and by the command-line tool: TurnPictureFile
// (codecs/FileRotation.h) of `source` by `turnCode` (90, 180, 270, -4 mirror; any other code
// leaves it unturned) into `target`, in the format of the target's extension (FormatOfName),
// with the page's row turn (TurnRows), as one `busy` work, the messages after it: a source that
// gives no picture shows its read-error message (a path with "?" or "*", ending with ":" or
// naming nothing: nothing is said), "Grabado con exito ..." once written, ShowSaveFailed when
// the target could not be written. Returns true when `target` was written; on any failure
// `target` is untouched.
bool RotatePictureFileTo(const QString& source, const QString& target, int turnCode, MessagePrompt& messages,
                         BusyWork& busy = WorkHere());

// Where the command writes: "Migrado" + the extension of `saveFormat`, in the process's
// current folder.
QString RotatedPictureName(int saveFormat);

// The requests of the three picture choosers, starting from `fileName`.
// The "Images" filter lists every name of the formats read and written. Open choosers add
// no extension to the chosen name; the save chooser adds "jpg" to a name typed without one.
FileRequest OpenPictureRequest(const QString& fileName);   // any picture, must exist
FileRequest SavePictureRequest(const QString& fileName);   // any picture, no overwrite question
FileRequest OpenBitmapRequest(const QString& fileName);    // "*.bmp" only, must exist

} // namespace cartelio
