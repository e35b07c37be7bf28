#include "FileRotation.h"

#include "PictureFiles.h"
#include "PictureRules.h"
#include "platform/AtomicWrite.h"
#include "platform/JpegTurn.h"

#include <QDir>
#include <QFile>

#include <optional>

namespace cartelio {
namespace {

// Larger JPEG files are left to the decoding way, which refuses pictures too large.
constexpr qint64 kMaxLosslessBytes = qint64(1) << 30;

std::optional<JpegTurn> JpegTurnOf(int turnCode)
{
    switch (turnCode) {
    case kTurnClockwise: return JpegTurn::Clockwise;
    case kTurnHalf: return JpegTurn::Half;
    case kTurnAnticlockwise: return JpegTurn::Anticlockwise;
    case kTurnMirror: return JpegTurn::Mirror;
    default: return std::nullopt;
    }
}

// The JPEG source turned without decoding, when its size allows an exact turn; empty
// otherwise (not a JPEG, damaged, too large, edge blocks in the way).
QByteArray TurnedJpegFile(const QString& source, int turnCode)
{
    const std::optional<JpegTurn> turn = JpegTurnOf(turnCode);
    QFile file(source);
    if (!turn || file.size() > kMaxLosslessBytes || !file.open(QIODevice::ReadOnly))
        return {};
    return TurnJpegLosslessly(file.readAll(), *turn);
}

} // namespace

bool RotatePictureFileTo(const QString& source, const QString& target, int turnCode, MessagePrompt& messages,
                         BusyWork& busy)
{
    const std::optional<PictureFormat> format = FormatOfName(target);
    bool readError = false;
    bool written = false;
    busy.Run([&] {
        if (format == PictureFormat::Jpeg && NamesPictureFile(source)) {
            const QByteArray turned = TurnedJpegFile(source, turnCode);
            if (!turned.isEmpty()) {
                written = WriteFileAtomically(target, turned);
                return;
            }
        }
        const QImage picture = ReadPictureBitmap(source, readError);
        if (picture.isNull() || !format)
            return;
        // The encoder asks for the turned rows as it goes: one raster, the source's, is held.
        const PictureRows rows = [&picture, turnCode](int top, int count, QRgb* out) {
            TurnRows(picture, turnCode, top, count, out);
        };
        written = WritePictureRows(TurnedSize(picture.size(), turnCode), rows, target, *format);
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
