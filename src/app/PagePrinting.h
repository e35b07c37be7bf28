#pragma once

#include "page/PrintPlacement.h"

#include <QImage>
#include <QRectF>
#include <QSizeF>

class QPrinter;

namespace cartelio {

// The printable area of `printer`'s sheet (its paper less its margins) in points, from the
// paper's top-left corner, in the sheet's orientation.
QRectF PrintableArea(const QPrinter& printer);

// Paints `page` (the full-size composed page, never the screen's) onto one sheet of
// `printer` where PlacePage puts it, at the printer's own resolution, losslessly where the
// printer writes a file. Sets the printer to full-page coordinates. False when the printer
// cannot be painted on.
bool PrintPageOn(QPrinter& printer, const QImage& page, QSizeF dotsPerInch, PrintPlacement placement);

} // namespace cartelio
