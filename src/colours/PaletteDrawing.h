#pragma once

#include "FavouriteColours.h"
#include "platform/Surface.h"

#include <QPoint>
#include <optional>

namespace cartelio {

struct CellIndex {
    int row = 0;
    int column = 0;
};

// The cell under (x, y) in palette control pixels: column x div 25, row y div 25, when
// those are 0..12 and 0..9. A pixel of a cell's right or bottom edge thus names the next
// cell. Negative coordinates name no cell.
std::optional<CellIndex> PaletteCellAt(QPoint position);

// Clears `bitmap` to white and draws every cell's box from (left + 3, top + 3) to
// (right, bottom) with a 1-pixel black border, square corners and a solid fill in the
// cell's colour. Leaves the pen 1 pixel wide and solid.
void DrawPalette(Surface& bitmap, const FavouriteColours& favourites);

// The cell's box once more with a white border: the highlight of the cell under the pointer.
void DrawCellHighlight(Surface& target, const ColourCell& cell);

// Clears the swatch to `colour` and writes "Color Seleccionado" on it in "Tahoma" 12 point
// bold without background, centred on a 336-pixel width with its top 12 pixels down: white
// on pure black, black on any other colour.
void DrawSwatch(Surface& swatch, Colour colour);

} // namespace cartelio
