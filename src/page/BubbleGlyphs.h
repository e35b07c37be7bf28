#pragma once

#include "platform/Colour.h"

#include <QPainterPath>
#include <QSizeF>
#include <array>
#include <string>

namespace cartelio {

class Surface;

// The program's own speech-bubble glyphs, one per bubble code:
//   "(" round speech, tail down left      ")" round speech, tail down right
//   "*" thought cloud                      "[" square speech, tail down left
//   "]" square speech, tail down right     "^" shout burst
//   "_" caption, tail down the middle      "{" oval thought, trail down left
//   "}" oval thought, trail down right     "Y" round speech, tail up
inline constexpr std::array<char, 10> kBubbleCodes{'(', ')', '*', '[', ']', '^', '_', '{', '}', 'Y'};

// The character cell of a glyph at `points` (0 or less: 8) on the 96 dpi page: a square
// of points * 96 / 72 pixels, like a font of that size.
QSizeF BubbleGlyphCell(int points);

// The filled outline of the glyph of `code` in its cell, the cell's top-left corner at
// (0, 0); an empty path for a code that is not one of kBubbleCodes.
QPainterPath BubbleGlyphPath(char code, int points);

// Draws `glyph` (each character a glyph of kBubbleCodes, one cell after another; other
// characters leave their cell empty) filled in `colour` (-1: black) at `size` points, the
// first cell's top-left corner at (x, y), without background. Edges are smoothed;
// clipped to the bitmap.
void DrawBubbleGlyph(Surface& bitmap, Colour colour, const std::string& glyph, int size, int x, int y);

} // namespace cartelio
