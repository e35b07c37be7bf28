#include "PictureFiles.h"

#include "settings/AppSettings.h"

#include <QDir>
#include <QFileInfo>

#include <array>

namespace cartelio {
namespace {

struct FormatEntry {
    int saveFormat;
    const char* extension;
    const char* mimeType;
    PictureFormat format;
};

constexpr std::array<FormatEntry, 5> kFormats{{
    {kFormatPng, ".png", "image/png", PictureFormat::Png},
    {kFormatJpeg, ".jpg", "image/jpeg", PictureFormat::Jpeg},
    {kFormatGif, ".gif", "image/gif", PictureFormat::Gif},
    {kFormatTiff, ".tif", "image/tiff", PictureFormat::Tiff},
    {kFormatBmp, ".bmp", "image/bmp", PictureFormat::Bmp},
}};

// The encoders in the order the codec service lists them.
constexpr std::array<PictureFormat, 5> kEncoderOrder{PictureFormat::Bmp, PictureFormat::Jpeg, PictureFormat::Gif,
                                                     PictureFormat::Tiff, PictureFormat::Png};

const FormatEntry& EntryOf(PictureFormat format)
{
    for (const FormatEntry& entry : kFormats)
        if (entry.format == format)
            return entry;
    return kFormats[0];
}

qsizetype NameStart(const QString& path)
{
    return std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))) + 1;
}

const QString kPictureChooserTitle = QStringLiteral("Navegador de ficheros para imagen o foto");

std::vector<FileFilter> PictureFilters()
{
    return {{QStringLiteral("Images"), QStringLiteral("*.jpg;*.jpeg;*.png;*.gif;*.bmp;*.tif;*.tiff;*.webp")},
            {QStringLiteral("All Files"), QStringLiteral("*.*")}};
}

} // namespace

bool FileExists(const QString& path) { return !path.isEmpty() && QFileInfo::exists(path); }

QString FileNamePart(const QString& path) { return path.mid(NameStart(path)); }

QString StripExtension(const QString& path)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot < NameStart(path))
        return path;
    return path.left(dot);
}

bool NamesPictureFile(const QString& path)
{
    return !path.contains(QLatin1Char('?')) && !path.contains(QLatin1Char('*')) && !path.endsWith(QLatin1Char(':')) &&
           FileExists(path);
}

QImage ReadPictureBitmap(const QString& path, bool& readError, QByteArray* source)
{
    readError = false;
    if (source)
        source->clear();
    if (!NamesPictureFile(path))
        return {};
    PictureReadResult result = PictureReadResult::Ok;
    QImage picture = ReadPictureFile(path, &result, source);
    readError = picture.isNull() && result != PictureReadResult::Missing;
    return picture;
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
    busy.Run([&] { picture = ReadPictureBitmap(path, readError, source); });
    if (readError)
        ShowReadError(path, messages);
    return picture;
}

std::optional<PictureFormat> FindEncoderClsid(const QString& mimeType)
{
    if (mimeType.isEmpty())
        return std::nullopt;
    for (PictureFormat format : kEncoderOrder)
        if (QLatin1String(EntryOf(format).mimeType).contains(mimeType, Qt::CaseInsensitive))
            return format;
    return std::nullopt;
}

QString SaveFormatExtension(int saveFormat)
{
    for (const FormatEntry& entry : kFormats)
        if (entry.saveFormat == saveFormat)
            return QLatin1String(entry.extension);
    return {};
}

QString MimeTypeOfExtension(const QString& extension)
{
    for (const FormatEntry& entry : kFormats)
        if (extension == QLatin1String(entry.extension))
            return QLatin1String(entry.mimeType);
    return {};
}

std::optional<PictureFormat> FormatOfName(const QString& path)
{
    const QString name = FileNamePart(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot < 0 ? QString() : name.mid(dot).toLower();
    return FindEncoderClsid(MimeTypeOfExtension(extension));
}

bool WriteBitmapToFile(const QImage& bitmap, const QString& path, const QByteArray& payload)
{
    const std::optional<PictureFormat> format = FormatOfName(path);
    return format && WritePictureFile(bitmap, path, *format, payload);
}

void ShowSaved(MessagePrompt& messages)
{
    messages.Show(QStringLiteral("Grabado con exito ..."), kProgramTitle, MessageButtons::Ok);
}

bool SaveBitmapToFile(const QImage& bitmap, const QString& path, MessagePrompt& messages, BusyWork& busy,
                      const std::function<QByteArray()>& payload)
{
    bool written = false;
    busy.Run([&] { written = WriteBitmapToFile(bitmap, path, payload ? payload() : QByteArray()); });
    if (written)
        ShowSaved(messages);
    return written;
}

QString SavedPictureName(const QString& fileName, int saveFormat)
{
    return StripExtension(fileName) + SaveFormatExtension(saveFormat);
}

bool SavePage(const QImage& page, const QString& fileName, int saveFormat, MessagePrompt& messages, BusyWork& busy,
              const std::function<QByteArray()>& payload)
{
    const QString name = SavedPictureName(fileName, saveFormat);
    if (FileExists(name) &&
        messages.Show(QStringLiteral("El fichero existe ...\r\nSobreescribir?"), kProgramTitle,
                      MessageButtons::YesNo) != MessageAnswer::Yes)
        return false;
    return SaveBitmapToFile(page, name, messages, busy, payload);
}

bool SaveRotatedPicture(const QImage& picture, int saveFormat, MessagePrompt& messages)
{
    const QString name = QStringLiteral("Migrado") + SaveFormatExtension(saveFormat);
    return SaveBitmapToFile(picture, QDir::current().filePath(name), messages);
}

// The open choosers have no default extension: a picture whose name has none opens as it is.
FileRequest OpenPictureRequest(const QString& fileName)
{
    return {kPictureChooserTitle, fileName, PictureFilters(), QString(), true};
}

FileRequest SavePictureRequest(const QString& fileName)
{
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
