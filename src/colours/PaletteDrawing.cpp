/*
 * Translates between palette cells and pixels: PaletteCellAt finds the cell under a point, and the
 * drawing functions paint the grid, one highlighted cell and the selected-colour swatch. They keep
 * no state of their own and work only on the surface and palette data passed in.
 */
#include "PaletteDrawing.h"

namespace cartelio {

namespace {
constexpr int kSwatchWidth = 336;
constexpr int kLabelTop = 12;
} // namespace

std::optional<CellIndex> PaletteCellAt(QPoint position)
{
    // Needed before the divisions, which truncate towards zero: x = -1 would otherwise land in
    // column 0.
    if (position.x() < 0 || position.y() < 0)
        return std::nullopt;
    const int column = position.x() / FavouriteColours::kPitch;
    const int row = position.y() / FavouriteColours::kPitch;
    // x = 324 is still column 12; x = 325 gives 13 and names no cell.
    if (column >= FavouriteColours::kColumns || row >= FavouriteColours::kRows)
        return std::nullopt;
    return CellIndex{row, column};
}

void DrawPalette(Surface& bitmap, const FavouriteColours& favourites)
{
    bitmap.ClearTarget(kWhite);
    bitmap.SetPenWidth(1);
    bitmap.SetPenStyle(static_cast<int>(PenStyle::Solid));
    for (int row = 0; row < FavouriteColours::kRows; ++row) {
        for (int column = 0; column < FavouriteColours::kColumns; ++column) {
            const ColourCell& cell = favourites.Cell(row, column);
            bitmap.DrawBox(cell.left + FavouriteColours::kInset, cell.top + FavouriteColours::kInset, cell.right,
                           cell.bottom, 0, kBlack, cell.colour, kFillSolid);
        }
    }
}

// Uses the same corners as DrawPalette, so the white border covers the black one exactly. Nothing
// here removes it again; the caller has to repaint the palette.
void DrawCellHighlight(Surface& target, const ColourCell& cell)
{
    target.SetPenWidth(1);
    target.SetPenStyle(static_cast<int>(PenStyle::Solid));
    target.DrawBox(cell.left + FavouriteColours::kInset, cell.top + FavouriteColours::kInset, cell.right, cell.bottom,
                   0, kWhite, cell.colour, kFillSolid);
}

void DrawSwatch(Surface& swatch, Colour colour)
{
    swatch.ClearTarget(colour);
    // Kept so that the caller's colours can be put back after the label is printed.
    const Colour oldForeground = swatch.Foreground();
    const Colour oldBackground = swatch.Background();
    swatch.SelectFont(NewFont(QStringLiteral("Tahoma"), 12, kFontBold));
    swatch.SetBackground(kNoColour);
    swatch.SetForeground(colour == kBlack ? kWhite : kBlack);
    const QString label = QStringLiteral("Color Seleccionado");
    // Measured after SelectFont, since the width depends on the font. A label 136 pixels wide
    // would start at x = 101.
    const int width = swatch.MeasureText(label).width();
    swatch.MoveTo(1 + (kSwatchWidth - width) / 2, kLabelTop);
    swatch.PrintText(label);
    swatch.SetForeground(oldForeground);
    swatch.SetBackground(oldBackground);
}

} // namespace cartelio
