#pragma once

#include "Colour.h"
#include "Font.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPoint>
#include <QRegion>
#include <QSize>
#include <QString>
#include <span>

class QPainter;
class QPainterPath;

namespace cartelio {

enum class PenStyle { Solid = 0, Dash = 1, Dot = 2, DashDot = 3, DashDotDot = 4 };

// Fill styles of DrawBox and DrawPolygon: 0 solid, 1..6 hatches.
enum FillStyle : int {
    kFillSolid = 0,
    kHatchHorizontal = 1,
    kHatchVertical = 2,
    kHatchForwardDiagonal = 3,   // top left to bottom right
    kHatchBackwardDiagonal = 4,  // bottom left to top right
    kHatchCross = 5,
    kHatchDiagonalCross = 6,
};

// Corner value of DrawBox meaning "omitted": the whole box rounded, i.e. the inscribed ellipse.
inline constexpr int kEllipse = -1;

// A raster drawing target: a QImage in Format_RGB32 plus the drawing state of the
// platform's drawing surface (pen, colours, font, current point, justification).
// Coordinates are pixels, origin top left. Rectangles include their right and bottom
// edges. Colours are 0x00BBGGRR; -1 is the foreground (default) colour, -2 none.
// Everything drawn is clipped to the raster. A null surface (0 x 0) ignores drawing.
//
// Geometry is drawn without anti-aliasing, so the same call always sets the same pixels;
// text is anti-aliased. The raster is kept at 96 dpi.
//
// Pens: a pen of width w covers w pixels across every edge, centred on the edge's pixel
// line; for an even width the extra pixel lies on the inner side (the left/top edge of a
// box grows right/down, its right/bottom edge grows left/up). A box (x1, y1)-(x2, y2)
// drawn with width w thus covers x1 - (w-1)/2 .. x2 + (w-1)/2 (integer division).
// Dash styles apply to 1-pixel pens only; a wider pen always draws a solid line. The
// patterns, in pixels along the line: dash 4 on 2 off, dot 1 on 2 off, dash-dot 4-2-1-2,
// dash-dot-dot 4-2-1-2-1-2; each LineTo and each outline starts the pattern anew.
// Wide lines have round ends, wide polygon outlines round joins, box outlines square corners.
//
// Fills: hatch lines (8-pixel spacing, aligned to the raster's origin) are drawn in the
// fill colour and the pixels between them keep what they had.
class Surface {
public:
    Surface() = default;
    // A new raster cleared to `background` (-1, -2: white); null unless both sizes are positive.
    Surface(int width, int height, Colour background = kWhite);
    // Wraps `image` converted to Format_RGB32 and marked 96 dpi. A picture handed over by
    // std::move and held nowhere else is kept as it is, not copied.
    explicit Surface(QImage image);

    int Width() const { return m_image.width(); }
    int Height() const { return m_image.height(); }
    QSize Size() const { return m_image.size(); }
    bool IsNull() const { return m_image.isNull(); }

    // The pixels, 32-bit 0xFFRRGGBB, rows top to bottom.
    QImage& Image() { return m_image; }
    const QImage& Image() const { return m_image; }

    // Fills the whole raster with `colour` in `fillStyle` (hatch lines over the old pixels for 1..6;
    // 7 or more: solid). Colour -1 and -2 clear to white.
    void ClearTarget(Colour colour, int fillStyle = kFillSolid);

    void SetForeground(Colour colour);   // -1: the system text colour (black)
    void SetBackground(Colour colour);   // -2: text without background; -1: white
    Colour Foreground() const { return m_foreground; }
    Colour Background() const { return m_background; }

    void SetPenWidth(int width);         // below 1 acts as 1
    void SetPenStyle(int style);         // 0..4 as PenStyle; 5 or more: solid
    int PenWidth() const { return m_penWidth; }
    int PenStyleCode() const { return static_cast<int>(m_penStyle); }

    void MoveTo(int x, int y);
    QPoint CurrentPosition() const { return m_position; }
    // Line from the current point to (x, y), end pixel included; becomes the current point.
    void LineTo(int x, int y, Colour colour = kDefaultColour);

    // Box from (x1, y1) to (x2, y2) inclusive, corners taken in either order.
    // corner 0..100 (over 100: 100) rounds the corners with an ellipse of
    // corner * min(width, height) / 100; kEllipse draws the inscribed ellipse.
    // border -1: foreground, -2: no outline (the fill then covers the whole box);
    // fill -1: the border colour, -2: none; fillStyle 7 or more: solid.
    // The interior is filled first, then the outline is drawn over it. Other corner values
    // below 0 act as 0.
    void DrawBox(int x1, int y1, int x2, int y2, int corner, Colour border, Colour fill, int fillStyle);
    // 2..1024 points (closed automatically), winding fill rule, otherwise as DrawBox.
    // Fewer than 2 points draw nothing; points after the 1024th are ignored.
    void DrawPolygon(std::span<const QPoint> points, Colour border, Colour fill, int fillStyle);
    // Limits DrawBox and DrawPolygon to `clip` (page pixels) until ClearClip: they leave every
    // pixel outside it as it was and set the same pixels inside it as without a clip. Other
    // drawing ignores the clip.
    void SetClip(const QRegion& clip);
    void ClearClip();

    // Makes `font` current (its Qt font is resolved once, here).
    void SelectFont(const Font& font);
    const Font& CurrentFont() const { return m_font; }

    // Draws `text` with the top-left corner of its first character cell at the current
    // position, foreground on background (no background for -2), turned by the font's
    // escapement around that point; then the position goes to the line start, one line lower.
    // The justification set by SetJustification is shared among the blanks and then reset.
    // The background box is the text's cell: MeasureText's width (plus the justification)
    // by the line height. For turned text the next line starts one line height along the
    // turned line's normal (rounded to whole pixels).
    void PrintText(const QString& text);
    // Width (sum of the advances) and height (line height) of `text` in the current font,
    // along the line whatever the escapement; the justification is not included.
    QSize MeasureText(const QString& text) const;
    // How many leading characters (UTF-16 units) of `text` fit in `width` pixels: the largest
    // count whose width (as MeasureText) is not more than `width`; 0 when width < 0.
    // A surrogate pair is never split.
    int FitCount(const QString& text, int width) const;
    // Average character width and line height (ascent + descent) of the current font.
    QSize CharCellSize() const;
    // Extra pixels (may be negative) shared among the blanks (U+0020) of the next PrintText
    // only, as evenly as possible, the first blanks taking the remainder; a text without
    // blanks ignores it. Reset by that PrintText.
    void SetJustification(int extraPixels);
    int Justification() const { return m_justification; }

    // Outside the raster GetPixel returns -1 and SetPixel does nothing; SetPixel colour -1 is
    // the foreground.
    Colour GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Colour colour);

    // Copies `source` with its top-left corner at (0, 0) / (x, y), clipped to this raster, by
    // whole rows; an alpha channel is ignored (pixels land opaque). `source` may be this raster.
    void CopyBitmap(const Surface& source);
    void CopyBitmapAt(const Surface& source, int x, int y);
    // The same for a picture of any format (converted to Format_RGB32 only when it differs).
    void CopyBitmapAt(const QImage& source, int x, int y);
    // Stretches the source rectangle with inclusive corners (sx1, sy1)-(sx2, sy2) onto the
    // target rectangle with inclusive corners (dx1, dy1)-(dx2, dy2); each target pixel takes
    // the nearest source pixel. Source pixels outside the source raster read as white; the
    // target is clipped. Corners map in the order given: (sx1, sy1) goes to (dx1, dy1), so a
    // reversed pair of corners mirrors. `source` may be this surface.
    void StretchRegion(const Surface& source, int sx1, int sy1, int sx2, int sy2, int dx1, int dy1, int dx2,
                       int dy2);

private:
    // Fills `interior` (fill -1: the border colour) and strokes `outline` with the pen.
    void FillAndOutline(const QPainterPath& interior, const QPainterPath& outline, bool closedBox, Colour border,
                        Colour fill, int fillStyle);
    // A box without rounding, by whole pixel rectangles (normalised corners).
    void DrawPlainBox(int left, int top, int right, int bottom, Colour border, Colour fill, int fillStyle);
    // Metrics of the current font on this raster (the ones PrintText draws with).
    QFontMetrics Metrics() const;
    // Applies the clip of SetClip, if any, to a painter of the raster.
    void Clip(QPainter& painter) const;

    QImage m_image;
    Colour m_foreground = kBlack;
    Colour m_background = kWhite;
    int m_penWidth = 1;
    PenStyle m_penStyle = PenStyle::Solid;
    QPoint m_position;
    Font m_font;
    QFont m_qfont = m_font.ToQFont();
    int m_justification = 0;
    bool m_clipped = false;
    QRegion m_clip;
};

// The pixels where DrawBox may draw differently for a box with corners `a` and one with
// corners `b` (each inclusive, in either order), drawn over the same pixels with the same
// corner value, pen, border, fill and fill style (`outlined`: the border is a colour or -1;
// `penWidth` as SetPenWidth takes it): the neighbourhood of each box's outline and what one
// box's inside covers and the other's does not. The inside both cover is the same, hatches
// being aligned to the raster. Limited to `within`, in rectangles of bands of at most
// `bandRows` rows.
QRegion BoxChange(const QRect& a, const QRect& b, int corner, bool outlined, int penWidth, const QRect& within,
                  int bandRows = 32);

} // namespace cartelio
