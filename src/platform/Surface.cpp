#include "Surface.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QTransform>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

namespace cartelio {

namespace {

constexpr int kDotsPerMeter96 = 3780; // 96 dpi
constexpr int kMaxPolygonPoints = 1024;

void KeepAt96Dpi(QImage& image)
{
    if (image.isNull())
        return;
    image.setDotsPerMeterX(kDotsPerMeter96);
    image.setDotsPerMeterY(kDotsPerMeter96);
}

// On/off run lengths in pixels of the dash styles (1-pixel pens).
std::span<const int> DashPattern(PenStyle style)
{
    static constexpr int dash[] = {4, 2};
    static constexpr int dot[] = {1, 2};
    static constexpr int dashDot[] = {4, 2, 1, 2};
    static constexpr int dashDotDot[] = {4, 2, 1, 2, 1, 2};
    switch (style) {
    case PenStyle::Dash: return dash;
    case PenStyle::Dot: return dot;
    case PenStyle::DashDot: return dashDot;
    case PenStyle::DashDotDot: return dashDotDot;
    case PenStyle::Solid: break;
    }
    return {};
}

// Walks a dash pattern one pixel at a time.
class DashWalker {
public:
    explicit DashWalker(std::span<const int> pattern) : m_pattern(pattern) {}
    // Whether the next pixel is drawn.
    bool Next()
    {
        if (m_pattern.empty())
            return true;
        const bool on = (m_index % 2) == 0;
        if (++m_run >= m_pattern[m_index]) {
            m_run = 0;
            m_index = (m_index + 1) % m_pattern.size();
        }
        return on;
    }
    // Moves `count` pixels on.
    void Skip(long long count)
    {
        if (m_pattern.empty() || count <= 0)
            return;
        int length = 0;
        for (int run : m_pattern)
            length += run;
        for (long long i = count % length; i > 0; --i)
            Next();
    }

private:
    std::span<const int> m_pattern;
    std::size_t m_index = 0;
    int m_run = 0;
};

Qt::BrushStyle BrushStyleFor(int fillStyle)
{
    switch (fillStyle) {
    case kHatchHorizontal: return Qt::HorPattern;
    case kHatchVertical: return Qt::VerPattern;
    case kHatchForwardDiagonal: return Qt::FDiagPattern;
    case kHatchBackwardDiagonal: return Qt::BDiagPattern;
    case kHatchCross: return Qt::CrossPattern;
    case kHatchDiagonalCross: return Qt::DiagCrossPattern;
    default: return Qt::SolidPattern;
    }
}

bool IsColour(Colour c) { return c >= 0; }

// A painter for exact pixels: no anti-aliasing, hatches over transparent gaps.
void PrepareGeometryPainter(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setPen(Qt::NoPen);
}

struct Box {
    int left, top, right, bottom;
    // In 64 bits: the corners may be anywhere.
    long long Width() const { return static_cast<long long>(right) - left; }
    long long Height() const { return static_cast<long long>(bottom) - top; }
};

Box Normalised(int x1, int y1, int x2, int y2)
{
    return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

// The outline of a box for a pen of `width`: the line through the middle of the pen's band.
// Odd widths: the pixel centres of the edge pixels; even widths: half a pixel further in.
QRectF PenCentreRect(const Box& box, int width)
{
    const qreal inset = (width % 2) ? 0.5 : 1.0;
    return QRectF(QPointF(box.left + inset, box.top + inset),
                  QPointF(qreal(box.right) + 1 - inset, qreal(box.bottom) + 1 - inset));
}

QPainterPath BoxPath(const QRectF& rect, int corner, long long shorterSide)
{
    QPainterPath path;
    if (corner == kEllipse) {
        path.addEllipse(rect);
    } else {
        const int percent = std::clamp(corner, 0, 100);
        const qreal ellipse = qreal(percent * shorterSide / 100); // whole pixels, as the corner ellipse's size
        if (ellipse >= 1)
            path.addRoundedRect(rect, ellipse / 2, ellipse / 2, Qt::AbsoluteSize);
        else
            path.addRect(rect);
    }
    return path;
}

} // namespace

Surface::Surface(int width, int height, Colour background)
    : m_image(width > 0 && height > 0 ? width : 0, width > 0 && height > 0 ? height : 0, QImage::Format_RGB32)
{
    KeepAt96Dpi(m_image);
    if (!m_image.isNull())
        m_image.fill(ToQRgb(IsColour(background) ? background : kWhite));
}

Surface::Surface(QImage image)
    : m_image(image.format() == QImage::Format_RGB32 ? std::move(image) : image.convertToFormat(QImage::Format_RGB32))
{
    KeepAt96Dpi(m_image);
}

void Surface::ClearTarget(Colour colour, int fillStyle)
{
    if (m_image.isNull())
        return;
    const Colour solid = IsColour(colour) ? colour : kWhite;
    const Qt::BrushStyle style = BrushStyleFor(fillStyle);
    if (style == Qt::SolidPattern) {
        m_image.fill(ToQRgb(solid));
        return;
    }
    QPainter painter(&m_image);
    PrepareGeometryPainter(painter);
    painter.fillRect(m_image.rect(), QBrush(ToQColor(solid), style));
}

void Surface::SetForeground(Colour colour) { m_foreground = IsColour(colour) ? colour : kBlack; }
void Surface::SetBackground(Colour colour) { m_background = colour; }
void Surface::SetPenWidth(int width) { m_penWidth = width < 1 ? 1 : width; }
void Surface::SetPenStyle(int style)
{
    m_penStyle = (style < 0 || style > 4) ? PenStyle::Solid : static_cast<PenStyle>(style);
}
void Surface::MoveTo(int x, int y) { m_position = QPoint(x, y); }

void Surface::LineTo(int x, int y, Colour colour)
{
    const QPoint from = m_position;
    m_position = QPoint(x, y);
    if (m_image.isNull())
        return;
    const Colour c = IsColour(colour) ? colour : m_foreground;
    if (m_penWidth > 1) {
        QPainter painter(&m_image);
        PrepareGeometryPainter(painter);
        const QPointF a(from.x() + 0.5, from.y() + 0.5);
        const QPointF b(x + 0.5, y + 0.5);
        QPainterPath path;
        if (from == m_position) {
            path.addEllipse(a, m_penWidth / 2.0, m_penWidth / 2.0);
        } else {
            QPainterPath line(a);
            line.lineTo(b);
            QPainterPathStroker stroker;
            stroker.setWidth(m_penWidth);
            stroker.setCapStyle(Qt::RoundCap);
            path = stroker.createStroke(line);
        }
        painter.fillPath(path, ToQColor(c));
        return;
    }
    // Step t = 0..n along the longer axis; the other coordinate is t * shorter / n rounded
    // half up, so both ends are included. Only the steps whose longer-axis coordinate lies
    // inside the raster are visited, so far-away ends cost nothing.
    const long long dx = static_cast<long long>(x) - from.x();
    const long long dy = static_cast<long long>(y) - from.y();
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    const long long n = std::max(std::llabs(dx), std::llabs(dy));
    const long long shorter = std::min(std::llabs(dx), std::llabs(dy));
    const long long majorStart = xMajor ? from.x() : from.y();
    const long long minorStart = xMajor ? from.y() : from.x();
    const int majorStep = (xMajor ? dx : dy) < 0 ? -1 : 1;
    const int minorStep = (xMajor ? dy : dx) < 0 ? -1 : 1;
    const long long majorSize = xMajor ? Width() : Height();
    long long first = 0;
    long long last = n;
    if (majorStep > 0) {
        first = std::max(first, -majorStart);
        last = std::min(last, majorSize - 1 - majorStart);
    } else {
        first = std::max(first, majorStart - (majorSize - 1));
        last = std::min(last, majorStart);
    }
    if (first > last)
        return;
    DashWalker dashes(DashPattern(m_penStyle));
    dashes.Skip(first);
    // minor offset k = floor((2 t shorter + n) / 2n), kept as k and the remainder r.
    __extension__ using Wide = __int128;
    const Wide twoN = Wide(2) * std::max(n, 1LL);
    const Wide start = Wide(2) * first * shorter + n;
    long long k = static_cast<long long>(start / twoN);
    Wide r = start % twoN;
    const QRgb rgb = ToQRgb(c);
    const long long minorSize = xMajor ? Height() : Width();
    for (long long t = first; t <= last; ++t) {
        const long long major = majorStart + majorStep * t;
        const long long minor = minorStart + minorStep * k;
        if (dashes.Next() && minor >= 0 && minor < minorSize) {
            const int px = static_cast<int>(xMajor ? major : minor);
            const int py = static_cast<int>(xMajor ? minor : major);
            reinterpret_cast<QRgb*>(m_image.scanLine(py))[px] = rgb;
        }
        r += Wide(2) * shorter;
        if (r >= twoN) {
            r -= twoN;
            ++k;
        }
    }
}

void Surface::FillAndOutline(const QPainterPath& interior, const QPainterPath& outline, bool closedBox, Colour border,
                             Colour fill, int fillStyle)
{
    const Colour borderColour = border == kDefaultColour ? m_foreground : border;
    const Colour fillColour = fill == kDefaultColour ? borderColour : fill;
    QPainter painter(&m_image);
    PrepareGeometryPainter(painter);
    Clip(painter);
    if (IsColour(fillColour))
        painter.fillPath(interior, QBrush(ToQColor(fillColour), BrushStyleFor(fillStyle)));
    if (!IsColour(borderColour))
        return;
    QPainterPathStroker stroker;
    stroker.setWidth(m_penWidth);
    stroker.setJoinStyle(closedBox ? Qt::MiterJoin : Qt::RoundJoin);
    stroker.setCapStyle(Qt::FlatCap);
    if (m_penWidth == 1 && m_penStyle != PenStyle::Solid) {
        // Square caps add half a pixel at both ends of every dash, so each run of n pixels
        // is a dash of n - 1 whose ends fall on pixel borders, and the first pixel is drawn.
        QList<qreal> pattern;
        bool on = true;
        for (int run : DashPattern(m_penStyle)) {
            pattern.append(on ? std::max<qreal>(run - 1, 1.0 / 64) : run + 1);
            on = !on;
        }
        stroker.setCapStyle(Qt::SquareCap);
        stroker.setDashPattern(pattern);
    }
    painter.fillPath(stroker.createStroke(outline), ToQColor(borderColour));
}

void Surface::SetClip(const QRegion& clip)
{
    m_clipped = true;
    m_clip = clip;
}

void Surface::ClearClip()
{
    m_clipped = false;
    m_clip = QRegion();
}

void Surface::Clip(QPainter& painter) const
{
    if (m_clipped)
        painter.setClipRegion(m_clip);
}

void Surface::DrawBox(int x1, int y1, int x2, int y2, int corner, Colour border, Colour fill, int fillStyle)
{
    if (m_image.isNull())
        return;
    const Box box = Normalised(x1, y1, x2, y2);
    const long long shorter = std::min(box.Width(), box.Height());
    if (corner < 0 && corner != kEllipse)
        corner = 0;
    const bool curved = (corner == kEllipse || std::min(corner, 100) * shorter / 100 >= 1) && shorter >= 2;
    if (!curved) {
        DrawPlainBox(box.left, box.top, box.right, box.bottom, border, fill, fillStyle);
        return;
    }
    const Colour borderColour = border == kDefaultColour ? m_foreground : border;
    const QRectF centre = PenCentreRect(box, m_penWidth);
    if (IsColour(borderColour)) {
        // The fill stays strictly inside the pen's centre line, so that it never shows
        // outside the outline nor in the gaps of a dashed one on some sides only.
        constexpr qreal inset = 1.0 / 16;
        const QPainterPath interior = BoxPath(centre.adjusted(inset, inset, -inset, -inset), corner, shorter);
        FillAndOutline(interior, BoxPath(centre, corner, shorter), true, border, fill, fillStyle);
    } else {
        // No outline: the fill covers every pixel of the box.
        const QRectF whole(box.left, box.top, qreal(box.Width()) + 1, qreal(box.Height()) + 1);
        FillAndOutline(BoxPath(whole, corner, shorter), QPainterPath(), true, border, fill, fillStyle);
    }
}

void Surface::DrawPlainBox(int left, int top, int right, int bottom, Colour border, Colour fill, int fillStyle)
{
    const Colour borderColour = border == kDefaultColour ? m_foreground : border;
    const Colour fillColour = fill == kDefaultColour ? borderColour : fill;
    const int w = m_penWidth;
    const int h = (w - 1) / 2;
    // Pixel rectangles, in 64 bits so that far-away boxes cannot overflow, then clipped.
    const auto clipped = [this](long long l, long long t, long long r, long long b) {
        l = std::max(l, 0LL);
        t = std::max(t, 0LL);
        r = std::min(r, static_cast<long long>(Width()) - 1);
        b = std::min(b, static_cast<long long>(Height()) - 1);
        if (l > r || t > b)
            return QRect();
        return QRect(QPoint(static_cast<int>(l), static_cast<int>(t)), QPoint(static_cast<int>(r), static_cast<int>(b)));
    };
    const bool outlined = IsColour(borderColour);
    const long long outerL = static_cast<long long>(left) - (outlined ? h : 0);
    const long long outerT = static_cast<long long>(top) - (outlined ? h : 0);
    const long long outerR = static_cast<long long>(right) + (outlined ? h : 0);
    const long long outerB = static_cast<long long>(bottom) + (outlined ? h : 0);
    const long long band = outlined ? w : 0;
    QPainter painter(&m_image);
    PrepareGeometryPainter(painter);
    Clip(painter);
    if (IsColour(fillColour)) {
        const QRect inner = clipped(outerL + band, outerT + band, outerR - band, outerB - band);
        if (!inner.isEmpty())
            painter.fillRect(inner, QBrush(ToQColor(fillColour), BrushStyleFor(fillStyle)));
    }
    if (!outlined)
        return;
    const QColor pen = ToQColor(borderColour);
    if (w == 1 && m_penStyle != PenStyle::Solid) {
        painter.end();
        // Clockwise round the perimeter from the top-left corner, each pixel once.
        const QRgb rgb = ToQRgb(borderColour);
        DashWalker dashes(DashPattern(m_penStyle));
        const QRect clipBounds = m_clipped ? m_clip.boundingRect() : m_image.rect();
        const auto plot = [this, rgb, &dashes, &clipBounds](int x, int y) {
            if (dashes.Next() && x >= 0 && y >= 0 && x < Width() && y < Height() && clipBounds.contains(x, y) &&
                (!m_clipped || m_clip.contains(QPoint(x, y))))
                reinterpret_cast<QRgb*>(m_image.scanLine(y))[x] = rgb;
        };
        for (int x = left; x <= right; ++x)
            plot(x, top);
        for (int y = top + 1; y <= bottom; ++y)
            plot(right, y);
        if (bottom > top)
            for (int x = right - 1; x >= left; --x)
                plot(x, bottom);
        if (right > left)
            for (int y = bottom - 1; y > top; --y)
                plot(left, y);
        return;
    }
    // The pen's band: outer box minus inner box, as four rectangles.
    const QRect bands[] = {
        clipped(outerL, outerT, outerR, std::min(outerT + band - 1, outerB)),
        clipped(outerL, std::max(outerB - band + 1, outerT + band), outerR, outerB),
        clipped(outerL, outerT + band, std::min(outerL + band - 1, outerR), outerB - band),
        clipped(std::max(outerR - band + 1, outerL + band), outerT + band, outerR, outerB - band),
    };
    for (const QRect& r : bands)
        if (!r.isEmpty())
            painter.fillRect(r, pen);
}

void Surface::DrawPolygon(std::span<const QPoint> points, Colour border, Colour fill, int fillStyle)
{
    if (m_image.isNull() || points.size() < 2)
        return;
    if (points.size() > kMaxPolygonPoints)
        points = points.first(kMaxPolygonPoints);
    QPolygonF polygon;
    polygon.reserve(static_cast<int>(points.size()) + 1);
    for (const QPoint& p : points)
        polygon.append(QPointF(p.x() + 0.5, p.y() + 0.5));
    polygon.append(polygon.front());
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    path.addPolygon(polygon);
    path.closeSubpath();
    FillAndOutline(path, path, false, border, fill, fillStyle);
}

void Surface::SelectFont(const Font& font)
{
    m_font = font;
    m_qfont = font.ToQFont();
}

namespace {

const QPaintDevice* MetricsDevice(const QImage& image)
{
    static const QImage fallback = [] {
        QImage device(1, 1, QImage::Format_RGB32);
        KeepAt96Dpi(device);
        return device;
    }();
    return image.isNull() ? static_cast<const QPaintDevice*>(&fallback) : &image;
}

} // namespace

QFontMetrics Surface::Metrics() const { return QFontMetrics(m_qfont, MetricsDevice(m_image)); }

void Surface::PrintText(const QString& text)
{
    const int extra = m_justification;
    m_justification = 0;
    const QFontMetrics metrics = Metrics();
    const int lineHeight = metrics.height();
    const QPoint start = m_position;
    const qreal angle = m_font.escapement / 10.0; // anticlockwise, degrees
    const qreal radians = qDegreesToRadians(angle);
    m_position = QPoint(start.x() + static_cast<int>(std::lround(lineHeight * std::sin(radians))),
                        start.y() + static_cast<int>(std::lround(lineHeight * std::cos(radians))));
    if (m_image.isNull() || text.isEmpty())
        return;

    const int blanks = static_cast<int>(text.count(QLatin1Char(' ')));
    const bool justify = extra != 0 && blanks > 0;
    const int width = metrics.horizontalAdvance(text) + (justify ? extra : 0);

    QPainter painter(&m_image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.translate(start);
    if (m_font.escapement % 3600 != 0)
        painter.rotate(-angle);
    if (IsColour(m_background) || m_background == kDefaultColour) {
        const Colour back = IsColour(m_background) ? m_background : kWhite;
        painter.fillRect(QRect(0, 0, width, lineHeight), ToQColor(back));
    }
    painter.setFont(m_qfont);
    painter.setPen(ToQColor(m_foreground));
    const int baseline = metrics.ascent();
    if (!justify) {
        painter.drawText(QPoint(0, baseline), text);
        return;
    }
    // Each piece after a blank moves right by the blanks' shares so far.
    const int share = extra / blanks;
    const int remainder = extra - share * blanks; // same sign as extra
    const int step = remainder < 0 ? -1 : 1;
    int shift = 0;
    int blankIndex = 0;
    qsizetype pieceStart = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != QLatin1Char(' '))
            continue;
        const qsizetype end = i < text.size() ? i + 1 : i; // the blank belongs to its piece
        if (end > pieceStart) {
            const int x = metrics.horizontalAdvance(text.left(pieceStart)) + shift;
            painter.drawText(QPoint(x, baseline), text.mid(pieceStart, end - pieceStart));
        }
        if (i < text.size()) {
            shift += share + (blankIndex < std::abs(remainder) ? step : 0);
            ++blankIndex;
        }
        pieceStart = end;
    }
}

QSize Surface::MeasureText(const QString& text) const
{
    const QFontMetrics metrics = Metrics();
    return QSize(metrics.horizontalAdvance(text), metrics.height());
}

int Surface::FitCount(const QString& text, int width) const
{
    if (width < 0 || text.isEmpty())
        return 0;
    const QFontMetrics metrics = Metrics();
    if (metrics.horizontalAdvance(text) <= width)
        return static_cast<int>(text.size());
    // Widths grow with the count: the largest count that fits, by bisection.
    qsizetype low = 0;               // fits
    qsizetype high = text.size();    // does not fit
    while (high - low > 1) {
        const qsizetype middle = (low + high) / 2;
        if (metrics.horizontalAdvance(text.left(middle)) <= width)
            low = middle;
        else
            high = middle;
    }
    if (low > 0 && text[low - 1].isHighSurrogate())
        --low;
    return static_cast<int>(low);
}

QSize Surface::CharCellSize() const
{
    const QFontMetrics metrics = Metrics();
    return QSize(metrics.averageCharWidth(), metrics.height());
}

void Surface::SetJustification(int extraPixels) { m_justification = extraPixels; }

Colour Surface::GetPixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= Width() || y >= Height())
        return kDefaultColour;
    return FromQRgb(reinterpret_cast<const QRgb*>(m_image.constScanLine(y))[x]);
}

void Surface::SetPixel(int x, int y, Colour colour)
{
    if (x < 0 || y < 0 || x >= Width() || y >= Height())
        return;
    reinterpret_cast<QRgb*>(m_image.scanLine(y))[x] = ToQRgb(IsColour(colour) ? colour : m_foreground);
}

void Surface::CopyBitmap(const Surface& source) { CopyBitmapAt(source.Image(), 0, 0); }

void Surface::CopyBitmapAt(const Surface& source, int x, int y) { CopyBitmapAt(source.Image(), x, y); }

void Surface::CopyBitmapAt(const QImage& source, int x, int y)
{
    if (m_image.isNull() || source.isNull())
        return;
    // Clip in 64 bits: offsets may be anything.
    const long long left = std::max<long long>(x, 0);
    const long long top = std::max<long long>(y, 0);
    const long long right = std::min<long long>(static_cast<long long>(x) + source.width(), Width());
    const long long bottom = std::min<long long>(static_cast<long long>(y) + source.height(), Height());
    if (left >= right || top >= bottom)
        return;
    const QImage converted = source.format() == QImage::Format_RGB32 || source.format() == QImage::Format_ARGB32
                                 ? QImage()
                                 : source.convertToFormat(QImage::Format_RGB32);
    const QImage& pixels = converted.isNull() ? source : converted;
    const bool opaque = pixels.format() == QImage::Format_RGB32;
    const int columns = static_cast<int>(right - left);
    const int sourceX = static_cast<int>(left - x);
    if (&pixels == &m_image || pixels.constBits() == m_image.constBits()) {
        // Copying a raster onto itself: work from a snapshot.
        CopyBitmapAt(pixels.copy(), x, y);
        return;
    }
    for (long long row = top; row < bottom; ++row) {
        const auto* from = reinterpret_cast<const QRgb*>(pixels.constScanLine(static_cast<int>(row - y))) + sourceX;
        auto* to = reinterpret_cast<QRgb*>(m_image.scanLine(static_cast<int>(row))) + left;
        if (opaque) {
            std::memcpy(to, from, static_cast<std::size_t>(columns) * sizeof(QRgb));
        } else {
            for (int i = 0; i < columns; ++i)
                to[i] = 0xFF000000u | from[i];
        }
    }
}

void Surface::StretchRegion(const Surface& source, int sx1, int sy1, int sx2, int sy2, int dx1, int dy1, int dx2,
                            int dy2)
{
    if (m_image.isNull())
        return;
    // Work from a snapshot when source and target share pixels.
    const QImage snapshot = (&source == this) ? m_image.copy() : QImage();
    const QImage& from = snapshot.isNull() ? source.Image() : snapshot;
    const long long sourceWidth = std::llabs(static_cast<long long>(sx2) - sx1) + 1;
    const long long sourceHeight = std::llabs(static_cast<long long>(sy2) - sy1) + 1;
    const long long targetWidth = std::llabs(static_cast<long long>(dx2) - dx1) + 1;
    const long long targetHeight = std::llabs(static_cast<long long>(dy2) - dy1) + 1;
    const int sourceStepX = sx2 >= sx1 ? 1 : -1;
    const int sourceStepY = sy2 >= sy1 ? 1 : -1;
    const int targetStepX = dx2 >= dx1 ? 1 : -1;
    const int targetStepY = dy2 >= dy1 ? 1 : -1;

    // Only the target pixels inside the raster are visited: index ranges along each axis.
    const auto visible = [](int start, int step, long long count, int size, long long& first, long long& last) {
        // pixel(i) = start + step * i, 0 <= i < count, kept within 0..size-1
        long long lo = 0;
        long long hi = count - 1;
        if (step > 0) {
            lo = std::max(lo, -static_cast<long long>(start));
            hi = std::min(hi, static_cast<long long>(size) - 1 - start);
        } else {
            lo = std::max(lo, static_cast<long long>(start) - (size - 1));
            hi = std::min(hi, static_cast<long long>(start));
        }
        first = lo;
        last = hi;
        return lo <= hi;
    };
    long long firstColumn = 0, lastColumn = 0, firstRow = 0, lastRow = 0;
    if (!visible(dx1, targetStepX, targetWidth, Width(), firstColumn, lastColumn) ||
        !visible(dy1, targetStepY, targetHeight, Height(), firstRow, lastRow))
        return;

    // Nearest source pixel of target index i: floor((i + 0.5) * sourceCount / targetCount),
    // in 128 bits since both counts may be near 2^32.
    __extension__ using Wide = __int128;
    const auto nearest = [](long long i, long long sourceCount, long long targetCount) {
        return static_cast<long long>((Wide(2) * i + 1) * sourceCount / (Wide(2) * targetCount));
    };
    // Source columns outside the source raster are marked -1 (white).
    std::vector<int> sourceColumns(static_cast<std::size_t>(lastColumn - firstColumn + 1));
    for (long long i = firstColumn; i <= lastColumn; ++i) {
        const long long column = sx1 + sourceStepX * nearest(i, sourceWidth, targetWidth);
        sourceColumns[static_cast<std::size_t>(i - firstColumn)] =
            column >= 0 && column < from.width() ? static_cast<int>(column) : -1;
    }
    const QRgb white = ToQRgb(kWhite);
    const int fromHeight = from.height();
    for (long long j = firstRow; j <= lastRow; ++j) {
        const long long sourceRow = sy1 + sourceStepY * nearest(j, sourceHeight, targetHeight);
        auto* to = reinterpret_cast<QRgb*>(m_image.scanLine(static_cast<int>(dy1 + targetStepY * j)));
        const bool rowInside = sourceRow >= 0 && sourceRow < fromHeight;
        const QRgb* line =
            rowInside ? reinterpret_cast<const QRgb*>(from.constScanLine(static_cast<int>(sourceRow))) : nullptr;
        for (long long i = firstColumn; i <= lastColumn; ++i) {
            const int column = sourceColumns[static_cast<std::size_t>(i - firstColumn)];
            const QRgb pixel = (line && column >= 0) ? (0xFF000000u | line[column]) : white;
            to[dx1 + targetStepX * i] = pixel;
        }
    }
}

namespace {

// A span of pixels [first, last] of one row.
struct Span {
    long long first, last;
};

// Where DrawBox may draw in each row for one box, by the line it draws along (the pen's
// centre line, or the box's edge without an outline): pixels whose centre lies within
// `margin` of that line may take anything ("edge"); those between the edges only what the
// inside's fill draws ("inside"); the others keep what they had.
class BoxRows {
public:
    BoxRows(const QRect& corners, int corner, bool outlined, int penWidth)
    {
        const Box box = Normalised(corners.left(), corners.top(), corners.right(), corners.bottom());
        const long long shorter = std::min(box.Width(), box.Height());
        if (corner < 0 && corner != kEllipse)
            corner = 0;
        const bool curved = (corner == kEllipse || std::min(corner, 100) * shorter / 100 >= 1) && shorter >= 2;
        const int width = std::max(penWidth, 1);
        const QRectF line = outlined ? PenCentreRect(box, width)
                                     : QRectF(box.left, box.top, qreal(box.Width()) + 1, qreal(box.Height()) + 1);
        m_left = line.left();
        m_right = line.right();
        m_top = line.top();
        m_bottom = line.bottom();
        // Half the pen (straight boxes are drawn by whole rectangles, curved ones have no
        // corners to mitre) and two pixels; curves are drawn as cubic pieces and then as
        // lines, a little off the true ellipse where it is large.
        m_margin = (outlined ? width / 2.0 + 2 : 2.0);
        if (curved) {
            if (corner == kEllipse) {
                m_shape = Shape::Ellipse;
                m_rx = line.width() / 2;
                m_ry = line.height() / 2;
            } else {
                m_shape = Shape::Rounded;
                const qreal radius = qreal(std::clamp(corner, 0, 100) * shorter / 100) / 2;
                m_rx = std::min(radius, line.width() / 2);
                m_ry = std::min(radius, line.height() / 2);
            }
            m_margin += 1.5 + 0.002 * std::max(m_rx, m_ry);
        }
    }

    // Row y's edge spans (none, one, or left and right) and its inside span (maybe empty).
    void Row(long long y, std::vector<Span>& edges, std::optional<Span>& inside) const
    {
        inside.reset();
        const double centre = double(y) + 0.5;
        const double low = centre - m_margin;
        const double high = centre + m_margin;
        if (high < m_top || low > m_bottom)
            return;
        if (low <= m_top || high >= m_bottom || m_ry <= 0) {
            edges.push_back(Pixels(m_left - m_margin, m_right + m_margin));
            return;
        }
        // Left of the line at t is monotonic on either side of the middle row.
        const double middle = (m_top + m_bottom) / 2;
        const double lowLeft = Left(low), highLeft = Left(high);
        const double mostLeft = std::max(lowLeft, highLeft);
        const double leastLeft = (low <= middle && middle <= high) ? Left(middle) : std::min(lowLeft, highLeft);
        // The right side mirrors the left one.
        const double leastRight = m_left + m_right - mostLeft;
        const double mostRight = m_left + m_right - leastLeft;
        if (mostLeft + m_margin >= leastRight - m_margin) {
            edges.push_back(Pixels(leastLeft - m_margin, mostRight + m_margin));
            return;
        }
        const Span left = Pixels(leastLeft - m_margin, mostLeft + m_margin);
        const Span right = Pixels(leastRight - m_margin, mostRight + m_margin);
        edges.push_back(left);
        edges.push_back(right);
        if (left.last + 1 <= right.first - 1)
            inside = Span{left.last + 1, right.first - 1};
    }

private:
    enum class Shape { Plain, Ellipse, Rounded };

    // The pixels whose centres may lie in [from, to].
    static Span Pixels(double from, double to)
    {
        return {static_cast<long long>(std::floor(from - 0.5)), static_cast<long long>(std::ceil(to - 0.5))};
    }

    // Where the line crosses height t on the left (t within its top and bottom).
    double Left(double t) const
    {
        t = std::clamp(t, m_top, m_bottom);
        const auto arc = [](double u) { return 1 - std::sqrt(std::max(0.0, 1 - u * u)); };
        switch (m_shape) {
        case Shape::Plain: break;
        case Shape::Ellipse: return m_left + m_rx * arc((t - (m_top + m_bottom) / 2) / m_ry);
        case Shape::Rounded:
            if (t < m_top + m_ry)
                return m_left + m_rx * arc((m_top + m_ry - t) / m_ry);
            if (t > m_bottom - m_ry)
                return m_left + m_rx * arc((t - (m_bottom - m_ry)) / m_ry);
            break;
        }
        return m_left;
    }

    Shape m_shape = Shape::Plain;
    double m_left = 0, m_right = 0, m_top = 0, m_bottom = 0;
    double m_rx = 0, m_ry = 1;
    double m_margin = 0;
};

// Sorts `spans` and joins those that overlap or lie less than `gap` pixels apart.
void JoinSpans(std::vector<Span>& spans, long long gap)
{
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.first < b.first; });
    std::size_t kept = 0;
    for (const Span& span : spans) {
        if (kept > 0 && span.first <= spans[kept - 1].last + gap) {
            spans[kept - 1].last = std::max(spans[kept - 1].last, span.last);
            continue;
        }
        spans[kept++] = span;
    }
    spans.resize(kept);
}

} // namespace

QRegion BoxChange(const QRect& a, const QRect& b, int corner, bool outlined, int penWidth, const QRect& within,
                  int bandRows)
{
    if (within.isEmpty())
        return {};
    bandRows = std::max(bandRows, 1);
    const BoxRows first(a, corner, outlined, penWidth);
    const BoxRows second(b, corner, outlined, penWidth);
    QList<QRect> rects;
    std::vector<Span> band, bandFirst, row, edges;
    std::optional<Span> insideFirst, insideSecond;
    long long bandTop = within.top();
    const auto close = [&](long long bandBottom) {
        // Small gaps joined: fewer, longer rectangles cost less to recompose and show.
        JoinSpans(band, 16);
        for (const Span& span : band)
            rects.append(QRect(QPoint(static_cast<int>(span.first), static_cast<int>(bandTop)),
                               QPoint(static_cast<int>(span.last), static_cast<int>(bandBottom))));
        band.clear();
    };
    for (long long y = within.top(); y <= within.bottom(); ++y) {
        row.clear();
        edges.clear();
        first.Row(y, edges, insideFirst);
        second.Row(y, edges, insideSecond);
        row.insert(row.end(), edges.begin(), edges.end());
        // What one inside covers and the other does not.
        if (insideFirst.has_value() != insideSecond.has_value()) {
            row.push_back(insideFirst ? *insideFirst : *insideSecond);
        } else if (insideFirst) {
            const Span& p = *insideFirst;
            const Span& q = *insideSecond;
            if (p.first != q.first)
                row.push_back({std::min(p.first, q.first), std::max(p.first, q.first) - 1});
            if (p.last != q.last)
                row.push_back({std::min(p.last, q.last) + 1, std::max(p.last, q.last)});
        }
        for (Span& span : row) {
            span.first = std::max<long long>(span.first, within.left());
            span.last = std::min<long long>(span.last, within.right());
        }
        std::erase_if(row, [](const Span& span) { return span.first > span.last; });
        JoinSpans(row, 16);
        // A band of rows goes on while its rows are alike (as many spans, each within a few
        // pixels of the band's first row's) and not too high: the rows along a top or bottom
        // edge, which change whole, are not joined to the sides, nor steep parts of a curve.
        const auto alike = [&] {
            if (row.size() != bandFirst.size() || y - bandTop >= bandRows)
                return false;
            for (std::size_t i = 0; i < row.size(); ++i) {
                const long long first = std::min(band[i].first, row[i].first);
                const long long last = std::max(band[i].last, row[i].last);
                if (last - first > bandFirst[i].last - bandFirst[i].first + 12)
                    return false;
            }
            return true;
        };
        if (y > bandTop && !alike()) {
            close(y - 1);
            bandTop = y;
        }
        if (y == bandTop) {
            bandFirst = row;
            band = row;
        } else {
            for (std::size_t i = 0; i < row.size(); ++i)
                band[i] = {std::min(band[i].first, row[i].first), std::max(band[i].last, row[i].last)};
        }
    }
    close(within.bottom());
    QRegion region;
    region.setRects(rects.constData(), static_cast<int>(rects.size()));
    return region;
}

} // namespace cartelio
