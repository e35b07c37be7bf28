#include "FileRotation.h"

#include "PictureFiles.h"
#include "PictureRules.h"
#include "platform/AtomicWrite.h"
#include "platform/FileBytes.h"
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

// The JPEG source turned without decoding into `target`, when its size allows an exact turn.
// Not done (and nothing written) when it is not a JPEG, is damaged or too large, or edge blocks
// are in the way; `failed` when the target could not be written, with the reason in `failure`.
bool TurnJpegFile(const QString& source, const QString& target, int turnCode, bool& failed, QString& failure)
{
    const std::optional<JpegTurn> turn = JpegTurnOf(turnCode);
    RegularFile file(source);
    if (!turn || !file.open() || file.size() > kMaxLosslessBytes)
        return false;
    // The target is opened with the first bytes, once the source has turned out a JPEG.
    std::optional<AtomicFileWriter> writer;
    const bool turned = TurnJpegLosslessly(ReadWholeFile(file), *turn, [&](const void* data, std::size_t size) {
        if (!writer)
            writer.emplace(target);
        return writer->Append(static_cast<const char*>(data), static_cast<qint64>(size));
    });
    const bool written = turned && writer && writer->Commit();
    failed = writer && writer->Error() != QFileDevice::NoError;
    if (failed)
        failure = writer->ErrorText();
    return written;
}

} // namespace

bool RotatePictureFileTo(const QString& source, const QString& target, int turnCode, MessagePrompt& messages,
                         BusyWork& busy)
{
    const std::optional<PictureFormat> format = FormatOfName(target);
    bool readError = false;
    bool written = false;
    QString failure;
    busy.Run([&] {
        if (format == PictureFormat::Jpeg && NamesPictureFile(source)) {
            bool failed = false;
            written = TurnJpegFile(source, target, turnCode, failed, failure);
            // A target that cannot be written fails the decoding way alike.
            if (written || failed)
                return;
        }
        const QImage picture = ReadPictureBitmap(source, readError);
        if (picture.isNull())
            return;
        if (!format) {
            failure = UnsupportedFormatFailure();
            return;
        }
        // The encoder asks for the turned rows as it goes: one raster, the source's, is held.
        const PictureRows rows = [&picture, turnCode](int top, int count, QRgb* out) {
            TurnRows(picture, turnCode, top, count, out);
        };
        written = WritePictureRows(TurnedSize(picture.size(), turnCode), rows, target, *format, &failure);
    });
    if (readError)
        ShowReadError(source, messages);
    if (written)
        ShowSaved(messages);
    else if (!failure.isEmpty())
        ShowSaveFailed(target, failure, messages);
    return written;
}

QString RotatedPictureName(int saveFormat)
{
    return QDir::current().filePath(QStringLiteral("Migrado") + SaveFormatExtension(saveFormat));
}

} // namespace cartelio
