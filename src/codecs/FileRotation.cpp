#include "FileRotation.h"

#include "DecoderProcess.h"
#include "Exif.h"
#include "JpegMetadata.h"
#include "JpegTurn.h"
#include "Orientation.h"
#include "PictureCodec.h"
#include "PictureMetadata.h"
#include "PictureStripping.h"
#include "ReadableFormat.h"
#include "platform/AtomicWrite.h"
#include "platform/FileBytes.h"

#include <QFile>

#include <optional>

namespace cartelio {
namespace {

// Larger JPEG files are left to the decoding way, which refuses pictures too large.
constexpr qint64 kMaxLosslessBytes = qint64(1) << 30;

// The lossless change that does what the EXIF orientation `change` (Orientation.h) names;
// none for 1, which changes nothing.
std::optional<JpegTurn> JpegTurnOf(int change)
{
    switch (change) {
    case 2: return JpegTurn::Mirror;
    case 3: return JpegTurn::Half;
    case 4: return JpegTurn::FlipVertical;
    case 5: return JpegTurn::Transpose;
    case 6: return JpegTurn::Clockwise;
    case 7: return JpegTurn::Transverse;
    case 8: return JpegTurn::Anticlockwise;
    default: return std::nullopt;
    }
}

// How the lossless way ended.
enum class Lossless {
    NotTaken,      // not a JPEG, damaged, too large, or edge blocks in the way: nothing written
    Written,
    WriteFailed,   // the target could not be written: `failure` says why
    Unreadable,    // the decoder process turning it failed (crashed, hung, ran out of memory)
};

// The rest of `file` (a JPEG) turned by `turn` with `segments` put in, handed to `sink`: in a
// decoder process (the file copied by the kernel into the memfd it is handed), or here.
SandboxedDecode TurnJpegOf(RegularFile& file, JpegTurn turn, const std::vector<JpegSegment>& segments,
                           const ByteSink& sink, LosslessTurnPlace place)
{
#ifndef CARTELIO_DECODE_IN_PROCESS
    if (place == LosslessTurnPlace::DecoderProcess)
        return TurnJpegInDecoderProcess(file, turn, JpegSegmentBytes(segments), sink);
#endif
    (void)place;
    QByteArray bytes = ReadWholeFile(file);
    if (bytes.size() != file.size())
        return SandboxedDecode::Failed;
    return TurnJpegLosslessly(std::move(bytes), turn, WithJpegSegments(sink, segments)) ? SandboxedDecode::Decoded
                                                                                       : SandboxedDecode::Undecodable;
}

// The JPEG source turned without decoding into `target`, when its size allows an exact turn:
// the upright picture turned by `turnCode`, its stored orientation and the turn folded into
// one change, the source's metadata kept (its EXIF saying orientation 1, its thumbnail
// dropped; its XMP and ICC profile as they were). Only the file's headers are read here.
Lossless TurnJpegFile(const QString& source, const QString& target, int turnCode, QString& failure,
                      LosslessTurnPlace place)
{
    RegularFile file(source);
    if (!file.open() || file.size() > kMaxLosslessBytes ||
        ReadableFormatOf(file.peek(kFormatSignatureBytes)) != ReadableFormat::Jpeg)
        return Lossless::NotTaken;
    const PictureMetadata meta = ReadPictureMetadata(file, ReadableFormat::Jpeg);
    const int change = FoldTurn(meta.exif.orientation, turnCode);
    const std::optional<JpegTurn> turn = JpegTurnOf(change);
    // The file as stored, its own metadata segments left out: they are put back patched.
    std::optional<QByteArray> unchanged;
    if (!turn) {
        const QByteArray bytes = ReadWholeFile(file);
        if (bytes.size() == file.size())
            unchanged = StrippedPicture(bytes);
        if (!unchanged)
            return Lossless::NotTaken;
    }
    // The target is opened with the first bytes, once the source has turned out a JPEG.
    std::optional<AtomicFileWriter> writer;
    const ByteSink sink = [&](const void* data, std::size_t size) {
        if (!writer)
            writer.emplace(target);
        return writer->Append(static_cast<const char*>(data), static_cast<qint64>(size));
    };
    const std::vector<JpegSegment> segments =
        UprightJpegSegments(meta.jpegSegments, OrientationSwapsSides(change), turn.has_value());
    const SandboxedDecode turned =
        turn ? TurnJpegOf(file, *turn, segments, sink, place)
             : (WithJpegSegments(sink, segments)(unchanged->constData(), static_cast<std::size_t>(unchanged->size()))
                    ? SandboxedDecode::Decoded
                    : SandboxedDecode::Failed);
    if (turned == SandboxedDecode::Decoded && writer && writer->Commit())
        return Lossless::Written;
    if (writer && writer->Error() != QFileDevice::NoError) {
        failure = writer->ErrorText();
        return Lossless::WriteFailed;
    }
    return turned == SandboxedDecode::Failed ? Lossless::Unreadable : Lossless::NotTaken;
}

// What the source says beside its pixels, for the decoding way, as the upright picture turned
// carries it, where `format` has a place for it: a JPEG source's segments into a JPEG (without
// its profile: the picture read is sRGB); the EXIF block (of a JPEG, PNG or WebP source) and
// the XMP packet (of a JPEG or PNG source) into a PNG, saying orientation 1, the thumbnail
// dropped.
KeptMetadata KeptOf(const QString& source, PictureFormat format, int turnCode)
{
    KeptMetadata kept;
    if (format != PictureFormat::Jpeg && format != PictureFormat::Png)
        return kept;
    RegularFile file(source);
    if (!file.open())
        return kept;
    const std::optional<ReadableFormat> sourceFormat = ReadableFormatOf(file.peek(kFormatSignatureBytes));
    if (!sourceFormat)
        return kept;
    const PictureMetadata meta = ReadPictureMetadata(file, *sourceFormat);
    const bool quarterTurned = OrientationSwapsSides(FoldTurn(meta.exif.orientation, turnCode));
    if (format == PictureFormat::Jpeg) {
        if (sourceFormat == ReadableFormat::Jpeg)
            kept.jpegSegments = UprightJpegSegments(meta.jpegSegments, quarterTurned, false);
        return kept;
    }
    kept.exif = meta.exifBlock;
    // A block it cannot read would say the old orientation.
    if (!kept.exif.isEmpty() && !PatchExifUpright(kept.exif, quarterTurned))
        kept.exif.clear();
    kept.xmp = meta.xmpPacket;
    PatchXmpOrientation(kept.xmp);
    return kept;
}

} // namespace

FileTurn TurnPictureFile(const QString& source, const QString& target, std::optional<PictureFormat> format,
                         int turnCode, const TurnedRows& rows, LosslessTurnPlace place)
{
    FileTurn outcome;
    switch (format == PictureFormat::Jpeg ? TurnJpegFile(source, target, turnCode, outcome.failure, place)
                                          : Lossless::NotTaken) {
    case Lossless::NotTaken: break;
    case Lossless::Written: outcome.result = FileTurnResult::Written; return outcome;
    // A target that cannot be written fails the decoding way alike.
    case Lossless::WriteFailed: outcome.result = FileTurnResult::WriteFailed; return outcome;
    // A decoder that failed on it would fail again, or be taken over again, decoding it.
    case Lossless::Unreadable: outcome.result = FileTurnResult::Unreadable; return outcome;
    }
    PictureReadResult read = PictureReadResult::Ok;
    const QImage picture = ReadPictureFile(source, &read);
    if (picture.isNull()) {
        outcome.result = read == PictureReadResult::Missing ? FileTurnResult::Missing : FileTurnResult::Unreadable;
        return outcome;
    }
    outcome.result = FileTurnResult::WriteFailed;
    if (!format) {
        outcome.failure = UnsupportedFormatFailure();
        return outcome;
    }
    // The encoder asks for the turned rows as it goes: one raster, the source's, is held.
    const PictureRows turnedRows = [&picture, &rows, turnCode](int top, int count, QRgb* out) {
        rows(picture, turnCode, top, count, out);
    };
    const bool quarter = OrientationSwapsSides(FoldTurn(1, turnCode));
    const QSize turned = quarter ? picture.size().transposed() : picture.size();
    // The resolution turns with the picture.
    QSize dotsPerMeter(picture.dotsPerMeterX(), picture.dotsPerMeterY());
    if (turned != picture.size())
        dotsPerMeter.transpose();
    if (WritePictureRows(turned, turnedRows, target, *format, &outcome.failure, dotsPerMeter,
                         KeptOf(source, *format, turnCode)))
        outcome.result = FileTurnResult::Written;
    return outcome;
}

} // namespace cartelio
