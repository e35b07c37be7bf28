/*
 * Works out from a record's fields, without drawing, the page rectangle its drawing may touch, and
 * for shapes also where two records may draw differently. Text is measured line by line at the
 * origin with the metrics of PageFontMetrics, widened in TextBlockExtent, then moved to its place.
 * Pictures go by their turned size, bubbles by their glyph outlines. The placing repeats that of
 * the drawing functions, so a change there must be made here too.
 */
#include "KindExtents.h"

#include "AlignedText.h"
#include "BubbleGlyphs.h"
#include "PictureRules.h"
#include "ShapeSettings.h"
#include "TextRenderers.h"
#include "platform/Surface.h"

#include <QImage>
#include <QStringList>
#include <QTransform>
#include <algorithm>

namespace cartelio {
namespace {

constexpr int kSmoothing = 2;   // pixels that smoothed edges may reach beyond the geometry

// A line height of 20 gives 2 + 20 / 8 = 4 pixels.
int TextMargin(int lineHeight) { return kSmoothing + std::max(0, lineHeight) / 8; }

// `rect` turned as PrintText turns a line with `escapement` around (0, 0).
QRect Turned(const QRect& rect, int escapement)
{
    // Whole turns leave the block as measured, without the second margin added below.
    if (escapement % 3600 == 0)
        return rect;
    QTransform turn;
    // Escapement counts tenths of a degree counterclockwise, while QTransform turns clockwise with
    // y pointing down: 900 becomes -90, a line running up the page.
    turn.rotate(-escapement / 10.0);
    return turn.mapRect(QRectF(rect)).toAlignedRect().adjusted(-kSmoothing, -kSmoothing, kSmoothing, kSmoothing);
}

} // namespace

QFontMetrics PageFontMetrics(const Font& font)
{
    // Built once and shared: 3780 dots per metre is 96 dpi, so the metrics do not follow the
    // screen's resolution.
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        image.setDotsPerMeterX(3780);
        image.setDotsPerMeterY(3780);
        return image;
    }();
    return QFontMetrics(font.ToQFont(), &device);
}

QRect TextBlockExtent(const QFontMetrics& metrics, const QString& text, int width)
{
    const int lineHeight = metrics.height();
    const int margin = TextMargin(lineHeight);
    QRect extent(0, 0, std::max(width, 1), std::max(lineHeight, 1));
    // boundingRect is relative to the baseline; moving it down by the ascent puts it in the cell's
    // coordinates. The union keeps ink that overhangs the cell.
    if (!text.isEmpty())
        extent |= metrics.boundingRect(text).translated(0, metrics.ascent());
    return extent.adjusted(-margin, -margin, margin, margin);
}

QRect PictureExtent(const PageObject& object)
{
    // A rotation left in a record of the other picture kinds is ignored.
    const bool turned = object.kind == ObjectKind::RotatedImage || object.kind == ObjectKind::RotatedTransparentImage;
    const QSize size = TurnedSize(PictureSize(object), turned ? object.rotation : 0);
    return QRect(QPoint(object.x, object.y), size);
}

QRect AngledTextExtent(const PageObject& object)
{
    const Font font = AngledTextFont(object);
    const QFontMetrics metrics = PageFontMetrics(font);
    const QRect block = TextBlockExtent(metrics, object.text, metrics.horizontalAdvance(object.text));
    // Turned before it is moved: the other order would swing the block around the page's origin.
    return Turned(block, font.escapement).translated(object.x, object.y);
}

QRect LinedTextExtent(const PageObject& object)
{
    const QFontMetrics metrics = PageFontMetrics(ObjectTextFont(object));
    const QStringList pieces = object.text.split(QStringLiteral("\r\n"));
    std::vector<int> widths;
    widths.reserve(static_cast<std::size_t>(pieces.size()));
    // The widest piece must be known before any piece can be centred, hence two passes.
    int widest = 0;
    for (const QString& piece : pieces) {
        widths.push_back(piece.isEmpty() ? 0 : metrics.horizontalAdvance(piece));
        widest = std::max(widest, widths.back());
    }
    QRect extent;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (pieces[i].isEmpty())
            continue;
        const int width = widths[static_cast<std::size_t>(i)];
        int left = object.x;
        if (object.alignment == kAlignRight)
            left = object.x - width;
        else if (object.alignment == kAlignCentre)
            left = CentredStart(object.x, widest, width);
        // Rows are pointSize apart and start one row below y: with y 100 and pointSize 12, tops
        // are 112, 124 and so on. Empty pieces add no extent but still take their row.
        const int top = object.y + static_cast<int>(i + 1) * object.pointSize;
        extent |= TextBlockExtent(metrics, pieces[i], width).translated(left, top);
    }
    return extent;
}

QRect AlignedTextExtent(const PageObject& object)
{
    QRect extent;
    // The frame counts even when the text is empty.
    if (object.frameOn != 0)
        extent = QRect(QPoint(object.x - 11, object.y - 11),
                       QPoint(object.x + object.width + 11, object.y + object.height + 11));
    Surface measure;   // null: measures without drawing
    const Font font = ObjectTextFont(object);
    measure.SelectFont(font);
    const QFontMetrics metrics = PageFontMetrics(font);
    const WrappedLines lines = WrapAlignedText(measure, object.text, object.width);
    int widest = 0;
    std::array<int, kAlignedLines> widths{};
    for (int k = 0; k < kAlignedLines; ++k) {
        widths[k] = lines[k].isEmpty() ? 0 : metrics.horizontalAdvance(lines[k]);
        widest = std::max(widest, widths[k]);
    }
    const int lineHeight = metrics.height();
    for (int k = 0; k < kAlignedLines; ++k) {
        if (lines[k].isEmpty())
            continue;
        int left = object.x;
        if (object.alignment == kAlignRight)
            left = object.x + object.width - widths[k] - 3;
        else if (object.alignment == kAlignCentre)
            left = CentredStart(object.x, object.width, widths[k]);
        // A justified line reaches the widest line's end.
        const int width = object.alignment == kAlignJustified ? widest : widths[k];
        extent |= TextBlockExtent(metrics, lines[k], width).translated(left, object.y + k * lineHeight);
    }
    return extent;
}

QRect ShapeExtent(const PageObject& object)
{
    const ShapeSettings shape = ShapeSettingsOf(object);
    const int pen = std::max<int>(shape.penWidth, 1);
    // Half the pen lies outside the box: a pen of 5 gives 5 / 2 + 2 = 4.
    const int margin = pen / 2 + kSmoothing;
    // Normalized because a shape's width or height may be negative.
    const QRect box = QRect(QPoint(object.x, object.y), QPoint(object.x + shape.shapeWidth, object.y + shape.shapeHeight))
                          .normalized();
    return box.adjusted(-margin, -margin, margin, margin);
}

std::optional<QRegion> ShapeChange(const PageObject& before, const PageObject& after, const QRect& within)
{
    ShapeSettings first = ShapeSettingsOf(before);
    ShapeSettings second = ShapeSettingsOf(after);
    const QRect a(QPoint(before.x, before.y), QPoint(before.x + first.shapeWidth, before.y + first.shapeHeight));
    const QRect b(QPoint(after.x, after.y), QPoint(after.x + second.shapeWidth, after.y + second.shapeHeight));
    // With the sizes levelled, the comparison below sees only the other settings; a and b already
    // hold the real boxes.
    first.shapeWidth = second.shapeWidth = first.shapeHeight = second.shapeHeight = 0;
    if (!(first == second))
        return std::nullopt;
    // The corner value and outline as DrawShape gives them to DrawBox.
    int corner = kEllipse;
    // Any other shape type keeps kEllipse; a rounding of 130 counts as 100.
    if (first.shapeType == kShapeRectangle)
        corner = first.rounded == 1 ? std::clamp<int>(first.cornerRounding, 0, 100) : 0;
    // A negative colour other than kDefaultColour means no outline.
    const bool outlined = first.borderColour >= 0 || first.borderColour == kDefaultColour;
    return BoxChange(a, b, corner, outlined, first.penWidth, within);
}

QRect BubbleExtent(const PageObject& object)
{
    QRectF extent;
    for (const int size : {static_cast<int>(object.glyphSize), object.glyphSize + 5}) {
        // Each size has its own advance, so the shadow's glyphs drift further right along the
        // text.
        const double advance = BubbleGlyphCell(size).width();
        for (std::size_t i = 0; i < object.glyph.size(); ++i)
            extent |= BubbleGlyphPath(object.glyph[i], size)
                          .boundingRect()
                          .translated(object.x + advance * static_cast<double>(i), object.y);
    }
    // Without outlines the result stays empty; the margin alone would make a small rectangle of
    // it.
    if (extent.isEmpty())
        return {};
    return extent.toAlignedRect().adjusted(-kSmoothing, -kSmoothing, kSmoothing, kSmoothing);
}

} // namespace cartelio
