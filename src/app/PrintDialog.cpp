/*
 * Previews the page on a sheet and prints it, both through PrintPageOn with the placement the
 * radio buttons show at that moment, so preview and print agree on it. The constructor settles the
 * printer and its orientation first, because the preview and the placement offered are worked out
 * from them. Printing then goes straight to PrintNow or by way of the printer's own dialog, whose
 * acceptance calls the same method.
 */
#include "PrintDialog.h"

#include "PagePrinting.h"

#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>

namespace cartelio::ui {

namespace {

constexpr int kFont = 10;

// A printer that can take the page without asking: a file name for Qt's PDF printer, or an
// installed printer.
bool CanPrintOn(const QPrinter& printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return !printer.outputFileName().isEmpty();
    return printer.isValid() && !printer.printerName().isEmpty();
}

} // namespace

PrintDialog::PrintDialog(QImage page, QSizeF dotsPerInch, QPrinter* printer)
    : ProgramDialog(QStringLiteral("Imprimir"), QSize(520, 580)), m_page(std::move(page)), m_dotsPerInch(dotsPerInch)
{
    if (!printer) {
        m_ownPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer = m_ownPrinter.get();
    }
    m_printer = printer;
    // Measured on m_page, since page has been moved from by now. It must come before PrintableArea
    // below, whose result follows the sheet's orientation.
    m_printer->setPageOrientation(PrintsLandscape(m_page.size(), m_dotsPerInch) ? QPageLayout::Landscape
                                                                                : QPageLayout::Portrait);

    m_preview = new QPrintPreviewWidget(m_printer, this);
    NameControl(m_preview, kPreview, QStringLiteral("Vista previa"));
    m_preview->setGeometry(8, 8, 504, 484);
    m_actualSize = AddOption(this, kActualSize, QString::fromUtf8("Tamaño real"), {16, 500, 160, 24}, kFont);
    m_fitToSheet = AddOption(this, kFitToSheet, QStringLiteral("Ajustar a la hoja"), {184, 500, 180, 24}, kFont);
    auto* cancel = AddButton(this, kCancel, QStringLiteral("Cancelar"), {8, 544, 96, 28}, kFont);
    auto* printerDialog = AddButton(this, kPrinterDialog, QStringLiteral("Impresora ..."), {212, 544, 112, 28}, kFont);
    auto* print = AddButton(this, kPrint, QStringLiteral("Imprimir"), {416, 544, 96, 28}, kFont);

    const PrintPlacement offered =
        DefaultPlacement(PrintSizePoints(m_page.size(), m_dotsPerInch), PrintableArea(*m_printer).size());
    (offered == PrintPlacement::ActualSize ? m_actualSize : m_fitToSheet)->setChecked(true);

    connect(m_preview, &QPrintPreviewWidget::paintRequested, this, &PrintDialog::Paint);
    // One button's signal is enough: the two exclude each other, so choosing either toggles this
    // one. Connected after the first choice is set, which therefore triggers no update.
    connect(m_actualSize, &QRadioButton::toggled, m_preview, &QPrintPreviewWidget::updatePreview);
    connect(cancel, &QPushButton::clicked, this, [this] { Finish(false); });
    connect(printerDialog, &QPushButton::clicked, this, &PrintDialog::OpenPrinterDialog);
    connect(print, &QPushButton::clicked, this, &PrintDialog::PrintClicked);
    SetAcceptButton(print);
    m_preview->fitInView();
}

// Defined here, where QPrinter is a complete type, as the header only declares it and m_ownPrinter
// has to delete it.
PrintDialog::~PrintDialog() = default;

PrintPlacement PrintDialog::Placement() const
{
    return m_actualSize->isChecked() ? PrintPlacement::ActualSize : PrintPlacement::FitToSheet;
}

void PrintDialog::Paint(QPrinter* printer) { PrintPageOn(*printer, m_page, m_dotsPerInch, Placement()); }

void PrintDialog::PrintClicked()
{
    if (CanPrintOn(*m_printer))
        PrintNow();
    else
        OpenPrinterDialog();
}

void PrintDialog::OpenPrinterDialog()
{
    // open() returns at once, so the chooser lives on the heap and deletes itself on closing; its
    // outcome arrives by signal.
    auto* chooser = new QPrintDialog(m_printer, this);
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    chooser->setWindowModality(Qt::WindowModal);
    connect(chooser, &QDialog::accepted, this, &PrintDialog::PrintNow);
    // Acceptance prints and finishes, so only a rejection leaves a preview to redraw.
    connect(chooser, &QDialog::rejected, m_preview, &QPrintPreviewWidget::updatePreview);
    chooser->open();
}

void PrintDialog::PrintNow()
{
    PrintPageOn(*m_printer, m_page, m_dotsPerInch, Placement());
    Finish(true);
}

} // namespace cartelio::ui
