#include "ScaledRegion.h"

#include "platform/OrderedWork.h"

#include <algorithm>
#include <cstring>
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

// At the steps 1/d (d <= 16) a screen pixel averages at most 16 x 16 page pixels, whose
// channel sums stay below 65536: the four channels of a pixel are summed in the four 16-bit
// lanes of one 64-bit word (blue lowest), which add without carries between lanes.
using Bytes16 = quint8 __attribute__((vector_size(16)));    // four pixels
using Lanes16 = quint16 __attribute__((vector_size(32)));   // their channels widened
constexpr int kMostRowsSummed = 16;

// The sums of `count` rows, column by column: sums[x] = the lanes of lines[0][x] + ... .
void SumColumns(const QRgb* const* lines, int count, int span, quint64* sums)
{
    int x = 0;
    for (; x + 4 <= span; x += 4) {
        Lanes16 sum = {};
        for (int j = 0; j < count; ++j) {
            Bytes16 four;
            std::memcpy(&four, lines[j] + x, sizeof four);
            sum += __builtin_convertvector(four, Lanes16);
        }
        std::memcpy(sums + x, &sum, sizeof sum);
    }
    for (; x < span; ++x) {
        quint64 sum = 0;
        for (int j = 0; j < count; ++j) {
            const quint64 p = lines[j][x];
            sum += (p & 0xFFu) | (p & 0xFF00u) << 8 | (p & 0xFF0000u) << 16;
        }
        sums[x] = sum;
    }
}

// (sum + total / 2) / total, rounded as an integer division, for totals 1 .. 256 and sums
// below 65536: a multiplication by 2^32 / total rounded up, exact in that range.
struct Divisor {
    explicit Divisor(quint32 total) : half(total / 2), factor((quint64{1} << 32) / total + 1) {}
    int operator()(quint64 sum) const { return int(((sum + half) * factor) >> 32); }
    quint32 half;
    quint64 factor;
};

// ReduceRows for a scale of 1/d, where every weight is 1: the rows of each screen row summed
// column by column first, then the columns of each screen pixel.
void ReduceRowsEvenly(const QImage& page, int d, const QRect& screen, const std::vector<Span>& columns, const Rows& out,
                      int rowBegin, int rowEnd)
{
    const int width = screen.width();
    // The page columns read: those of the screen pixels within the page.
    const int left = std::min(columns.front().first, page.width());
    const int span = std::max(0, std::min(columns.back().first + columns.back().count, page.width()) - left);
    std::vector<quint64> sums(static_cast<size_t>(span));
    const QRgb* lines[kMostRowsSummed];
    for (int row = rowBegin; row < rowEnd; ++row) {
        QRgb* target = out.Row(row);
        const Span rows = SpanOf(screen.top() + row, 1, d, page.height());
        if (rows.count == 0) {
            std::fill(target, target + width, 0xFFFFFFFFu);
            continue;
        }
        for (int j = 0; j < rows.count; ++j)
            lines[j] = reinterpret_cast<const QRgb*>(page.constScanLine(rows.first + j)) + left;
        SumColumns(lines, rows.count, span, sums.data());
        int lastTotal = -1;
        Divisor divide(1);
        for (int x = 0; x < width; ++x) {
            const Span& c = columns[size_t(x)];
            const int total = c.count * rows.count;
            if (total == 0) {
                target[x] = 0xFFFFFFFFu;
                continue;
            }
            if (total != lastTotal) {
                divide = Divisor(quint32(total));
                lastTotal = total;
            }
            quint64 sum = 0;
            for (const quint64 *i = sums.data() + (c.first - left), *end = i + c.count; i < end; ++i)
                sum += *i;
            target[x] = qRgb(divide(sum >> 32 & 0xFFFFu), divide(sum >> 16 & 0xFFFFu), divide(sum & 0xFFFFu));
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
        InRowBands(screen.height(), read, [&](int begin, int end) {
            if (n == 1 && d <= kMostRowsSummed)
                ReduceRowsEvenly(page, d, screen, columns, out, begin, end);
            else
                ReduceRows(page, n, d, screen, columns, out, begin, end);
        });
    } else {
        std::vector<int> columns(size_t(screen.width()));
        for (int x = 0; x < screen.width(); ++x)
            columns[size_t(x)] = CentreOf(screen.left() + x, n, d, page.width());
        InRowBands(screen.height(), read, [&](int begin, int end) { EnlargeRows(page, n, d, screen, columns, out, begin, end); });
    }
    return image;
}

} // namespace cartelio
