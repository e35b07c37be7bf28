#pragma once

#include "page/PrintPlacement.h"
#include "platform/ui/DialogKit.h"

#include <QImage>
#include <QSizeF>
#include <memory>

class QPrinter;
class QPrintPreviewWidget;
class QRadioButton;

namespace cartelio::ui {

// "Imprimir": a preview of the sheet, the placement ("Tamaño real", "Ajustar a la hoja",
// DefaultPlacement chosen first; the preview follows a change), "Impresora ..." (the
// printer's own dialog, Qt's print to a PDF file among its choices when no printer is
// installed; its "Print" prints), "Imprimir" (prints on the printer chosen, or opens the
// printer's dialog first when there is no printer to print on) and "Cancelar". The sheet
// lies landscape when the page is wider than tall. Holds `page` (the composed page, full
// size) and prints it with PrintPageOn. Finished(true) once printed, Finished(false) when
// cancelled (also Escape and the window manager's close). Deletes itself when it closes.
class PrintDialog final : public ProgramDialog {
    Q_OBJECT
public:
    enum Id : int {
        kPreview = 9201,
        kActualSize = 9202,
        kFitToSheet = 9203,
        kCancel = 9204,
        kPrinterDialog = 9205,
        kPrint = 9206,
    };

    // `printer`, when given, is the printer to use (not owned; it must outlive the dialog):
    // otherwise the system's default printer at its high resolution.
    PrintDialog(QImage page, QSizeF dotsPerInch, QPrinter* printer = nullptr);
    ~PrintDialog() override;

    PrintPlacement Placement() const;
    QPrinter& Printer() { return *m_printer; }

private:
    void Paint(QPrinter* printer);
    void PrintClicked();
    void OpenPrinterDialog();
    void PrintNow();

    QImage m_page;
    QSizeF m_dotsPerInch;
    std::unique_ptr<QPrinter> m_ownPrinter;
    QPrinter* m_printer = nullptr;
    QPrintPreviewWidget* m_preview = nullptr;
    QRadioButton* m_actualSize = nullptr;
    QRadioButton* m_fitToSheet = nullptr;
};

} // namespace cartelio::ui
