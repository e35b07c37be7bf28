/*
 * Checks the bubble shapes that stand for certain character codes, first as vector paths and then
 * as pixels drawn on a surface. A glyph lives in a square cell whose side is the font size x 96 /
 * 72, and drawing places the cell's top-left corner at the given point. Most expected positions
 * and bounds below follow from that cell size.
 */
#include "page/BubbleGlyphs.h"
#include "platform/Surface.h"

#include <QSet>
#include <gtest/gtest.h>

namespace cartelio {
namespace {

constexpr Colour kLightYellow = RgbColour(250, 250, 156);

// Which cells of a 12 x 12 grid over the glyph's cell the glyph covers at its middle.
QString Silhouette(char code)
{
    // Size 90 gives 90 x 4 / 3 = 120 pixels, so the twelve samples a side fall at 5, 15 and so on
    // up to 115. Two glyphs with the same string count as the same shape.
    const QPainterPath path = BubbleGlyphPath(code, 90);   // a 120 pixel cell
    QString cells;
    for (int row = 0; row < 12; ++row)
        for (int column = 0; column < 12; ++column)
            cells += path.contains(QPointF(column * 10 + 5, row * 10 + 5)) ? QLatin1Char('#') : QLatin1Char('.');
    return cells;
}

TEST(BubbleGlyphs, CellIsTheFontSizeOnTheNinetySixDotPage)
{
    EXPECT_NEAR(BubbleGlyphCell(100).height(), 133.33, 0.01);
    EXPECT_NEAR(BubbleGlyphCell(6).height(), 8.0, 0.01);
    // Size 0 is treated as size 8.
    EXPECT_NEAR(BubbleGlyphCell(0).height(), BubbleGlyphCell(8).height(), 0.01);
}

TEST(BubbleGlyphs, TenDistinctShapesEachInsideItsCell)
{
    QSet<QString> seen;
    for (char code : kBubbleCodes) {
        SCOPED_TRACE(code);
        const QPainterPath path = BubbleGlyphPath(code, 100);
        ASSERT_FALSE(path.isEmpty());
        const QRectF bounds = path.boundingRect();
        EXPECT_GE(bounds.left(), 0.0);
        EXPECT_GE(bounds.top(), 0.0);
        EXPECT_LE(bounds.right(), 133.34);
        EXPECT_LE(bounds.bottom(), 133.34);
        EXPECT_GT(bounds.width() * bounds.height(), 0.4 * 133.33 * 133.33);   // a bubble, not a speck
        seen.insert(Silhouette(code));
    }
    // The set drops duplicates, so two codes with matching silhouettes would make it smaller than
    // the list of codes.
    EXPECT_EQ(seen.size(), static_cast<int>(kBubbleCodes.size()));
}

TEST(BubbleGlyphs, OtherCodesHaveNoGlyph)
{
    EXPECT_TRUE(BubbleGlyphPath('a', 100).isEmpty());
    Surface page(200, 200);
    DrawBubbleGlyph(page, kBlack, "a", 100, 10, 10);
    // An unknown code must leave the page equal to a fresh one, pixel for pixel.
    EXPECT_EQ(page.Image(), Surface(200, 200).Image());
}

TEST(DrawBubbleGlyph, FillsTheGlyphInItsColourFromTheCellCornerWithoutBackground)
{
    Surface page(400, 400, RgbColour(0, 100, 0));
    DrawBubbleGlyph(page, kLightYellow, "(", 100, 100, 100);
    EXPECT_EQ(page.GetPixel(166, 156), kLightYellow);   // the middle of the bubble
    EXPECT_EQ(page.GetPixel(110, 210), RgbColour(0, 100, 0)); // beside the tail: untouched
    int drawn = 0;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 400; ++x)
            if (page.GetPixel(x, y) != RgbColour(0, 100, 0)) {
                ++drawn;
                // The cell runs from 100 to 233.33, so 234 leaves room for the partly covered last
                // pixel.
                EXPECT_TRUE(x >= 100 && y >= 100 && x <= 234 && y <= 234) << x << ", " << y;
            }
    EXPECT_GT(drawn, 5000);
}

TEST(DrawBubbleGlyph, BiggerSizeFromTheSameCornerReachesFurtherRightAndDown)
{
    Surface small(400, 400), large(400, 400);
    DrawBubbleGlyph(small, kBlack, "[", 100, 0, 0);
    // The cells are 133.3 and 140 pixels, 6.7 apart. The thresholds below ask for less, since the
    // glyph does not fill its cell and edges are rounded.
    DrawBubbleGlyph(large, kBlack, "[", 105, 0, 0);
    const auto extent = [](const Surface& s) {
        QRect r;
        for (int y = 0; y < s.Height(); ++y)
            for (int x = 0; x < s.Width(); ++x)
                if (s.GetPixel(x, y) == kBlack)
                    r |= QRect(x, y, 1, 1);
        return r;
    };
    const QRect a = extent(small), b = extent(large);
    EXPECT_GT(b.right(), a.right() + 4);
    EXPECT_GT(b.bottom(), a.bottom() + 2);
    EXPECT_LE(std::abs(b.left() - a.left()), 1);
}

TEST(DrawBubbleGlyph, TwoCharactersTakeTwoCells)
{
    Surface page(400, 200);
    DrawBubbleGlyph(page, kBlack, "()", 60, 0, 0);   // cells of 80 pixels
    EXPECT_EQ(page.GetPixel(40, 34), kBlack);
    // The second cell starts at 80, so 120 is the same spot in it as 40 is in the first.
    EXPECT_EQ(page.GetPixel(120, 34), kBlack);
}

} // namespace
} // namespace cartelio
