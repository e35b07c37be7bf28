/*
 * Builds a one-page PDF around a single picture and streams it strictly forward, never going back
 * to bytes the sink has taken. Output passes through a counter whose running total supplies the
 * object offsets, the image length and the position of the cross-reference table. A value known
 * too late for its own place is written further on and referred to by object number. The
 * file-level function adapts an image to a row source and an atomic file to a sink, and commits
 * only after the whole stream went through.
 */
#include "PdfWriter.h"

#include "platform/AtomicWrite.h"
#include "PictureCodec.h"
#include "PngWriter.h"

#include <QByteArray>

#include <algorithm>
#include <cstring>
#include <vector>

namespace cartelio {

namespace {

constexpr double kPointsPerInch = 72;

// A decimal for a PDF number: up to four places, no exponent, no trailing zeros.
QByteArray Number(double value)
{
    // Four fixed places guarantee a decimal point, so trimming zeros stops there: 100 goes from
    // "100.0000" to "100." to "100", and 612.5 ends as "612.5".
    QByteArray text = QByteArray::number(value, 'f', 4);
    while (text.endsWith('0'))
        text.chop(1);
    if (text.endsWith('.'))
        text.chop(1);
    return text;
}

// A sink that counts what it passes on, for the cross-reference table.
class CountingSink {
public:
    explicit CountingSink(const ByteSink& sink) : m_sink(sink) {}

    bool Put(const void* data, std::size_t size)
    {
        if (!m_sink(data, size))
            return false;
        m_written += size;
        return true;
    }
    bool Put(const QByteArray& text) { return Put(text.constData(), static_cast<std::size_t>(text.size())); }
    // Starts indirect object `number`, noting where it begins.
    bool Begin(int number)
    {
        // Objects may begin out of number order: starting 5 before 4 grows the table to five slots
        // and leaves slot 4 at zero until its turn.
        m_offsets.resize(std::max<std::size_t>(m_offsets.size(), static_cast<std::size_t>(number)));
        m_offsets[static_cast<std::size_t>(number) - 1] = m_written;
        return Put(QByteArray::number(number) + " 0 obj\n");
    }
    std::size_t Written() const { return m_written; }
    const std::vector<std::size_t>& Offsets() const { return m_offsets; }

private:
    const ByteSink& m_sink;
    std::size_t m_written = 0;
    std::vector<std::size_t> m_offsets;
};

} // namespace

QSizeF PdfPageSize(QSize pixels, QSizeF dotsPerInch)
{
    // Each axis falls back on its own: (0, 300) is taken as 96 by 300.
    const double dpiX = dotsPerInch.width() > 0 ? dotsPerInch.width() : 96;
    const double dpiY = dotsPerInch.height() > 0 ? dotsPerInch.height() : 96;
    QSizeF points(pixels.width() / dpiX * kPointsPerInch, pixels.height() / dpiY * kPointsPerInch);
    const double longer = std::max(points.width(), points.height());
    // For example, 28800 by 14400 points is halved to 14400 by 7200.
    if (longer > kMaxPdfPagePoints)
        points *= kMaxPdfPagePoints / longer;
    return points;
}

bool WritePdf(QSize size, const PictureRows& rows, QSizeF dotsPerInch, const ByteSink& sink)
{
    if (size.isEmpty() || !rows || !sink)
        return false;
    const QSizeF page = PdfPageSize(size, dotsPerInch);
    const QByteArray width = Number(page.width()), height = Number(page.height());
    CountingSink out(sink);
    // The binary comment marks the file as binary for programs that guess.
    if (!out.Put(QByteArrayLiteral("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n")))
        return false;
    // The || chain fixes the byte order and stops at the first refusal. Object 3 already names 4
    // and 5, so their numbers are settled before they are written.
    if (!out.Begin(1) || !out.Put("<< /Type /Catalog /Pages 2 0 R >>\nendobj\n") ||
        !out.Begin(2) || !out.Put("<< /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n") ||
        !out.Begin(3) ||
        !out.Put("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + width + ' ' + height +
                 "] /Resources << /XObject << /Im0 4 0 R >> >> /Contents 5 0 R >>\nendobj\n"))
        return false;
    // The content: the image's unit square stretched over the page, its first row at the top.
    const QByteArray content = "q " + width + " 0 0 " + height + " 0 0 cm /Im0 Do Q\n";
    if (!out.Begin(5) || !out.Put("<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n") ||
        !out.Put(content) || !out.Put("endstream\nendobj\n"))
        return false;
    // The image's length is known only once it is written: it follows as object 6.
    const QByteArray columns = QByteArray::number(size.width());
    // Under predictor 15 each inflated row is one filter byte and then its samples, so Columns
    // must equal the picture's width: 100 pixels make 301 bytes.
    if (!out.Begin(4) ||
        !out.Put("<< /Type /XObject /Subtype /Image /Width " + columns + " /Height " +
                 QByteArray::number(size.height()) +
                 " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode /DecodeParms << /Predictor 15 "
                 "/Colors 3 /BitsPerComponent 8 /Columns " + columns + " >> /Length 6 0 R >>\nstream\n"))
        return false;
    const std::size_t imageStart = out.Written();
    // The data goes through `out` because the length below and the later offsets depend on these
    // bytes being counted.
    if (!WritePngImageData(size, rows, [&out](const void* data, std::size_t bytes) { return out.Put(data, bytes); }))
        return false;
    const std::size_t imageLength = out.Written() - imageStart;
    if (!out.Put("\nendstream\nendobj\n") || !out.Begin(6) ||
        !out.Put(QByteArray::number(static_cast<qulonglong>(imageLength)) + "\nendobj\n"))
        return false;

    const std::size_t xref = out.Written();
    QByteArray table = "xref\n0 " + QByteArray::number(static_cast<int>(out.Offsets().size()) + 1) +
                       "\n0000000000 65535 f \n";
    // Entries have a fixed size of 20 bytes, so a reader can reach one by its number. Object 1
    // follows a 15-byte header and gets "0000000015 00000 n ".
    for (std::size_t offset : out.Offsets())
        table += QByteArray::number(static_cast<qulonglong>(offset)).rightJustified(10, '0') + " 00000 n \n";
    table += "trailer\n<< /Size " + QByteArray::number(static_cast<int>(out.Offsets().size()) + 1) +
             " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(static_cast<qulonglong>(xref)) + "\n%%EOF\n";
    return out.Put(table);
}

bool WritePdfFile(const QImage& picture, QSizeF dotsPerInch, const QString& path, QString* errorText)
{
    if (picture.isNull())
        return false;
    const QImage pixels =
        picture.format() == QImage::Format_RGB32 ? picture : picture.convertToFormat(QImage::Format_RGB32);
    const int width = pixels.width();
    // Rows are copied as raw QRgb words, which is why the image is brought to Format_RGB32 first;
    // `pixels` must outlive this function.
    const PictureRows rows = [&pixels, width](int top, int count, QRgb* out) {
        for (int r = 0; r < count; ++r)
            std::memcpy(out + static_cast<std::size_t>(r) * width, pixels.constScanLine(top + r),
                        static_cast<std::size_t>(width) * sizeof(QRgb));
    };
    AtomicFileWriter file(path);
    const bool written = WritePdf(pixels.size(), rows, dotsPerInch, AppendingTo(file)) && file.Commit();
    if (!written && errorText)
        *errorText = file.ErrorText().isEmpty() ? UnknownWriteFailure() : file.ErrorText();
    return written;
}

} // namespace cartelio
