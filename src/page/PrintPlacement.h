#pragma once

#include <QRectF>
#include <QSize>
#include <QSizeF>

namespace cartelio {

// How "Imprimir" puts the page on the sheet.
enum class PrintPlacement {
    ActualSize,   // "Tamaño real": the page's print size by its resolution
    FitToSheet,   // "Ajustar a la hoja": the largest size inside the margins, aspect kept
};

// The page's print size in points: pixels / dots per inch * 72 on each axis (a resolution
// that is not positive counts as 96).
QSizeF PrintSizePoints(QSize pixels, QSizeF dotsPerInch);

// True when the page at its print size fits inside `printable` (the sheet less its margins).
bool FitsAtActualSize(QSizeF printSize, QSizeF printable);

// The placement first offered: ActualSize when the page fits at its print size, else FitToSheet.
PrintPlacement DefaultPlacement(QSizeF printSize, QSizeF printable);

// True when the sheet should lie landscape: the page is wider than it is tall.
bool PrintsLandscape(QSize pixels, QSizeF dotsPerInch);

// Where the page lands, in the units of `printable` (the printable area on the sheet):
// centred in it, at its print size or fitted inside it. A page larger than the area at its
// actual size overflows it evenly on both sides.
QRectF PlacePage(QSizeF printSize, const QRectF& printable, PrintPlacement placement);

} // namespace cartelio
