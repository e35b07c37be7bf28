/*
 * Builds the chooser request for a PDF of the page and writes that PDF, from the overwrite
 * question to the closing message.
 */
#include "PdfExport.h"

#include "codecs/PdfWriter.h"

namespace cartelio {

FileRequest ExportPdfRequest(const QString& fileName)
{
    return {QStringLiteral("Exportar a PDF"),
            fileName.isEmpty() ? QString() : StripExtension(fileName) + QStringLiteral(".pdf"),
            {{QStringLiteral("PDF"), QStringLiteral("*.pdf")}},
            QStringLiteral("pdf"),
            false};
}

SaveOutcome ExportPagePdf(const QImage& page, QSizeF dotsPerInch, const QString& path, MessagePrompt& messages,
                          BusyWork& busy)
{
    if (!MayOverwrite(path, messages))
        return SaveOutcome::Declined;
    bool written = false;
    QString failure;
    // The work fills locals by reference that are read on the next line, so Run must finish it
    // before returning.
    busy.Run([&] { written = WritePdfFile(page, dotsPerInch, path, &failure); });
    if (!written) {
        // A write that fails without a reason is shown with the general one.
        ShowSaveFailed(path, failure.isEmpty() ? UnknownWriteFailure() : failure, messages);
        return SaveOutcome::Failed;
    }
    ShowSaved(messages);
    return SaveOutcome::Written;
}

} // namespace cartelio
