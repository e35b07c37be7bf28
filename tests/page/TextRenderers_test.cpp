#include "page/TextRenderers.h"
#include "platform/Surface.h"

#include <gtest/gtest.h>

namespace cartelio {
namespace {

// The smallest rectangle holding every pixel of `surface` that is not `background`.
QRect InkBounds(const Surface& surface, Colour background = kWhite)
{
    QRect bounds;
    for (int y = 0; y < surface.Height(); ++y)
        for (int x = 0; x < surface.Width(); ++x)
            if (surface.GetPixel(x, y) != background)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

Font DefaultFont() { return NewFont(QStringLiteral("Times New Roman"), 10, 0); }

// The width of `text` and the line height in `font`, as the renderers measure them.
QSize Measure(const Font& font, const QString& text)
{
    Surface probe(10, 10);
    probe.SelectFont(font);
    return {probe.MeasureText(text).width(), probe.CharCellSize().height()};
}

TEST(DrawTextLine, PutsTheTopLeftOfTheCellAtThePoint)
{
    Surface page(300, 200);
    DrawTextLine(page, 100, 100, kWhite, kBlack, QStringLiteral("Hola"), DefaultFont());
    const QSize size = Measure(DefaultFont(), QStringLiteral("Hola"));
    ASSERT_GT(size.width(), 0);
    // The background box is the text's cell row: it starts at (100, 100) exactly.
    EXPECT_EQ(InkBounds(page), QRect(100, 100, size.width(), size.height()));
}

TEST(DrawTextLine, WithoutBackgroundOnlyTheGlyphsAreDrawn)
{
    Surface page(300, 200, kWhite);
    DrawTextLine(page, 100, 100, kRed, kNoColour, QStringLiteral("Hola"), DefaultFont());
    const QRect ink = InkBounds(page);
    const QSize size = Measure(DefaultFont(), QStringLiteral("Hola"));
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GE(ink.left(), 99);
    EXPECT_LE(ink.left(), 103);
    EXPECT_GE(ink.top(), 100);
    EXPECT_LT(ink.bottom(), 100 + size.height());
    EXPECT_LT(ink.width(), size.width() + 2);
    EXPECT_EQ(page.GetPixel(100, 100), kWhite);
}

TEST(DrawTextLine, LineBreaksAreNotHonoured)
{
    Surface page(400, 200);
    const Font font = DefaultFont();
    DrawTextLine(page, 100, 100, kBlack, kNoColour, QStringLiteral("uno\r\ndos"), font);
    const QRect ink = InkBounds(page);
    const QSize size = Measure(font, QStringLiteral("uno"));
    EXPECT_LT(ink.bottom(), 100 + size.height());
    // "dos" went to the right of "uno", not below it.
    EXPECT_GT(ink.right(), 100 + size.width() + Measure(font, QStringLiteral("do")).width());
}

TEST(DrawTextLine, AnEscapementTurnsTheLineAnticlockwiseAroundItsStart)
{
    Surface page(400, 400);
    const QString text = QStringLiteral("MMMMMMMMMM");
    const Font font = NewFont(QStringLiteral("Times New Roman"), 10, 0, 1, 0, 450);
    DrawTextLine(page, 100, 300, kBlack, kNoColour, text, font);
    const int length = Measure(DefaultFont(), text).width();
    const QRect ink = InkBounds(page);
    ASSERT_FALSE(ink.isEmpty());
    // Rising to the right at 45 degrees: as wide as high, each about length / sqrt(2).
    EXPECT_GE(ink.left(), 95);
    EXPECT_LE(ink.left(), 110);
    EXPECT_LE(ink.top(), 300 - length * 6 / 10);
    EXPECT_GE(ink.right(), 100 + length * 6 / 10);
    // The far end is up and to the right: below the start point there is at most the
    // turned cell's own depth.
    const int depth = Measure(DefaultFont(), text).height();
    EXPECT_EQ(InkBounds(Surface(page.Image().copy(0, 301 + depth, 400, 99 - depth))), QRect());
}

TEST(CentredStart, RoundsTheWholeStartHalvesToTheEvenNeighbour)
{
    struct Case {
        int x, whole, part, start;
    };
    const Case cases[] = {
        // Even x: an even difference is exact, an odd one ends in .5.
        {100, 10, 10, 100}, {100, 10, 6, 102}, {100, 10, 7, 102}, {100, 10, 5, 102}, {100, 10, 9, 100},
        {100, 10, 3, 104}, {100, 9, 10, 100}, {100, 7, 10, 98}, {100, 5, 10, 98},
        // Odd x: the half of the whole coordinate is rounded, not the half of the difference.
        {101, 200, 153, 124}, {101, 200, 147, 128}, {101, 10, 9, 102}, {101, 10, 7, 102}, {101, 10, 6, 103},
        {101, 9, 10, 100}, {101, 7, 10, 100}, {101, 10, 10, 101},
        // Around zero and below it.
        {-1, 10, 9, 0}, {-1, 10, 7, 0}, {-3, 10, 9, -2}, {0, 1, 0, 0}, {0, 3, 0, 2}, {0, 0, 1, 0}, {0, 0, 3, -2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CentredStart(c.x, c.whole, c.part), c.start) << c.x << " " << c.whole << " " << c.part;
}

class LinedText : public ::testing::Test {
protected:
    // Draws the a, bb, ccc file text at (100, 100) on black boxes; returns the widths.
    void Draw(int alignment)
    {
        DrawLinedText(page, QStringLiteral("a\r\nbb\r\nccc\r\n"), 100, 100, font, kRed, kBlack, 10, alignment);
        for (int i = 0; i < 3; ++i)
            widths[i] = Measure(font, QString(i + 1, QLatin1Char("abc"[i]))).width();
        lineHeight = Measure(font, QStringLiteral("a")).height();
    }
    bool Painted(int x, int y) const { return page.GetPixel(x, y) != kWhite; }

    Surface page{300, 250};
    Font font = DefaultFont();
    int widths[3] = {};
    int lineHeight = 0;
};

TEST_F(LinedText, RightAlignedLinesEndAtX)
{
    Draw(kAlignRight);
    for (int i = 0; i < 3; ++i) {
        const int top = 110 + 10 * i;
        EXPECT_TRUE(Painted(99, top)) << i;
        EXPECT_FALSE(Painted(100, top)) << i;
        EXPECT_EQ(page.GetPixel(100 - widths[i], top), kBlack) << i;
        EXPECT_FALSE(Painted(100 - widths[i] - 1, top)) << i;
    }
    EXPECT_EQ(InkBounds(page), QRect(100 - widths[2], 110, widths[2], 20 + lineHeight));
}

TEST_F(LinedText, CentredLinesShareTheWidestOnesMiddle)
{
    Draw(kAlignCentre);
    EXPECT_EQ(InkBounds(page).left(), 100);
    EXPECT_EQ(InkBounds(page).right(), 100 + widths[2] - 1);
    for (int i = 0; i < 3; ++i) {
        const int top = 110 + 10 * i;
        const int left = CentredStart(100, widths[2], widths[i]);
        EXPECT_TRUE(Painted(left, top)) << i;
        EXPECT_FALSE(Painted(left - 1, top)) << i;
        EXPECT_FALSE(Painted(left, top - 1)) << i;
    }
    EXPECT_GT(CentredStart(100, widths[2], widths[0]), 100);
}

TEST_F(LinedText, LeftAlignedLinesStartAtX)
{
    Draw(kAlignLeft);
    for (int i = 0; i < 3; ++i) {
        const int top = 110 + 10 * i;
        EXPECT_TRUE(Painted(100, top)) << i;
        EXPECT_FALSE(Painted(99, top)) << i;
    }
    EXPECT_FALSE(Painted(100, 109));
    EXPECT_EQ(InkBounds(page), QRect(100, 110, widths[2], 20 + lineHeight));
}

TEST(LinedTextPitch, ThePointSizeIsTheLinePitch)
{
    Surface page(300, 400);
    QString text;
    for (int i = 0; i < 5; ++i)
        text += QStringLiteral("x\r\n\r\n");
    DrawLinedText(page, text, 50, 0, NewFont(QStringLiteral("DejaVu Sans"), 20, 0), kBlack, kBlack, 20, kAlignLeft);
    // Lines 1, 3, 5, 7, 9 hold an x; the empty ones between print nothing.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(page.GetPixel(50, 20 + 40 * i), kBlack) << i;
        EXPECT_EQ(page.GetPixel(50, 19 + 40 * i), kWhite) << i;
    }
}

} // namespace
} // namespace cartelio
