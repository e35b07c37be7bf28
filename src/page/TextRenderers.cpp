/*
 * Draws text objects on a surface, either as one line or as a block of pieces separated by CR LF.
 * The object renderers build a fresh font from the object's fields and hand it, with position and
 * colours, to the drawing functions. Those set up the surface before they print, so font and
 * colours stay changed on it afterwards.
 */
#include "TextRenderers.h"

#include "platform/Surface.h"

#include <QStringList>
#include <algorithm>

namespace cartelio {

void DrawTextLine(Surface& bitmap, int x, int y, Colour textColour, Colour backColour, const QString& text,
                  const Font& font)
{
    bitmap.SelectFont(font);
    bitmap.MoveTo(x, y);
    bitmap.SetForeground(textColour);
    bitmap.SetBackground(backColour);
    bitmap.PrintText(text);
}

int CentredStart(int x, int whole, int part)
{
    // Twice the exact start, then halved with halves going to the even neighbour.
    const int twice = 2 * x + whole - part;
    // Rounds down for either sign, as plain division goes towards zero: -3 gives -((1 + 3) / 2) =
    // -2. The test below then lifts odd results only: 249 stays at 124, while 251 goes from 125 to
    // 126.
    const int below = twice >= 0 ? twice / 2 : -((1 - twice) / 2);
    if (twice % 2 != 0 && below % 2 != 0)
        return below + 1;
    return below;
}

void DrawLinedText(Surface& bitmap, const QString& text, int x, int y, const Font& font, Colour textColour,
                   Colour backColour, int pointSize, int alignment)
{
    bitmap.SelectFont(font);
    bitmap.SetForeground(textColour);
    bitmap.SetBackground(backColour);

    const QStringList pieces = text.split(QStringLiteral("\r\n"));
    std::vector<int> widths;
    widths.reserve(static_cast<std::size_t>(pieces.size()));
    int widest = 0;
    // Widths get a pass of their own because centring needs the widest piece before the first is
    // printed.
    for (const QString& piece : pieces) {
        widths.push_back(piece.isEmpty() ? 0 : bitmap.MeasureText(piece).width());
        widest = std::max(widest, widths.back());
    }

    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const QString& piece = pieces[i];
        if (piece.isEmpty())
            continue;
        // Empty pieces count too, so a blank line keeps its height: with y = 100 and size 20, the
        // third piece has its top at 160.
        const int top = y + static_cast<int>(i + 1) * pointSize;
        const int width = widths[static_cast<std::size_t>(i)];
        int left = x;
        if (alignment == kAlignRight)
            left = x - width;
        else if (alignment == kAlignCentre)
            left = CentredStart(x, widest, width);
        bitmap.MoveTo(left, top);
        bitmap.PrintText(piece);
    }
}

Font AngledTextFont(const PageObject& object)
{
    if (object.rotation == 0)
        return ObjectTextFont(object);
    return NewFont(object.faceName, object.pointSize, object.styleBits, 1, 0, object.rotation);
}

Font ObjectTextFont(const PageObject& object)
{
    return NewFont(object.faceName, object.pointSize, object.styleBits, 0, 0, 0);
}

void RenderAngledText(Surface& page, const PageObject& object)
{
    page.SetPenWidth(1);
    DrawTextLine(page, object.x, object.y, object.textColour, object.backColour, object.text, AngledTextFont(object));
}

void RenderLinedText(Surface& page, const PageObject& object)
{
    DrawLinedText(page, object.text, object.x, object.y, ObjectTextFont(object), object.textColour, object.backColour,
                  object.pointSize, object.alignment);
}

} // namespace cartelio
