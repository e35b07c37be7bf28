#include "PagePrinting.h"

#include <QPainter>
#include <QPrinter>

namespace cartelio {

QRectF PrintableArea(const QPrinter& printer)
{
    // Not paintRect, which is the whole sheet once the printer is in full-page mode.
    const QPageLayout layout = printer.pageLayout();
    return layout.fullRect(QPageLayout::Point).marginsRemoved(layout.margins(QPageLayout::Point));
}

bool PrintPageOn(QPrinter& printer, const QImage& page, QSizeF dotsPerInch, PrintPlacement placement)
{
    if (page.isNull())
        return false;
    const QRectF area = PrintableArea(printer);
    const QRectF target = PlacePage(PrintSizePoints(page.size(), dotsPerInch), area, placement);
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // Points to the printer's device pixels, from the paper's corner.
    const double scale = printer.resolution() / 72.0;
    painter.setRenderHint(QPainter::LosslessImageRendering);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(target.x() * scale, target.y() * scale, target.width() * scale, target.height() * scale),
                      page);
    return painter.end();
}

} // namespace cartelio
