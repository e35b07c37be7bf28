#pragma once

#include "PageObject.h"
#include "platform/Font.h"

#include <QString>

namespace cartelio {

class Surface;

// Prints `text` as one line with the top-left corner of its first character cell at
// (x, y), in textColour on backColour (-2: no background box). Line breaks are not
// honoured: they are printed with the rest. A font with an escapement turns the line
// anticlockwise around (x, y). `font` stays selected on `bitmap`.
void DrawTextLine(Surface& bitmap, int x, int y, Colour textColour, Colour backColour, const QString& text,
                  const Font& font);

// Prints the pieces of `text` split at every CR LF pair. Piece i (from 1) has its top at
// y + i * pointSize: the point size is the line pitch in pixels. Alignment 131 starts
// each piece at x, 132 ends each at x (the block lies left of x), 133 centres each
// within the widest piece, whose left edge is x (halves rounded to the even neighbour).
// Any other code acts as 131. `font` stays selected on `bitmap`.
void DrawLinedText(Surface& bitmap, const QString& text, int x, int y, const Font& font, Colour textColour,
                   Colour backColour, int pointSize, int alignment);

// The font an angled text object is drawn with: no escapement when its rotation is 0,
// otherwise character set 1 and the rotation (tenths of a degree) as escapement.
Font AngledTextFont(const PageObject& object);
// The font of a lined or aligned text object: its face, size and style bits, flat.
Font ObjectTextFont(const PageObject& object);

// The composition of kinds 4 and 9: the object redrawn from its own fields with a fresh
// font. Their red frame is the composition's.
void RenderAngledText(Surface& page, const PageObject& object);
void RenderLinedText(Surface& page, const PageObject& object);

// x + (whole - part) / 2 computed exactly, the whole result rounded to the nearest
// integer with halves to the even neighbour (101 + 47 / 2 = 124.5 gives 124).
int CentredStart(int x, int whole, int part);

} // namespace cartelio
