#pragma once

#include "codecs/ByteSink.h"
#include "codecs/PictureRows.h"

#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>

namespace cartelio {

// The largest side of a PDF page, in points (200 inches).
inline constexpr double kMaxPdfPagePoints = 14400;

// The page a picture of `pixels` at `dotsPerInch` (across, down) fills, in points: its print
// size, each side pixels / dpi * 72, exact (not rounded). A page whose longer side would pass
// kMaxPdfPagePoints is scaled down, aspect kept, so that side is exactly that long (the
// picture at a lower resolution, its pixels untouched). A resolution that is not positive
// counts as 96.
QSizeF PdfPageSize(QSize pixels, QSizeF dotsPerInch);

// Writes a PDF of one page of PdfPageSize holding the picture losslessly at full resolution:
// one 8-bit RGB image, Flate with the PNG predictors (the PNG writer's image data, made on
// all cores), drawn over the whole page. The file names nothing but the picture: no title,
// author, program or date. Streams into `sink` as the bands are made. False on failure:
// empty size, out of memory, or the sink refusing bytes.
bool WritePdf(QSize size, const PictureRows& rows, QSizeF dotsPerInch, const ByteSink& sink);

// WritePdf of `picture` as the whole content of `path`, through the atomic writer; false on
// failure, with `errorText`, when given, saying why: the file's error as Qt gives it, or
// UnknownWriteFailure when the file was not at fault.
bool WritePdfFile(const QImage& picture, QSizeF dotsPerInch, const QString& path, QString* errorText = nullptr);

} // namespace cartelio
