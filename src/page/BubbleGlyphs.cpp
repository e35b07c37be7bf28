/*
 * Builds the outlines of the speech bubbles from ellipses, boxes and polygons, and fills them on a
 * bitmap. The shapes are made once, in a cell of kDesign units, and kept by UnitGlyphs in the
 * order of kBubbleCodes. DrawBubbleGlyph walks the string, gets each character's outline from
 * BubbleGlyphPath, which looks up the code and scales the shape to the point size, and moves it to
 * its cell.
 */
#include "BubbleGlyphs.h"

#include "platform/Surface.h"

#include <QPainter>
#include <QPolygonF>
#include <QTransform>
#include <cmath>
#include <initializer_list>
#include <numbers>

namespace cartelio {

namespace {

// The glyphs are designed in a unit cell (0..1 both ways) and kept in a cell of kDesign
// units, large enough for the path operations to keep the curves smooth; they are scaled
// to the point size when drawn.
constexpr double kDesign = 1000.0;

QPainterPath Ellipse(double cx, double cy, double rx, double ry)
{
    QPainterPath path;
    path.addEllipse(QPointF(cx, cy) * kDesign, rx * kDesign, ry * kDesign);
    return path;
}

QPainterPath Circle(double cx, double cy, double r) { return Ellipse(cx, cy, r, r); }

QPainterPath Polygon(std::initializer_list<QPointF> points)
{
    QPolygonF polygon;
    for (const QPointF& point : points)
        polygon << point * kDesign;
    QPainterPath path;
    path.addPolygon(polygon);
    path.closeSubpath();
    return path;
}

QPainterPath RoundedBox(double x, double y, double w, double h, double r)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(x * kDesign, y * kDesign, w * kDesign, h * kDesign), r * kDesign, r * kDesign);
    return path;
}

// Merges overlapping parts into one outline, so that no inner edges remain where a tail enters its
// bubble. Parts that do not touch, such as the dots of a thought trail, stay separate.
QPainterPath Union(std::initializer_list<QPainterPath> parts)
{
    QPainterPath result;
    result.setFillRule(Qt::WindingFill);
    for (const QPainterPath& part : parts)
        result = result.united(part);
    return result.simplified();
}

// Flips left to right within the cell by x -> 1000 - x: the tail tip of RoundSpeech at 70 lands on
// 930.
QPainterPath Mirrored(const QPainterPath& path)
{
    return QTransform(-1, 0, 0, 1, kDesign, 0).map(path);
}

QPainterPath RoundSpeech()
{
    // The tail's two base corners lie inside the ellipse and its tip outside; moving a corner out
    // would leave a notch in the outline.
    return Union({Ellipse(0.5, 0.42, 0.44, 0.34), Polygon({{0.22, 0.62}, {0.42, 0.72}, {0.07, 0.95}})});
}

QPainterPath SquareSpeech()
{
    return Union({RoundedBox(0.05, 0.08, 0.90, 0.60, 0.08), Polygon({{0.18, 0.64}, {0.40, 0.64}, {0.09, 0.95}})});
}

QPainterPath ThoughtCloud()
{
    return Union({Ellipse(0.52, 0.44, 0.30, 0.20), Circle(0.27, 0.42, 0.17), Circle(0.44, 0.27, 0.19),
                  Circle(0.66, 0.28, 0.18), Circle(0.79, 0.45, 0.16), Circle(0.63, 0.59, 0.17),
                  Circle(0.40, 0.59, 0.17), Circle(0.22, 0.78, 0.065), Circle(0.13, 0.88, 0.045),
                  Circle(0.06, 0.955, 0.03)});
}

QPainterPath OvalThought()
{
    return Union({Ellipse(0.56, 0.40, 0.40, 0.30), Circle(0.26, 0.77, 0.07), Circle(0.15, 0.875, 0.047),
                  Circle(0.07, 0.955, 0.03)});
}

QPainterPath ShoutBurst()
{
    constexpr int kSpikes = 12;
    QPolygonF star;
    // 24 corners, 15 degrees apart, starting straight up: even ones are the spikes at 0.48, odd
    // ones the notches at 0.31. The first lies at (0.5, 0.5 - 0.92 * 0.48), about (0.5, 0.058);
    // the 0.92 flattens the star a little.
    for (int i = 0; i < 2 * kSpikes; ++i) {
        const double angle = i * std::numbers::pi / kSpikes - std::numbers::pi / 2;
        const double radius = (i % 2 == 0) ? 0.48 : 0.31;
        star << QPointF(0.5 + radius * std::cos(angle), 0.5 + 0.92 * radius * std::sin(angle)) * kDesign;
    }
    QPainterPath path;
    path.addPolygon(star);
    path.closeSubpath();
    return path;
}

QPainterPath Caption()
{
    return Union({RoundedBox(0.04, 0.16, 0.92, 0.48, 0.10), Polygon({{0.40, 0.60}, {0.60, 0.60}, {0.50, 0.93}})});
}

QPainterPath RoundSpeechUp()
{
    return Union({Ellipse(0.5, 0.60, 0.44, 0.32), Polygon({{0.34, 0.36}, {0.54, 0.32}, {0.28, 0.04}})});
}

const std::array<QPainterPath, kBubbleCodes.size()>& UnitGlyphs()
{
    // The order must match kBubbleCodes, as GlyphIndex's result is used here directly. Built on
    // the first call and shared by later ones.
    static const std::array<QPainterPath, kBubbleCodes.size()> glyphs{
        RoundSpeech(),  Mirrored(RoundSpeech()), ThoughtCloud(), SquareSpeech(), Mirrored(SquareSpeech()),
        ShoutBurst(),   Caption(),               OvalThought(),  Mirrored(OvalThought()), RoundSpeechUp(),
    };
    return glyphs;
}

int GlyphIndex(char code)
{
    for (std::size_t i = 0; i < kBubbleCodes.size(); ++i)
        if (kBubbleCodes[i] == code)
            return static_cast<int>(i);
    return -1;
}

} // namespace

QSizeF BubbleGlyphCell(int points)
{
    // 12 points make a cell of 16 pixels; 0 points count as 8 and make about 10.67.
    const double side = (points > 0 ? points : 8) * 96.0 / 72.0;
    return {side, side};
}

QPainterPath BubbleGlyphPath(char code, int points)
{
    const int index = GlyphIndex(code);
    if (index < 0)
        return {};
    const QSizeF cell = BubbleGlyphCell(points);
    // At 12 points the scale is 16 / 1000 = 0.016.
    return QTransform::fromScale(cell.width() / kDesign, cell.height() / kDesign)
        .map(UnitGlyphs()[static_cast<std::size_t>(index)]);
}

void DrawBubbleGlyph(Surface& bitmap, Colour colour, const std::string& glyph, int size, int x, int y)
{
    if (bitmap.IsNull() || glyph.empty())
        return;
    const QColor fill = ToQColor(colour == kDefaultColour ? kBlack : colour);
    const double advance = BubbleGlyphCell(size).width();
    QPainter painter(&bitmap.Image());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (std::size_t i = 0; i < glyph.size(); ++i) {
        // A character without a glyph gives an empty path and draws nothing, but the next one
        // still moves on, as the offset comes from i.
        const QPainterPath path = BubbleGlyphPath(glyph[i], size);
        if (!path.isEmpty())
            painter.fillPath(path.translated(x + advance * static_cast<double>(i), y), fill);
    }
}

} // namespace cartelio
