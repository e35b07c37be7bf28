#pragma once

#include "codecs/PictureFormats.h"

#include <QImage>
#include <QString>

#include <functional>
#include <optional>

namespace cartelio {

// How a file turn ended; the caller says it to the user.
enum class FileTurnResult {
    Written,       // the target is in place
    Missing,       // no file of the source's name: no picture, nothing to say
    Unreadable,    // the source gave no picture (undecodable, damaged, too large, not a regular file)
    WriteFailed,   // the target could not be written (or its name has no format): `failure` says why
};

struct FileTurn {
    FileTurnResult result = FileTurnResult::Missing;
    QString failure;   // with WriteFailed: the reason (AtomicFileWriter::ErrorText, UnsupportedFormatFailure)
};

// Rows [top, top + count) of `picture` turned by `turnCode`, packed into `out` (the turned
// picture's width a row).
using TurnedRows = std::function<void(const QImage& picture, int turnCode, int top, int count, QRgb* out)>;

// Where the lossless JPEG turn runs: in a decoder process (libjpeg and TurboJPEG are not the
// program's own code), or in this process, for benchmarks that compare the two (the fuzz build
// turns here always).
enum class LosslessTurnPlace { DecoderProcess, ThisProcess };

// The read-turn-write of a picture file: reads `source` as ReadPictureFile does (upright),
// turns it by `turnCode` (90 clockwise, 180, 270 anticlockwise, -4 left and right exchanged;
// any other code leaves it unturned) and writes it to `target` in `format`, atomically, at
// the source's resolution turned with it. The encoder asks `rows` for the turned rows as it
// goes, so only the source's raster is held. A JPEG written as JPEG is turned without
// decoding (TurnJpegLosslessly, the stored orientation and the turn folded into one change)
// when its size allows an exact turn, keeping the source's metadata (EXIF saying
// orientation 1 without its thumbnail, XMP, ICC profile); decoded and written as JPEG it
// keeps the EXIF and XMP, and written as PNG it keeps the EXIF (of a JPEG, PNG or WebP) as an
// eXIf chunk and the XMP (of a JPEG or PNG) as an iTXt chunk, alike (KeptMetadata). A decoder process that fails on the lossless turn (crashes, hangs,
// runs out of memory, is killed) makes the source Unreadable. On any failure `target` is
// untouched.
FileTurn TurnPictureFile(const QString& source, const QString& target, std::optional<PictureFormat> format,
                         int turnCode, const TurnedRows& rows,
                         LosslessTurnPlace place = LosslessTurnPlace::DecoderProcess);

} // namespace cartelio
