/*
 * Converts a page's pixels to points, chooses its default placement from that size and centres it
 * on the printable area.
 */
#include "PrintPlacement.h"

#include <algorithm>

namespace cartelio {

QSizeF PrintSizePoints(QSize pixels, QSizeF dotsPerInch)
{
    // Each axis falls back to 96 on its own when its resolution is zero or negative: 960 pixels
    // then give 720 points.
    const double dpiX = dotsPerInch.width() > 0 ? dotsPerInch.width() : 96;
    const double dpiY = dotsPerInch.height() > 0 ? dotsPerInch.height() : 96;
    return {pixels.width() / dpiX * 72, pixels.height() / dpiY * 72};
}

bool FitsAtActualSize(QSizeF printSize, QSizeF printable)
{
    // A thousandth of a point of slack, so that a page made for exactly that area fits.
    constexpr double kSlack = 1e-3;
    return printSize.width() <= printable.width() + kSlack && printSize.height() <= printable.height() + kSlack;
}

PrintPlacement DefaultPlacement(QSizeF printSize, QSizeF printable)
{
    return FitsAtActualSize(printSize, printable) ? PrintPlacement::ActualSize : PrintPlacement::FitToSheet;
}

bool PrintsLandscape(QSize pixels, QSizeF dotsPerInch)
{
    const QSizeF size = PrintSizePoints(pixels, dotsPerInch);
    // Compared in points, not pixels: 200 x 200 at 100 x 200 dots per inch is 144 x 72, so
    // landscape.
    return size.width() > size.height();
}

QRectF PlacePage(QSizeF printSize, const QRectF& printable, PrintPlacement placement)
{
    QSizeF size = printSize;
    // Fitting also enlarges a smaller page; an empty size has no ratio to keep and stays as it is.
    if (placement == PrintPlacement::FitToSheet && !printSize.isEmpty())
        size = printSize.scaled(printable.size(), Qt::KeepAspectRatio);
    return {printable.center().x() - size.width() / 2, printable.center().y() - size.height() / 2, size.width(),
            size.height()};
}

} // namespace cartelio
