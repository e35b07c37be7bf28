#pragma once

#include <QImage>
#include <QSizeF>
#include <QString>

namespace cartelio::testing {

// What poppler-utils (pdfinfo, pdftoppm; Debian's poppler-utils) read in a PDF file, as a
// PDF viewer would show it. A test fails when the tools are missing.

// The number of pages and the first page's size in points; 0 and an empty size when the
// file is no PDF that pdfinfo reads.
struct PdfInfo {
    int pages = 0;
    QSizeF pageSize;
};
PdfInfo ReadPdfInfo(const QString& path);

// Page `page` (from 1) as it shows `pixels` across the whole page, Format_RGB32; null on
// failure. A page holding a picture of that size shows it pixel for pixel. (Poppler smooths
// a picture drawn at less than four times its size, so the page is rendered at four times
// `pixels`, where each picture pixel is a 4 x 4 block, and one pixel of each block is taken.)
QImage RenderPdfPage(const QString& path, QSize pixels, int page = 1);

// Page `page` (from 1) rendered at `dotsPerInch` as pdftoppm renders it, Format_RGB32; null
// on failure.
QImage RenderPdfPageAt(const QString& path, double dotsPerInch, int page = 1);

} // namespace cartelio::testing
