#include "FileRotation.h"

#include "PictureFiles.h"
#include "PictureRules.h"

#include <QDir>

namespace cartelio {

bool RotatePictureFileTo(const QString& source, const QString& target, int turnCode, MessagePrompt& messages,
                         BusyWork& busy)
{
    bool readError = false;
    bool written = false;
    busy.Run([&] {
        QImage picture = ReadPictureBitmap(source, readError);
        if (picture.isNull())
            return;
        QImage turned = TurnPicture(picture, turnCode);
        picture = QImage();   // only one full raster besides the encoder's buffers
        written = !turned.isNull() && WriteBitmapToFile(turned, target);
    });
    if (readError)
        ShowReadError(source, messages);
    if (written)
        ShowSaved(messages);
    return written;
}

QString RotatedPictureName(int saveFormat)
{
    return QDir::current().filePath(QStringLiteral("Migrado") + SaveFormatExtension(saveFormat));
}

} // namespace cartelio
