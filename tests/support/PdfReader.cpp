/*
 * Runs poppler's command-line tools as child processes and turns what they print or write into
 * values a test can compare. ReadPdfInfo parses pdfinfo's text, while both renderers have pdftoppm
 * write one PNG into a temporary folder and load it before the folder is removed on return. A
 * failed tool run reaches the caller as default values or a null image.
 */
#include "PdfReader.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace cartelio::testing {

namespace {

// Runs a poppler tool and returns what it printed; empty when it failed or is missing.
QByteArray Run(const QString& tool, const QStringList& arguments)
{
    const QString program = QStandardPaths::findExecutable(tool);
    // ADD_FAILURE marks the test as failed but does not leave it, so callers go on with the empty
    // result.
    if (program.isEmpty()) {
        ADD_FAILURE() << tool.toStdString() << " is missing: install poppler-utils (scripts/deps.sh)";
        return {};
    }
    QProcess process;
    process.start(program, arguments);
    // The limit is in milliseconds. Output printed before a crash, a timeout or a non-zero exit is
    // dropped.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    return process.readAllStandardOutput();
}

} // namespace

PdfInfo ReadPdfInfo(const QString& path)
{
    const QString text = QString::fromUtf8(Run(QStringLiteral("pdfinfo"), {path}));
    PdfInfo info;
    // The multiline option lets ^ match at each line of the report: a line "Pages:   3" gives 3.
    const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"),
                                                             QRegularExpression::MultilineOption).match(text);
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("^Page size:\\s+([0-9.]+) x ([0-9.]+) pts"), QRegularExpression::MultilineOption)
            .match(text);
    if (pages.hasMatch())
        info.pages = pages.captured(1).toInt();
    if (size.hasMatch())
        info.pageSize = QSizeF(size.captured(1).toDouble(), size.captured(2).toDouble());
    return info;
}

QImage RenderPdfPage(const QString& path, QSize pixels, int page)
{
    QTemporaryDir out;
    const QString prefix = QDir(out.path()).filePath(QStringLiteral("page"));
    const QString number = QString::number(page);
    constexpr int kBlock = 4;
    // With -singlefile the PNG is named exactly prefix + ".png", without a page number.
    // Anti-aliasing is off so that colours do not blend at block edges.
    Run(QStringLiteral("pdftoppm"), {QStringLiteral("-scale-to-x"), QString::number(kBlock * pixels.width()),
                                     QStringLiteral("-scale-to-y"), QString::number(kBlock * pixels.height()), QStringLiteral("-f"),
                                     number, QStringLiteral("-l"), number, QStringLiteral("-singlefile"),
                                     QStringLiteral("-aa"), QStringLiteral("no"), QStringLiteral("-aaVector"),
                                     QStringLiteral("no"), QStringLiteral("-png"), path, prefix});
    const QImage rendered = QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
    // A failed run leaves no PNG, which loads as a null image and is caught by this size check.
    if (rendered.size() != pixels * kBlock)
        return {};
    QImage shown(pixels, QImage::Format_RGB32);
    // Samples one pixel in from each block's corner: x = 2 reads column 9 of the block spanning 8
    // to 11.
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x)
            shown.setPixel(x, y, rendered.pixel(kBlock * x + 1, kBlock * y + 1));
    return shown;
}

QImage RenderPdfPageAt(const QString& path, double dotsPerInch, int page)
{
    QTemporaryDir out;
    const QString prefix = QDir(out.path()).filePath(QStringLiteral("page"));
    const QString number = QString::number(page);
    // The image size follows from the page: 612 points at 144 dpi give 612 / 72 x 144 = 1224
    // pixels.
    Run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dotsPerInch), QStringLiteral("-f"), number,
                                     QStringLiteral("-l"), number, QStringLiteral("-singlefile"), QStringLiteral("-png"),
                                     path, prefix});
    return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

} // namespace cartelio::testing
