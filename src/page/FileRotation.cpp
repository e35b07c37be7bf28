#include "FileRotation.h"

#include "PictureFiles.h"
#include "PictureRules.h"

#include <QDir>

namespace cartelio {

bool RotatePictureFileTo(const QString& source, const QString& target, int turnCode, MessagePrompt& messages)
{
    QImage picture = LoadPictureBitmap(source, messages);
    if (picture.isNull())
        return false;
    QImage turned = TurnPicture(picture, turnCode);
    picture = QImage();   // only one full raster besides the encoder's buffers
    if (turned.isNull())
        return false;
    return SaveBitmapToFile(turned, target, messages);
}

QString RotatedPictureName(int saveFormat)
{
    return QDir::current().filePath(QStringLiteral("Migrado") + SaveFormatExtension(saveFormat));
}

} // namespace cartelio
