#include "ScaledRegion.h"

#include <algorithm>
#include <thread>
#include <vector>

namespace cartelio {
namespace {

// The rows of the image being made, shared by the threads without touching the QImage
// (whose scanLine() is not safe to call from several threads at once).
struct Rows {
    uchar* bits;
    qsizetype stride;
    QRgb* Row(int row) const { return reinterpret_cast<QRgb*>(bits + row * stride); }
};

// The page pixels that screen pixel `s` covers along one axis, and by how much: in units
// of 1/numerator page pixel, screen pixel s spans [s d, s d + d) and page pixel i spans
// [i n, i n + n).
struct Span {
    int first = 0;            // first page pixel
    int count = 0;            // page pixels within the page
    int weights[18] = {};     // overlap of each, in units
    int total = 0;
};

Span SpanOf(int s, int n, int d, int size)
{
    Span span;
    const qint64 start = qint64(s) * d, end = start + d;
    const qint64 first = std::max<qint64>(0, start / n);
    const qint64 last = std::min<qint64>(size - 1, (end + n - 1) / n - 1);
    span.first = int(first);
    for (qint64 i = first; i <= last; ++i) {
        const int w = int(std::min(end, i * n + n) - std::max(start, i * n));
        span.weights[span.count++] = w;
        span.total += w;
    }
    return span;
}

// Adds a row of pixels to the column sums; the arrays do not overlap, so that the loop
// runs on vectors.
void AddRow(const QRgb* __restrict source, int count, quint32* __restrict redBlue, quint32* __restrict green)
{
    for (int x = 0; x < count; ++x) {
        redBlue[x] += source[x] & 0x00FF00FFu;
        green[x] += (source[x] >> 8) & 0xFFu;
    }
}

// ReduceRows for a scale of 1/d, where every weight is 1: the rows of each screen row
// summed column by column first, then the columns of each screen pixel. Red and blue are
// summed in the two 16-bit halves of one word (at most 16 x 16 x 255 each).
void ReduceRowsEvenly(const QImage& page, int d, const QRect& screen, const std::vector<Span>& columns, const Rows& out,
                      int rowBegin, int rowEnd)
{
    const int width = screen.width();
    // The page columns read: those of the screen pixels within the page.
    const int left = std::min(columns.front().first, page.width());
    const int span = std::min(columns.back().first + columns.back().count, page.width()) - left;
    std::vector<quint32> redBlue(static_cast<size_t>(std::max(span, 0))), green(redBlue.size());
    for (int row = rowBegin; row < rowEnd; ++row) {
        QRgb* target = out.Row(row);
        const Span rows = SpanOf(screen.top() + row, 1, d, page.height());
        std::fill(redBlue.begin(), redBlue.end(), 0u);
        std::fill(green.begin(), green.end(), 0u);
        for (int j = 0; j < rows.count; ++j) {
            AddRow(reinterpret_cast<const QRgb*>(page.constScanLine(rows.first + j)) + left, span, redBlue.data(),
                   green.data());
        }
        for (int x = 0; x < width; ++x) {
            const Span& c = columns[size_t(x)];
            const quint32 total = quint32(c.count) * quint32(rows.count);
            if (total == 0) {
                target[x] = 0xFFFFFFFFu;
                continue;
            }
            quint32 rb = 0, g = 0;
            for (int i = c.first - left, end = i + c.count; i < end; ++i) {
                rb += redBlue[size_t(i)];
                g += green[size_t(i)];
            }
            const quint32 half = total / 2;
            target[x] = qRgb(int(((rb >> 16) + half) / total), int((g + half) / total), int(((rb & 0xFFFFu) + half) / total));
        }
    }
}

void ReduceRows(const QImage& page, int n, int d, const QRect& screen, const std::vector<Span>& columns,
                const Rows& out, int rowBegin, int rowEnd)
{
    const int width = screen.width();
    std::vector<quint32> sums(size_t(width) * 3);
    for (int row = rowBegin; row < rowEnd; ++row) {
        QRgb* target = out.Row(row);
        const Span rows = SpanOf(screen.top() + row, n, d, page.height());
        if (rows.count == 0) {
            std::fill(target, target + width, 0xFFFFFFFFu);
            continue;
        }
        std::fill(sums.begin(), sums.end(), 0u);
        for (int j = 0; j < rows.count; ++j) {
            const auto* source = reinterpret_cast<const QRgb*>(page.constScanLine(rows.first + j));
            const quint32 wy = quint32(rows.weights[j]);
            for (int x = 0; x < width; ++x) {
                const Span& c = columns[size_t(x)];
                quint32 r = 0, g = 0, b = 0;
                const QRgb* p = source + c.first;
                for (int i = 0; i < c.count; ++i) {
                    const quint32 w = quint32(c.weights[i]);
                    r += w * qRed(p[i]);
                    g += w * qGreen(p[i]);
                    b += w * qBlue(p[i]);
                }
                quint32* sum = &sums[size_t(x) * 3];
                sum[0] += wy * r;
                sum[1] += wy * g;
                sum[2] += wy * b;
            }
        }
        for (int x = 0; x < width; ++x) {
            const quint32 total = quint32(columns[size_t(x)].total) * quint32(rows.total);
            if (total == 0) {
                target[x] = 0xFFFFFFFFu;
                continue;
            }
            const quint32* sum = &sums[size_t(x) * 3];
            target[x] = qRgb(int((sum[0] + total / 2) / total), int((sum[1] + total / 2) / total),
                             int((sum[2] + total / 2) / total));
        }
    }
}

// The page pixel at the centre of screen pixel s, or -1 outside the page.
int CentreOf(int s, int n, int d, int size)
{
    const qint64 i = (2 * qint64(s) + 1) * d / (2 * qint64(n));
    return s < 0 || i >= size ? -1 : int(i);
}

void EnlargeRows(const QImage& page, int n, int d, const QRect& screen, const std::vector<int>& columns,
                 const Rows& out, int rowBegin, int rowEnd)
{
    const int width = screen.width();
    for (int row = rowBegin; row < rowEnd; ++row) {
        QRgb* target = out.Row(row);
        const int y = CentreOf(screen.top() + row, n, d, page.height());
        if (y < 0) {
            std::fill(target, target + width, 0xFFFFFFFFu);
            continue;
        }
        const auto* source = reinterpret_cast<const QRgb*>(page.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            const int column = columns[size_t(x)];
            target[x] = column < 0 ? 0xFFFFFFFFu : source[column];
        }
    }
}

// Runs work(begin, end) over [0, rows) in bands, on several threads when the page area
// read is large enough to pay for them.
template <typename Work>
void InBands(int rows, qint64 pagePixels, const Work& work)
{
    constexpr qint64 kPixelsPerThread = 1 << 20;
    if (pagePixels < 2 * kPixelsPerThread || rows < 2) {
        work(0, rows);
        return;
    }
    // Asked once: the question reads a file of the system.
    static const int hardware = int(std::max(1u, std::thread::hardware_concurrency()));
    const int threads = int(std::clamp<qint64>(pagePixels / kPixelsPerThread, 1, std::min({hardware, 8, rows})));
    if (threads <= 1) {
        work(0, rows);
        return;
    }
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t)
        pool.emplace_back([&, t] { work(rows * t / threads, rows * (t + 1) / threads); });
    work(0, rows / threads);
    for (std::thread& thread : pool)
        thread.join();
}

} // namespace

QImage ScaledRegion(const QImage& page, ViewScale scale, const QRect& screen)
{
    if (screen.isEmpty())
        return {};
    QImage image(screen.size(), QImage::Format_RGB32);
    const Rows out{image.bits(), image.bytesPerLine()};
    const int n = scale.Numerator(), d = scale.Denominator();
    const qint64 read = qint64(screen.width()) * screen.height() * d * d / (qint64(n) * n);
    if (scale.Reduces()) {
        std::vector<Span> columns(size_t(screen.width()));
        for (int x = 0; x < screen.width(); ++x)
            columns[size_t(x)] = SpanOf(screen.left() + x, n, d, page.width());
        InBands(screen.height(), read, [&](int begin, int end) {
            if (n == 1)
                ReduceRowsEvenly(page, d, screen, columns, out, begin, end);
            else
                ReduceRows(page, n, d, screen, columns, out, begin, end);
        });
    } else {
        std::vector<int> columns(size_t(screen.width()));
        for (int x = 0; x < screen.width(); ++x)
            columns[size_t(x)] = CentreOf(screen.left() + x, n, d, page.width());
        InBands(screen.height(), read, [&](int begin, int end) { EnlargeRows(page, n, d, screen, columns, out, begin, end); });
    }
    return image;
}

} // namespace cartelio
