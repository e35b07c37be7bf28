/*
 * Checks the palette and swatch drawing pixel by pixel on surfaces in memory, with no window
 * involved. One test maps positions to cells by the 25-pixel pitch, and the others draw and then
 * sample borders, fills, gaps and the label. Where a cell is found and where its box is drawn
 * differ: the box leaves out a few pixels of the pitch, which still belong to the cell. Several
 * surfaces start out red, so a pixel that was never painted stands out.
 */
#include "colours/PaletteDrawing.h"

#include <gtest/gtest.h>

namespace cartelio {
namespace {

TEST(PaletteDrawingTest, FindsTheCellByPitch)
{
    struct Case {
        QPoint position;
        std::optional<CellIndex> cell;
    };
    // Thirteen columns end at x 325 and ten rows at y 250, both already outside. In (26, 30) x
    // gives the column and y the row. The negative positions matter because integer division
    // rounds towards zero: -1 / 25 and -24 / 25 are both 0 and would pass for the first cell.
    const Case cases[] = {
        {{0, 0}, CellIndex{0, 0}},      {{24, 24}, CellIndex{0, 0}},   {{25, 0}, CellIndex{0, 1}},
        {{26, 30}, CellIndex{1, 1}},    {{324, 249}, CellIndex{9, 12}}, {{325, 10}, std::nullopt},
        {{10, 250}, std::nullopt},      {{-1, 10}, std::nullopt},       {{10, -24}, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<CellIndex> found = PaletteCellAt(c.position);
        // Stops here on a mismatch, so the expected cell below is read only when it holds a value.
        ASSERT_EQ(found.has_value(), c.cell.has_value()) << c.position.x() << "," << c.position.y();
        if (found) {
            EXPECT_EQ(found->row, c.cell->row);
            EXPECT_EQ(found->column, c.cell->column);
        }
    }
}

TEST(PaletteDrawingTest, DrawsBorderedBoxesWithTwoPixelGaps)
{
    FavouriteColours favourites;
    const Colour green = RgbColour(0, 200, 0);
    favourites.SetColour(0, 0, green);
    Surface bitmap(FavouriteColours::kBitmapWidth, FavouriteColours::kBitmapHeight, kRed);
    DrawPalette(bitmap, favourites);

    struct Case {
        const char* name;
        QPoint pixel;
        Colour colour;
    };
    // The first cell has edges 1 and 26 and its border is drawn at 4 and 26. The next starts at
    // 29, which leaves 27 and 28 as the white gap. Column 12 ends at 12 * 25 + 26 = 326.
    const Case cases[] = {
        {"left of the first box", {3, 15}, kWhite},
        {"left border", {4, 15}, kBlack},
        {"top border", {15, 4}, kBlack},
        {"fill", {15, 15}, green},
        {"fill beside the right border", {25, 15}, green},
        {"right border", {26, 15}, kBlack},
        {"bottom border", {15, 26}, kBlack},
        {"gap", {27, 15}, kWhite},
        {"gap", {28, 15}, kWhite},
        {"next box's border", {29, 15}, kBlack},
        {"next box's white fill", {40, 15}, kWhite},
        {"last box's right border", {326, 240}, kBlack},
        {"right of the palette", {330, 240}, kWhite},
        {"below the palette", {100, 300}, kWhite},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bitmap.GetPixel(c.pixel.x(), c.pixel.y()), c.colour) << c.name;
}

TEST(PaletteDrawingTest, HighlightRedrawsTheBorderInWhite)
{
    FavouriteColours favourites;
    favourites.SetColour(1, 1, kRed);
    Surface bitmap(FavouriteColours::kBitmapWidth, FavouriteColours::kBitmapHeight);
    DrawPalette(bitmap, favourites);
    // Drawn over the finished palette, the highlight may change only this cell's border, not its
    // fill or the box beside it.
    DrawCellHighlight(bitmap, favourites.Cell(1, 1));
    EXPECT_EQ(bitmap.GetPixel(29, 40), kWhite);   // its left border
    EXPECT_EQ(bitmap.GetPixel(40, 40), kRed);     // its fill
    EXPECT_EQ(bitmap.GetPixel(26, 40), kBlack);   // the neighbour's right border
}

// Whether any pixel of the swatch has `colour`.
bool Shows(const Surface& swatch, Colour colour)
{
    for (int y = 0; y < swatch.Height(); ++y)
        for (int x = 0; x < swatch.Width(); ++x)
            if (swatch.GetPixel(x, y) == colour)
                return true;
    return false;
}

TEST(PaletteDrawingTest, SwatchLabelIsWhiteOnBlackOnly)
{
    struct Case {
        const char* name;
        Colour swatch;
        Colour label;
    };
    // The "almost black" case shows that the label turns white for exact black only and does not
    // depend on how dark the swatch is.
    const Case cases[] = {
        {"black", kBlack, kWhite},
        {"white", kWhite, kBlack},
        {"red", kRed, kBlack},
        {"almost black", RgbColour(1, 0, 0), kBlack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Surface swatch(334, 48, kRed);
        DrawSwatch(swatch, c.swatch);
        EXPECT_EQ(swatch.GetPixel(0, 0), c.swatch);
        EXPECT_EQ(swatch.GetPixel(333, 47), c.swatch);
        EXPECT_TRUE(Shows(swatch, c.label));
        // DrawSwatch must hand the surface back with its own drawing colours, or whatever is drawn
        // next would inherit those of the label.
        EXPECT_EQ(swatch.Foreground(), kBlack);   // drawing state left as it was
        EXPECT_EQ(swatch.Background(), kWhite);
    }
}

TEST(PaletteDrawingTest, SwatchLabelIsCentredBelowTheTop)
{
    Surface swatch(334, 48);
    DrawSwatch(swatch, kWhite);
    // The limits start outside the surface, so the first label pixel found replaces them. If no
    // label is drawn, maxX stays -1 and the assertion after the loops stops the test before a
    // meaningless centre is computed.
    int minX = swatch.Width(), maxX = -1, minY = swatch.Height();
    for (int y = 0; y < swatch.Height(); ++y)
        for (int x = 0; x < swatch.Width(); ++x)
            if (swatch.GetPixel(x, y) != kWhite) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
            }
    ASSERT_GE(maxX, 0);
    // The top twelve rows, 0 to 11, must stay free of the label.
    EXPECT_GE(minY, 12);
    // The label's middle may lie anywhere from 162 to 174, around the middle of a surface 334
    // pixels wide.
    EXPECT_NEAR((minX + maxX) / 2.0, 168.0, 6.0);
}

} // namespace
} // namespace cartelio
