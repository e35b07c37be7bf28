#pragma once

#include "PageObject.h"
#include "platform/Font.h"

#include <QString>
#include <array>
#include <utility>

namespace cartelio {

class Surface;

inline constexpr int kAlignedLines = 100;   // wrapped lines of a block; nothing goes beyond the last

using WrappedLines = std::array<QString, kAlignedLines>;

// Breaks `text` at a blank so that the head fits in `maximumWidth` pixels, measured in the
// font selected on `surface`. Whole text when it fits; empty head when nothing fits or no
// blank is found before the first character that does not fit. The blank at the break
// begins the rest. Neither piece is trimmed.
std::pair<QString, QString> SplitAtWidth(const Surface& surface, const QString& text, int maximumWidth);

// The wrapping rounds of an aligned block of area width `areaWidth`: the first line is
// broken 5 pixels narrower; each next line is broken again (and the two pieces stripped of
// leading blanks) only when it has more characters than the line before it. Whatever does
// not fit ends up in the last line.
WrappedLines WrapAlignedText(const Surface& surface, const QString& text, int areaWidth);

// The extra pixels a justified line of width `width` gets when the widest line is `widest`:
// widest - width for a line with blanks strictly between 80 % of the widest and the widest,
// otherwise 0.
int JustificationExtra(int width, int widest, bool hasBlank);

// Draws the block with the top-left corner of its first line at (x, y): the text wrapped to
// `areaWidth`, lines one font line height apart, aligned 131 left, 132 right (ending 3
// pixels inside the area), 133 centred in the area, 134 justified to the widest line.
// Text taller than the area is printed below it all the same. `font` stays selected.
void DrawAlignedText(Surface& bitmap, const QString& text, int alignment, int x, int y, const Font& font,
                     Colour textColour, int areaWidth, Colour backColour);

// The frame of an aligned block 10 pixels outside its area, with a 2-pixel border.
// Leaves the line width at 2.
void DrawAlignedTextFrame(Surface& bitmap, int x, int y, int areaWidth, int areaHeight, Colour border, Colour fill);

// The composition of kind 3: its frame when frameOn, then the block from its own fields
// with a fresh font, wrapped to its width, on its own background. No red frame.
void RenderAlignedText(Surface& page, const PageObject& object);

} // namespace cartelio
