#include "app/PrintDialog.h"

#include "support/PdfReader.h"
#include "support/TempHome.h"

#include <QFile>
#include <QPointer>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace cartelio::ui {
namespace {

using D = PrintDialog;

// A page of `size` pixels, red with a blue top-left quarter, so that a turned or mirrored
// print shows.
QImage Marked(QSize size)
{
    QImage page(size, QImage::Format_RGB32);
    page.fill(qRgb(255, 0, 0));
    for (int y = 0; y < size.height() / 2; ++y)
        for (int x = 0; x < size.width() / 2; ++x)
            page.setPixel(x, y, qRgb(0, 0, 255));
    return page;
}

// The smallest rectangle holding every pixel that is not white.
QRect InkBox(const QImage& sheet)
{
    QRect box;
    for (int y = 0; y < sheet.height(); ++y)
        for (int x = 0; x < sheet.width(); ++x)
            if ((sheet.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                box |= QRect(x, y, 1, 1);
    return box;
}

bool Near(QRgb a, QRgb b) { return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) < 24; }

class PrintDialogTest : public ::testing::Test {
protected:
    // Qt's PDF printer on an A4 sheet with margins of half an inch.
    PrintDialogTest() : printer(QPrinter::HighResolution)
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageMargins(QMarginsF(36, 36, 36, 36), QPageLayout::Point);
    }
    void TearDown() override { delete dialog.data(); }

    D& Open(QSize pixels, double dotsPerInch)
    {
        dialog = new D(Marked(pixels), QSizeF(dotsPerInch, dotsPerInch), &printer);
        dialog->Open();
        finished = std::make_unique<QSignalSpy>(dialog.data(), &ProgramDialog::Finished);
        return *dialog;
    }
    template <class T>
    T* Control(int id)
    {
        return FindControl<T>(dialog, id);
    }
    void Click(int id) { QTest::mouseClick(Control<QWidget>(id), Qt::LeftButton); }

    testing::TempHome home;
    const QString path = home.File(QStringLiteral("impreso.pdf"));
    QPrinter printer;
    QPointer<D> dialog;
    std::unique_ptr<QSignalSpy> finished;
};

struct PrintCase {
    const char* name;
    QSize pixels;
    double dotsPerInch;
    bool chooseOther;      // switch to the other placement before printing
    bool landscape;
    QRectF placed;         // where the page lands on the sheet, in points
};

class PrintPlacementDialogTest : public PrintDialogTest, public ::testing::WithParamInterface<PrintCase> {};

TEST_P(PrintPlacementDialogTest, QtsPdfPrinterGetsThePageWhereThePlacementPutsIt)
{
    const PrintCase& c = GetParam();
    Open(c.pixels, c.dotsPerInch);
    if (c.chooseOther)
        Click(Control<QRadioButton>(D::kActualSize)->isChecked() ? D::kFitToSheet : D::kActualSize);
    Click(D::kPrint);
    ASSERT_EQ(finished->size(), 1);
    EXPECT_EQ(finished->at(0).at(0).toBool(), true);

    const testing::PdfInfo info = testing::ReadPdfInfo(path);
    EXPECT_EQ(info.pages, 1);
    const QSizeF sheet = c.landscape ? QSizeF(841.89, 595.28) : QSizeF(595.28, 841.89);
    EXPECT_NEAR(info.pageSize.width(), sheet.width(), 0.5);
    EXPECT_NEAR(info.pageSize.height(), sheet.height(), 0.5);

    const QImage shown = testing::RenderPdfPageAt(path, 72);   // one pixel a point
    const QRect ink = InkBox(shown);
    EXPECT_NEAR(ink.left(), c.placed.left(), 1.5);
    EXPECT_NEAR(ink.top(), c.placed.top(), 1.5);
    EXPECT_NEAR(ink.right() + 1, c.placed.right(), 1.5);
    EXPECT_NEAR(ink.bottom() + 1, c.placed.bottom(), 1.5);
    // Upright: blue at the top left, red at the bottom right.
    EXPECT_TRUE(Near(shown.pixel(ink.topLeft() + QPoint(3, 3)), qRgb(0, 0, 255)));
    EXPECT_TRUE(Near(shown.pixel(ink.bottomRight() - QPoint(3, 3)), qRgb(255, 0, 0)));
}

INSTANTIATE_TEST_SUITE_P(
    Pages, PrintPlacementDialogTest,
    ::testing::Values(
        // 2 x 1 inches: at its size in the middle of a landscape sheet (the area is 769.89 x 523.28).
        PrintCase{"ActualSize", {600, 300}, 300, false, true, {36 + (769.89 - 144) / 2, 36 + (523.28 - 72) / 2, 144, 72}},
        PrintCase{"SwitchedToFit", {600, 300}, 300, true, true, {36, 36 + (523.28 - 384.945) / 2, 769.89, 384.945}},
        // An A4 page at 150 ppp is larger than the area: fitted first, portrait.
        PrintCase{"FittedFirst", {1240, 1754}, 150, false, false,
                  {36 + (523.28 - 523.28) / 2, 36 + (769.89 - 740.19) / 2, 523.28, 740.19}},
        PrintCase{"SwitchedToActualSize", {1240, 1754}, 150, true, false,
                  {0, 0, 595.28, 841.89}}),   // 595.2 x 841.92 points: the whole sheet
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrintDialogTest, OffersThePlacementThatFitsAndAPreview)
{
    D& shown = Open({600, 300}, 300);
    EXPECT_EQ(shown.windowTitle(), QStringLiteral("Imprimir"));
    EXPECT_TRUE(Control<QRadioButton>(D::kActualSize)->isChecked());
    EXPECT_EQ(Control<QRadioButton>(D::kActualSize)->text(), QString::fromUtf8("Tamaño real"));
    EXPECT_EQ(Control<QRadioButton>(D::kFitToSheet)->text(), QStringLiteral("Ajustar a la hoja"));
    EXPECT_EQ(Control<QPushButton>(D::kPrinterDialog)->text(), QStringLiteral("Impresora ..."));
    auto* preview = Control<QPrintPreviewWidget>(D::kPreview);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->pageCount(), 1);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    for (int id : {D::kActualSize, D::kFitToSheet, D::kCancel, D::kPrinterDialog, D::kPrint})
        EXPECT_LE(Control<QWidget>(id)->sizeHint().width(), Control<QWidget>(id)->width()) << id;
}

TEST_F(PrintDialogTest, CancelPrintsNothing)
{
    Open({600, 300}, 300);
    Click(D::kCancel);
    EXPECT_EQ(*finished, QList<QList<QVariant>>{{false}});
    EXPECT_FALSE(QFile::exists(path));
}

} // namespace
} // namespace cartelio::ui
