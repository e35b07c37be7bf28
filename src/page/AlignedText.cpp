/*
 * Wraps, aligns and prints a block of text. RenderAlignedText draws the optional frame and hands
 * the object's fields to DrawAlignedText, which selects the font, has the text wrapped, measures
 * the lines and prints them. Wrapping measures with the font selected on the surface, so the font
 * must be selected first. Finished wrappings are remembered per thread, which means that anything
 * new that affects the wrapping must also become part of the memo's key.
 */
#include "AlignedText.h"

#include "TextRenderers.h"
#include "platform/Surface.h"

#include <algorithm>
#include <tuple>

namespace cartelio {

namespace {

constexpr QChar kBlank = QLatin1Char(' ');

void TrimLeadingBlanks(QString& line)
{
    qsizetype n = 0;
    while (n < line.size() && line[n] == kBlank)
        ++n;
    line.remove(0, n);
}

} // namespace

std::pair<QString, QString> SplitAtWidth(const Surface& surface, const QString& text, int maximumWidth)
{
    const int n = static_cast<int>(text.size());
    // The first line asks for areaWidth - 5, which is negative for a very narrow area; that counts
    // as no room.
    const int fit = maximumWidth < 0 ? 0 : surface.FitCount(text, maximumWidth);
    if (fit >= n)
        return {text, QString()};
    if (fit <= 0)
        return {QString(), text};
    // The search starts at the first character that does not fit, so a word ending exactly at the
    // limit stays whole. In "uno dos tres" a fit of 7 gives "uno dos", while a fit of 5 goes back
    // to index 3 and gives "uno" and " dos tres".
    int j = fit;
    while (j > 0 && text[j] != kBlank)
        --j;
    return {text.left(j), text.mid(j)};
}

namespace {

bool SameFont(const Font& a, const Font& b)
{
    return a.face == b.face && a.points == b.points && a.styleBits == b.styleBits && a.charset == b.charset &&
           a.pitchAndFamily == b.pitchAndFamily && a.escapement == b.escapement;
}

// The last blocks wrapped: a drag redraws the same blocks at every step, and wrapping
// (measuring many heads of the text) is most of an aligned block's cost.
struct WrapMemo {
    struct Entry {
        QString text;
        Font font;
        int areaWidth = 0;
        WrappedLines lines;
    };
    static constexpr std::size_t kEntries = 32;
    std::array<Entry, kEntries> entries;
    // The slot written next. Once all the slots are filled, it holds the block that was kept
    // longest ago.
    std::size_t next = 0;
    std::size_t used = 0;

    // The result points into the memo and holds only until Keep overwrites that slot, so the
    // caller copies it at once.
    const WrappedLines* Find(const QString& text, const Font& font, int areaWidth) const
    {
        for (std::size_t i = 0; i < used; ++i) {
            const Entry& e = entries[i];
            if (e.areaWidth == areaWidth && SameFont(e.font, font) && e.text == text)
                return &e.lines;
        }
        return nullptr;
    }
    // Does not look for an equal entry; WrapAlignedText calls it only after Find has failed.
    void Keep(const QString& text, const Font& font, int areaWidth, const WrappedLines& lines)
    {
        entries[next] = {text, font, areaWidth, lines};
        next = (next + 1) % kEntries;
        // After the 32nd block next is back at 0 and used becomes 32. From then on the maximum
        // keeps it there while next goes round again.
        used = std::max(used, next == 0 ? kEntries : next);
    }
};

WrappedLines Wrap(const Surface& surface, const QString& text, int areaWidth);

} // namespace

WrappedLines WrapAlignedText(const Surface& surface, const QString& text, int areaWidth)
{
    // Measurements depend only on the font (every raster is 96 dpi): the same text, font
    // and width wrap the same way.
    thread_local WrapMemo memo;
    const Font& font = surface.CurrentFont();
    if (const WrappedLines* known = memo.Find(text, font, areaWidth))
        return *known;
    WrappedLines lines = Wrap(surface, text, areaWidth);
    memo.Keep(text, font, areaWidth, lines);
    return lines;
}

namespace {

WrappedLines Wrap(const Surface& surface, const QString& text, int areaWidth)
{
    WrappedLines lines;
    // lines[0] is line 1.
    std::tie(lines[0], lines[1]) = SplitAtWidth(surface, text, areaWidth - 5);
    for (int k = 1; k < kAlignedLines - 1; ++k) {
        // The lengths compared are characters, not pixels. A line that is skipped leaves the
        // following one empty, so all later rounds are skipped too and the wrapping is over.
        if (lines[k].size() <= lines[k - 1].size())
            continue;
        std::tie(lines[k], lines[k + 1]) = SplitAtWidth(surface, lines[k], areaWidth);
        TrimLeadingBlanks(lines[k]);
        TrimLeadingBlanks(lines[k + 1]);
    }
    return lines;
}

} // namespace

int JustificationExtra(int width, int widest, bool hasBlank)
{
    if (!hasBlank || width >= widest)
        return 0;
    // 0.8 * widest < width, in whole numbers.
    if (5LL * width <= 4LL * widest)
        return 0;
    return widest - width;
}

void DrawAlignedText(Surface& bitmap, const QString& text, int alignment, int x, int y, const Font& font,
                     Colour textColour, int areaWidth, Colour backColour)
{
    bitmap.SelectFont(font);
    bitmap.SetForeground(textColour);
    bitmap.SetBackground(backColour);
    bitmap.MoveTo(x, y);

    // All widths are measured before anything is printed, because justified lines need the widest
    // one first.
    const WrappedLines lines = WrapAlignedText(bitmap, text, areaWidth);
    std::array<int, kAlignedLines> widths{};
    int widest = 0;
    for (int k = 0; k < kAlignedLines; ++k) {
        widths[k] = lines[k].isEmpty() ? 0 : bitmap.MeasureText(lines[k]).width();
        widest = std::max(widest, widths[k]);
    }

    const int lineHeight = bitmap.CharCellSize().height();
    int top = y;
    // Empty lines move the position down as well, so a line's place depends only on its index.
    for (int k = 0; k < kAlignedLines; ++k, top += lineHeight) {
        const QString& line = lines[k];
        if (line.isEmpty())
            continue;
        int left = x;
        if (alignment == kAlignRight)
            left = x + areaWidth - widths[k] - 3;
        else if (alignment == kAlignCentre)
            left = CentredStart(x, areaWidth, widths[k]);
        bitmap.MoveTo(left, top);
        if (alignment == kAlignJustified) {
            const int extra = JustificationExtra(widths[k], widest, line.contains(kBlank));
            if (extra > 0)
                bitmap.SetJustification(extra);
        }
        bitmap.PrintText(line);
        // The extra is cleared after each line, so it reaches neither the next line nor later
        // printing on this surface.
        bitmap.SetJustification(0);
    }
    // All 100 line heights have been added by now, so the position ends below the last possible
    // line, not below the last printed one.
    bitmap.MoveTo(x, top);
}

void DrawAlignedTextFrame(Surface& bitmap, int x, int y, int areaWidth, int areaHeight, Colour border, Colour fill)
{
    bitmap.SetPenWidth(2);
    // An area of 100 x 40 at (50, 60) gets a box from (40, 50) to (160, 110).
    bitmap.DrawBox(x - 10, y - 10, x + areaWidth + 10, y + areaHeight + 10, 0, border, fill, kFillSolid);
}

void RenderAlignedText(Surface& page, const PageObject& object)
{
    if (page.IsNull())
        return;   // nothing to draw on, and nothing else to do
    page.SetPenWidth(2);
    // The frame comes before the text because its solid fill would cover the text.
    if (object.frameOn != 0)
        DrawAlignedTextFrame(page, object.x, object.y, object.width, object.height, object.frameColour,
                             object.frameFill);
    // Drawing the frame leaves the pen at 2, so the width is set again here.
    page.SetPenWidth(1);
    DrawAlignedText(page, object.text, object.alignment, object.x, object.y, ObjectTextFont(object),
                    object.textColour, object.width, object.backColour);
}

} // namespace cartelio
