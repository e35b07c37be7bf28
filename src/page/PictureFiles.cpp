/*
 * Reads, rotates and saves picture files, with the name rules and messages that go with them.
 * Reading checks the name first, decodes as busy work and reports a read error only once that work
 * is over. The saves of a bitmap or page meet in SaveAs, which makes the payload, then the
 * picture, writes the file and shows one message for the outcome. Page saves first settle the
 * final name and ask MayOverwrite about it; the other saves here don't ask. A format comes either
 * from the caller's row or from the name's extension.
 */
#include "PictureFiles.h"

#include "PictureRules.h"
#include "codecs/DecoderProcess.h"
#include "codecs/FileRotation.h"
#include "codecs/PictureMetadata.h"

#include "settings/AppSettings.h"

#include <QDir>
#include <QFileInfo>

#include <array>
#include <malloc.h>

namespace cartelio {
namespace {

// Index of the first character after the last separator of either kind. With no separator both
// searches give -1, so the result is 0 and the whole path is the name.
qsizetype NameStart(const QString& path)
{
    return std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))) + 1;
}

const QString kPictureChooserTitle = QStringLiteral("Navegador de ficheros para imagen o foto");

std::vector<FileFilter> PictureFilters()
{
    return {{QStringLiteral("Images"), QStringLiteral("*.jpg;*.jpeg;*.png;*.gif;*.bmp;*.tif;*.tiff;*.webp;*.heic;*.heif;*.avif;*.jxl")},
            {QStringLiteral("All Files"), QStringLiteral("*.*")}};
}

} // namespace

bool FileExists(const QString& path) { return !path.isEmpty() && QFileInfo::exists(path); }

QString FileNamePart(const QString& path) { return path.mid(NameStart(path)); }

QString StripExtension(const QString& path)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // A dot before the name belongs to a folder: in "dir.v2/photo" the dot is at 3 and the name
    // starts at 7, so the path stays whole. A path with no dot gives -1 and is returned here too.
    if (dot < NameStart(path))
        return path;
    return path.left(dot);
}

bool NamesPictureFile(const QString& path)
{
    // Wildcards and a closing colon are refused before the disk is asked, even where a file of
    // such a name exists. The extension is not looked at.
    return !path.contains(QLatin1Char('?')) && !path.contains(QLatin1Char('*')) && !path.endsWith(QLatin1Char(':')) &&
           FileExists(path);
}

QImage ReadPictureBitmap(const QString& path, bool& readError, QByteArray* source)
{
    // Both outputs are reset before the early return, so a refused name leaves no error and no
    // bytes of an earlier read.
    readError = false;
    if (source)
        source->clear();
    if (!NamesPictureFile(path))
        return {};
    PictureReadResult result = PictureReadResult::Ok;
    QImage picture = ReadPictureFile(path, &result, source);
    // A missing file gives a null picture without an error, which keeps LoadPictureBitmap silent
    // about it; any other null picture counts as a read error.
    readError = picture.isNull() && result != PictureReadResult::Missing;
    return picture;
}

int StoredOrientationOf(const QByteArray& file)
{
    return StoredOrientation(file);
}

void PrepareToReadPictures()
{
    PrepareDecoderProcess();
}

void ShowReadError(const QString& path, MessagePrompt& messages)
{
    messages.Show(QStringLiteral("[GraphicLoadImageFileToBitmap] [GdipLoadImagefromFile] read error on <") + path +
                      QStringLiteral(">"),
                  QString(), MessageButtons::Ok);
}

QImage LoadPictureBitmap(const QString& path, MessagePrompt& messages, BusyWork& busy, QByteArray* source)
{
    QImage picture;
    bool readError = false;
    // The message waits until the work is over, since readError is filled inside it.
    busy.Run([&] { picture = ReadPictureBitmap(path, readError, source); });
    if (readError)
        ShowReadError(path, messages);
    return picture;
}

QString SaveFormatExtension(int saveFormat)
{
    const PictureFormatRow* format = FormatOfSetting(saveFormat);
    return format ? QLatin1String(format->extension) : QString();
}

std::optional<PictureFormat> FormatOfName(const QString& path)
{
    // The folder part is cut off first so that its dots can't pass for an extension. The last dot
    // counts and stays in what is looked up: "foto.final.png" gives ".png".
    const QString name = FileNamePart(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const PictureFormatRow* format = dot < 0 ? nullptr : FormatOfExtension(name.mid(dot));
    return format ? std::optional(format->format) : std::nullopt;
}

bool WriteBitmapToFile(const QImage& bitmap, const QString& path, const QByteArray& payload, QString* failure)
{
    const std::optional<PictureFormat> format = FormatOfName(path);
    if (!format) {
        // Callers may pass a null failure; the result is then only false, and nothing is written.
        if (failure)
            *failure = UnsupportedFormatFailure();
        return false;
    }
    return WritePictureFile(bitmap, path, *format, payload, failure);
}

void ShowSaved(MessagePrompt& messages)
{
    messages.Show(QStringLiteral("Grabado con exito ..."), kProgramTitle, MessageButtons::Ok);
}

void ShowSaveFailed(const QString& path, const QString& reason, MessagePrompt& messages)
{
    messages.Show(QStringLiteral("No se ha podido grabar ...\r\n") + QDir::toNativeSeparators(path) +
                      QStringLiteral("\r\n") + reason,
                  kProgramTitle, MessageButtons::Ok);
}

namespace {

// Writes what `picture` makes in `format` as busy work, the payload made first, and says
// whether the file is in place.
bool SaveAs(const std::function<QImage()>& picture, const QString& path, const PictureFormatRow* format,
            MessagePrompt& messages, BusyWork& busy, const std::function<QByteArray()>& payload)
{
    bool written = false;
    // Stands as the reason when there is no format: the work is then skipped and the failure
    // message still has something to say.
    QString failure = UnsupportedFormatFailure();
    if (format)
        busy.Run([&] {
            // An empty function can't be called, so no payload maker means an empty payload.
            const QByteArray work = payload ? payload() : QByteArray();
            // What making the payload let go (its check's decoding, the stripped file) goes
            // back to the system before the picture is composed beside the payload.
            malloc_trim(0);
            // The picture is asked for only here, inside the busy work, so a composing callback
            // runs after the payload is made and its raster need not outlive this call.
            written = WritePictureFile(picture(), path, format->format, work, &failure);
        });
    if (written)
        ShowSaved(messages);
    else
        ShowSaveFailed(path, failure, messages);
    return written;
}

bool SaveAs(const QImage& bitmap, const QString& path, const PictureFormatRow* format, MessagePrompt& messages,
            BusyWork& busy, const std::function<QByteArray()>& payload)
{
    // Returning the QImage shares its pixels, so this copies no raster.
    return SaveAs([&bitmap] { return bitmap; }, path, format, messages, busy, payload);
}

} // namespace

bool RotatePictureFileTo(const QString& source, const QString& target, int turnCode, MessagePrompt& messages,
                         BusyWork& busy)
{
    // Returns without a message, as the Missing result below does.
    if (!NamesPictureFile(source))
        return false;
    FileTurn turn;
    busy.Run([&] { turn = TurnPictureFile(source, target, FormatOfName(target), turnCode, TurnRows); });
    switch (turn.result) {
    case FileTurnResult::Written: ShowSaved(messages); return true;
    case FileTurnResult::Missing: break;
    case FileTurnResult::Unreadable: ShowReadError(source, messages); break;
    case FileTurnResult::WriteFailed:
        // A failed write is shown only when it brings a reason; the result is false either way.
        if (!turn.failure.isEmpty())
            ShowSaveFailed(target, turn.failure, messages);
        break;
    }
    return false;
}

QString RotatedPictureName(int saveFormat)
{
    // Lies in the current working folder. A setting without a format adds no extension, leaving
    // plain "Migrado".
    return QDir::current().filePath(QStringLiteral("Migrado") + SaveFormatExtension(saveFormat));
}

bool SaveBitmapToFile(const QImage& bitmap, const QString& path, MessagePrompt& messages, BusyWork& busy,
                      const std::function<QByteArray()>& payload)
{
    const std::optional<PictureFormat> format = FormatOfName(path);
    // A name without a known format still goes to SaveAs, which shows the failure. An existing
    // file is not asked about here.
    return SaveAs(bitmap, path, format ? &RowOf(*format) : nullptr, messages, busy, payload);
}

QString SavedPictureName(const QString& fileName, const PictureFormatRow* format)
{
    // The row's extension brings its own dot, as the old one was cut with its dot. Only the last
    // extension goes: "a.b.png" keeps "a.b". Without a format none is added.
    return StripExtension(fileName) + (format ? QLatin1String(format->extension) : QLatin1String());
}

bool MayOverwrite(const QString& path, MessagePrompt& messages)
{
    // The question appears only when the file exists, and any answer other than Yes counts as a
    // refusal.
    return !FileExists(path) || messages.Show(QStringLiteral("El fichero existe ...\r\nSobreescribir?"), kProgramTitle,
                                              MessageButtons::YesNoDefaultNo) == MessageAnswer::Yes;
}

SaveOutcome SavePage(const QImage& page, const QString& fileName, const PictureFormatRow* format,
                     MessagePrompt& messages, BusyWork& busy, const std::function<QByteArray()>& payload)
{
    // The question must concern the name actually written, which can differ from fileName in its
    // extension.
    const QString name = SavedPictureName(fileName, format);
    if (!MayOverwrite(name, messages))
        return SaveOutcome::Declined;
    return SaveAs(page, name, format, messages, busy, payload) ? SaveOutcome::Written : SaveOutcome::Failed;
}

SaveOutcome SaveComposedPage(const std::function<QImage()>& compose, const QString& fileName,
                             const PictureFormatRow* format, MessagePrompt& messages, BusyWork& busy,
                             const std::function<QByteArray()>& payload)
{
    const QString name = SavedPictureName(fileName, format);
    // Asked before compose is ever called, so a declined save costs no composition.
    if (!MayOverwrite(name, messages))
        return SaveOutcome::Declined;
    return SaveAs(compose, name, format, messages, busy, payload) ? SaveOutcome::Written : SaveOutcome::Failed;
}

bool SaveRotatedPicture(const QImage& picture, const PictureFormatRow* format, MessagePrompt& messages)
{
    const QString name = QDir::current().filePath(SavedPictureName(QStringLiteral("Migrado"), format));
    // Replaces an earlier file of this name without asking, and the empty function means no
    // payload goes with it.
    return SaveAs(picture, name, format, messages, WorkHere(), {});
}

// The open choosers have no default extension: a picture whose name has none opens as it is.
FileRequest OpenPictureRequest(const QString& fileName)
{
    return {kPictureChooserTitle, fileName, PictureFilters(), QString(), true};
}

FileRequest SavePictureRequest(const QString& fileName)
{
    // Unlike the open choosers this one gives a default extension, since FormatOfName finds no
    // format in a name without one.
    return {kPictureChooserTitle, fileName, PictureFilters(), QStringLiteral("jpg"), false};
}

FileRequest OpenBitmapRequest(const QString& fileName)
{
    return {QStringLiteral("Navegador de ficheros para imagen"),
            fileName,
            {{QStringLiteral("Images"), QStringLiteral("*.bmp")}},
            QString(),
            true};
}

} // namespace cartelio
