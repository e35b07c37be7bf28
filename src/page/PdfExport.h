#pragma once

#include "PictureFiles.h"

#include <QImage>
#include <QSizeF>
#include <QString>

namespace cartelio {

// The request of the "Exportar a PDF" chooser: filter "PDF" = "*.pdf", default extension
// "pdf", no overwrite question (ExportPagePdf asks), starting from `fileName` with ".pdf"
// in place of its extension (empty stays empty).
FileRequest ExportPdfRequest(const QString& fileName);

// Writes `page` (composed, Page::FileComposition) as a PDF of one page at `dotsPerInch`
// under `path` (WritePdfFile). When `path` exists, asks first as MayOverwrite. The writing
// runs as `busy` work; then "Grabado con exito ..." or ShowSaveFailed.
SaveOutcome ExportPagePdf(const QImage& page, QSizeF dotsPerInch, const QString& path, MessagePrompt& messages,
                          BusyWork& busy = WorkHere());

} // namespace cartelio
