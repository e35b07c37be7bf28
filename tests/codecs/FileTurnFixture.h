#pragma once

#include "codecs/FileRotation.h"
#include "codecs/Orientation.h"

#include <QImage>

#include <cstring>

namespace cartelio::test {

// The program's turn codes, as TurnPictureFile takes them.
inline constexpr int kClockwise = 90;
inline constexpr int kHalf = 180;
inline constexpr int kAnticlockwise = 270;
inline constexpr int kMirror = -4;

// `picture` turned by `turnCode` as a whole, through the upright turn of its orientation
// change (FoldTurn from orientation 1).
inline QImage Turned(const QImage& picture, int turnCode)
{
    return UprightPicture(picture.convertToFormat(QImage::Format_RGB32), FoldTurn(1, turnCode));
}

// The row turn handed to TurnPictureFile: rows of the whole turned picture.
inline void TurnedRowsOf(const QImage& picture, int turnCode, int top, int count, QRgb* out)
{
    const QImage turned = Turned(picture, turnCode);
    const std::size_t line = static_cast<std::size_t>(turned.width()) * sizeof(QRgb);
    for (int y = 0; y < count; ++y)
        std::memcpy(out + static_cast<std::ptrdiff_t>(y) * turned.width(), turned.constScanLine(top + y), line);
}

// TurnPictureFile into the format of `target`'s extension (".png" ... ".bmp").
inline FileTurn TurnFile(const QString& source, const QString& target, int turnCode)
{
    const qsizetype dot = target.lastIndexOf(QLatin1Char('.'));
    const PictureFormatRow* row = dot < 0 ? nullptr : FormatOfExtension(target.mid(dot));
    return TurnPictureFile(source, target, row ? std::optional(row->format) : std::nullopt, turnCode, TurnedRowsOf);
}

} // namespace cartelio::test
