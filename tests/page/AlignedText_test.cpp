/*
 * Checks the block text of a page in three stages: splitting and wrapping into a fixed number of
 * lines, printing them aligned, and drawing the frame around them. Expected lines and pixels are
 * worked out from widths measured on a small probe surface, so the tests hold whatever font the
 * system supplies. That works only while the probe and the printed page use the same font.
 */
#include "page/AlignedText.h"
#include "page/TextRenderers.h"
#include "platform/Surface.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace cartelio {
namespace {

// The one font shared by the probe and the drawing calls; changing it in one place only would make
// the measured widths wrong for the page.
Font BlockFont() { return NewFont(QStringLiteral("Times New Roman"), 10, 0); }

// Measures with `probe`, on which nothing is printed. The font is selected in the constructor,
// before any width is asked for.
class AlignedTextTest : public ::testing::Test {
protected:
    AlignedTextTest() { probe.SelectFont(BlockFont()); }
    int Width(const QString& text) const { return probe.MeasureText(text).width(); }
    int LineHeight() const { return probe.CharCellSize().height(); }
    // True for any colour but white. Printing also fills the background of the text cell, so the
    // first and last pixel of a line can be tested without knowing the glyph shapes.
    bool Painted(const Surface& page, int x, int y) const { return page.GetPixel(x, y) != kWhite; }

    Surface probe{10, 10};
};

// The text is cut, never changed: head and rest joined give the input back, and the blank at the
// break stays at the start of the rest. With room for "aaa bb" the second b of "bbb" fits and the
// third does not, so the cut goes back to the blank at index 3. With no usable blank the head is
// empty and the whole text is the rest.
TEST_F(AlignedTextTest, SplitAtWidthBreaksAtTheLastBlankBeforeTheFirstCharacterThatDoesNotFit)
{
    const QString text = QStringLiteral("aaa bbb ccc");
    struct Case {
        const char* name;
        QString text;
        int width;
        QString head, rest;
    };
    const Case cases[] = {
        {"fits whole", text, Width(text), text, {}},
        {"fits whole with room", text, Width(text) + 50, text, {}},
        {"first unfitting character is the blank", text, Width(QStringLiteral("aaa bbb")), QStringLiteral("aaa bbb"),
         QStringLiteral(" ccc")},
        {"break inside a word goes back to its blank", text, Width(QStringLiteral("aaa bb")), QStringLiteral("aaa"),
         QStringLiteral(" bbb ccc")},
        {"nothing fits", text, 0, {}, text},
        {"negative width", text, -5, {}, text},
        {"first word too wide", QStringLiteral("abcdefgh ij"), Width(QStringLiteral("abc")), {},
         QStringLiteral("abcdefgh ij")},
        {"a leading blank is never a break", QStringLiteral(" abcdef"), Width(QStringLiteral(" ab")), {},
         QStringLiteral(" abcdef")},
        {"empty text", QString(), 100, {}, {}},
    };
    for (const Case& c : cases) {
        const auto [head, rest] = SplitAtWidth(probe, c.text, c.width);
        EXPECT_EQ(head, c.head) << c.name;
        EXPECT_EQ(rest, c.rest) << c.name;
    }
}

TEST_F(AlignedTextTest, WrappingRounds)
{
    const QString words = QStringLiteral("uno dos tres cuatro cinco seis siete ocho nueve diez once doce");
    const QString wide = QStringLiteral("Supercalifragilisticoespialidoso");
    QString many;
    for (int i = 0; i < 150; ++i)
        many += QStringLiteral("mm ");

    struct Case {
        const char* name;
        QString text;
        int area;
        // Expected lines from line 1; every later line is empty.
        std::vector<QString> lines;
    };
    // The first line is tried at the area less 5 pixels, so the added 5 makes "uno dos" fit it
    // exactly.
    const int twoWords = Width(QStringLiteral("uno dos")) + 5;
    std::vector<Case> cases = {
        {"fits in the narrower first line", QStringLiteral("uno dos"), Width(QStringLiteral("uno dos")) + 5,
         {QStringLiteral("uno dos")}},
        // Only 'uno dos' fits the first line (area - 5); the rest is broken at the full area
        // width and each piece loses its leading blanks.
        {"short words", words, twoWords, {}},
        // The remainder has fewer characters than line 1: not wrapped again, not trimmed.
        {"short remainder keeps its blank", QStringLiteral("uno dos tres xy"), Width(QStringLiteral("uno dos tres")) + 5,
         {QStringLiteral("uno dos tres"), QStringLiteral(" xy")}},
        // Wider than the area: every round leaves an empty line and moves it down.
        {"a first word wider than the area", wide + QStringLiteral(" a"), 60, {}},
    };
    // Expected lines of "short words", from the rule itself but with the font's widths.
    {
        std::vector<QString> expected;
        auto [head, rest] = SplitAtWidth(probe, words, twoWords - 5);
        expected.push_back(head);
        QString remaining = rest;
        // Blanks are dropped before each split, not after, so a line can still hold blanks between
        // its words. The loop ends because every word here is narrower than `twoWords`; a wider
        // one would give an empty piece and leave the remainder as long as before.
        while (!remaining.isEmpty()) {
            while (remaining.startsWith(QLatin1Char(' ')))
                remaining.remove(0, 1);
            auto [h, r] = SplitAtWidth(probe, remaining, twoWords);
            expected.push_back(h);
            remaining = r;
        }
        cases[1].lines = expected;
        // Makes sure the text really wrapped over several lines, so the comparison is not met by a
        // trivial result.
        ASSERT_GT(expected.size(), 3u);
        EXPECT_EQ(expected[0], QStringLiteral("uno dos"));
    }
    {
        // All lines but the last stay empty, and the last takes the whole text unbroken.
        std::vector<QString> expected(kAlignedLines);
        expected[kAlignedLines - 1] = wide + QStringLiteral(" a");
        cases[3].lines = expected;
    }

    for (const Case& c : cases) {
        const WrappedLines lines = WrapAlignedText(probe, c.text, c.area);
        for (int k = 0; k < kAlignedLines; ++k) {
            // Lines beyond the listed ones are expected to be empty, so leftovers in later lines
            // are caught too.
            const QString expected = k < static_cast<int>(c.lines.size()) ? c.lines[k] : QString();
            EXPECT_EQ(lines[k], expected) << c.name << " line " << k + 1;
        }
    }

    // Short words: line 1 fits area - 5, the others the area, none after the first starts
    // with a blank.
    const WrappedLines wrapped = WrapAlignedText(probe, words, twoWords);
    EXPECT_LE(Width(wrapped[0]), twoWords - 5);
    for (int k = 1; k < kAlignedLines && !wrapped[k].isEmpty(); ++k) {
        EXPECT_LE(Width(wrapped[k]), twoWords) << k + 1;
        EXPECT_FALSE(wrapped[k].startsWith(QLatin1Char(' '))) << k + 1;
    }

    // More text than 100 lines hold: the rest is all in line 100.
    const int oneWord = Width(QStringLiteral("mm")) + 5;
    const WrappedLines lines = WrapAlignedText(probe, many, oneWord);
    for (int k = 0; k < kAlignedLines - 1; ++k)
        EXPECT_EQ(lines[k], QStringLiteral("mm")) << "line " << k + 1;
    // Each of the first 99 lines uses up "mm" and its blank, 3 characters, 297 in all. Of the 450
    // characters 153 remain, which is 51 words in the last line.
    EXPECT_EQ(lines[kAlignedLines - 1], QString(many).remove(0, 3 * 99));
}

TEST_F(AlignedTextTest, AFirstWordBetweenTheTwoWidthsOnlyLeavesLineOneEmpty)
{
    const QString word = QStringLiteral("palabra");
    const WrappedLines lines = WrapAlignedText(probe, word + QStringLiteral(" y"), Width(word) + 2);
    EXPECT_TRUE(lines[0].isEmpty());
    EXPECT_EQ(lines[1], word);
    EXPECT_EQ(lines[2], QStringLiteral("y"));
}

// A line is widened up to the widest one only if it holds a blank and is wider than four fifths of
// it. Against 100, a width of 81 gains 19 and a width of 80 gains nothing; against 50 the limit is
// 40.
TEST(JustificationExtra, WidensOnlyLinesInTheBandBelowTheWidest)
{
    struct Case {
        int width, widest;
        bool blank;
        int extra;
    };
    const Case cases[] = {{81, 100, true, 19}, {80, 100, true, 0}, {99, 100, true, 1},  {100, 100, true, 0},
                          {90, 100, false, 0}, {0, 0, true, 0},    {41, 50, true, 9},   {40, 50, true, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(JustificationExtra(c.width, c.widest, c.blank), c.extra) << c.width << "/" << c.widest;
}

TEST_F(AlignedTextTest, RightAlignedLinesEndThreePixelsInsideTheArea)
{
    Surface page(500, 300);
    const QString text = QStringLiteral("uno dos tres cuatro cinco seis siete ocho nueve diez");
    const int area = 100;
    DrawAlignedText(page, text, kAlignRight, 100, 50, BlockFont(), kRed, area, kBlack);
    // Wraps again on the probe to learn which lines the page should show.
    const WrappedLines lines = WrapAlignedText(probe, text, area);
    int printed = 0;
    for (int k = 0; k < kAlignedLines && !lines[k].isEmpty(); ++k, ++printed) {
        const int top = 50 + k * LineHeight();
        // With the area from 100 to 200, the last painted column is 196 and 197 is free. The line
        // starts its own width to the left of 197, so one pixel on either side of both ends is
        // tested.
        EXPECT_TRUE(Painted(page, 100 + area - 4, top)) << k;
        EXPECT_FALSE(Painted(page, 100 + area - 3, top)) << k;
        EXPECT_TRUE(Painted(page, 100 + area - 3 - Width(lines[k]), top)) << k;
        EXPECT_FALSE(Painted(page, 100 + area - 4 - Width(lines[k]), top)) << k;
    }
    // The loop stops at the first empty line, so this guards against passing with nothing printed.
    EXPECT_GE(printed, 3);
}

TEST_F(AlignedTextTest, CentredAndLeftLines)
{
    const QString text = QStringLiteral("uno dos tres cuatro cinco seis siete ocho nueve diez");
    const int area = 151;
    const WrappedLines lines = WrapAlignedText(probe, text, area);
    for (const int alignment : {kAlignLeft, kAlignCentre}) {
        Surface page(500, 300);
        DrawAlignedText(page, text, alignment, 100, 50, BlockFont(), kRed, area, kBlack);
        for (int k = 0; k < kAlignedLines && !lines[k].isEmpty(); ++k) {
            const int top = 50 + k * LineHeight();
            // Takes the rounding of the centre from CentredStart itself, so this checks where the
            // line is printed and not that arithmetic.
            const int left = alignment == kAlignLeft ? 100 : CentredStart(100, area, Width(lines[k]));
            EXPECT_TRUE(Painted(page, left, top)) << alignment << " " << k;
            EXPECT_FALSE(Painted(page, left - 1, top)) << alignment << " " << k;
        }
    }
}

TEST_F(AlignedTextTest, JustifiedLinesReachTheWidestLine)
{
    Surface page(600, 300);
    const QString text = QStringLiteral("uno dos tres cuatro cinco seis siete ocho nueve diez once doce trece");
    const int area = 120;
    DrawAlignedText(page, text, kAlignJustified, 100, 50, BlockFont(), kRed, area, kBlack);
    const WrappedLines lines = WrapAlignedText(probe, text, area);
    int widest = 0;
    int count = 0;
    for (; count < kAlignedLines && !lines[count].isEmpty(); ++count)
        widest = std::max(widest, Width(lines[count]));
    ASSERT_GE(count, 3);
    int widened = 0;
    for (int k = 0; k < count; ++k) {
        const int top = 50 + k * LineHeight() + 1;
        const int width = Width(lines[k]);
        // The line ends at its own width plus the extra. With a widest line of 100, one of 90 with
        // a blank gets 10 and ends flush, while one of 80 keeps its own end.
        const int end = 100 + width + JustificationExtra(width, widest, lines[k].contains(QLatin1Char(' ')));
        // Counts the lines that were really stretched to the widest; without one, the test would
        // show nothing about justification.
        widened += end == 100 + widest && width < widest;
        EXPECT_TRUE(Painted(page, end - 1, top)) << k;
        EXPECT_FALSE(Painted(page, end, top)) << k;
    }
    EXPECT_GE(widened, 1);
}

// The drawing call takes a width but no height, so nothing cuts the block off. The fifth line must
// appear four line heights below the first.
TEST_F(AlignedTextTest, TextTallerThanTheAreaIsPrintedBelowIt)
{
    Surface page(400, 400);
    const QString text = QStringLiteral("uno dos tres cuatro cinco seis siete ocho nueve");
    const int area = Width(QStringLiteral("uno dos")) + 5;
    DrawAlignedText(page, text, kAlignLeft, 50, 50, BlockFont(), kBlack, area, kBlack);
    const WrappedLines lines = WrapAlignedText(probe, text, area);
    ASSERT_FALSE(lines[4].isEmpty());
    EXPECT_TRUE(Painted(page, 50, 50 + 4 * LineHeight()));
}

TEST(AlignedTextFrame, TenPixelsOutsideTheAreaWithATwoPixelBorder)
{
    Surface page(300, 300);
    // The area covers x 100 to 180 and y 100 to 140. Ten pixels outside that, the border lies at x
    // 90 and 190 and at y 90 and 150, which are the points tested below.
    DrawAlignedTextFrame(page, 100, 100, 80, 40, kBlack, kRed);
    EXPECT_EQ(page.PenWidth(), 2);
    // Border on all four sides, two pixels thick, 10 pixels outside the area.
    for (const QPoint p : {QPoint(90, 120), QPoint(190, 120), QPoint(140, 90), QPoint(140, 150)})
        EXPECT_EQ(page.GetPixel(p.x(), p.y()), kBlack) << p.x() << "," << p.y();
    int thickness = 0;
    // Scans from outside the frame up to the area along one row that crosses only the left border,
    // so the black pixels counted are its thickness.
    for (int x = 85; x < 100; ++x)
        thickness += page.GetPixel(x, 120) == kBlack;
    EXPECT_EQ(thickness, 2);
    EXPECT_EQ(page.GetPixel(95, 120), kRed);
    EXPECT_EQ(page.GetPixel(140, 120), kRed);
    EXPECT_EQ(page.GetPixel(87, 120), kWhite);
    EXPECT_EQ(page.GetPixel(140, 153), kWhite);
}

// Renders the same object twice, on separate surfaces, first with the frame off although both
// frame colours are set.
TEST(RenderAlignedText, FrameOnlyWhenOnAndTheObjectsOwnBackground)
{
    PageObject object;
    object.kind = ObjectKind::AlignedText;
    object.x = 60;
    object.y = 60;
    object.width = 120;
    object.height = 40;
    object.SetFaceName(QStringLiteral("Times New Roman"));
    object.pointSize = 10;
    object.SetText(QStringLiteral("Hola"));
    object.alignment = kAlignLeft;
    object.textColour = kBlack;
    object.backColour = 0x00FF00;
    object.frameFill = kRed;
    object.frameColour = kBlack;

    Surface page(300, 200);
    RenderAlignedText(page, object);
    EXPECT_EQ(page.GetPixel(60, 60), 0x00FF00);
    EXPECT_EQ(page.GetPixel(50, 80), kWhite);
    EXPECT_EQ(page.GetPixel(55, 80), kWhite);

    object.frameOn = 1;
    Surface framed(300, 200);
    // The frame's left border is at 60 - 10 = 50, and 55 lies between border and text. Pixel (60,
    // 60) still shows the object's own background, so the text has to be printed after the frame's
    // fill.
    RenderAlignedText(framed, object);
    EXPECT_EQ(framed.GetPixel(50, 80), kBlack);
    EXPECT_EQ(framed.GetPixel(55, 80), kRed);
    EXPECT_EQ(framed.GetPixel(60, 60), 0x00FF00);
    // Drawing the frame alone leaves the pen at 2; rendering the whole object has to end with it
    // at 1.
    EXPECT_EQ(framed.PenWidth(), 1);
}

// Wrapping the same text again in another font or width is not answered from an earlier wrap.
TEST(WrapAlignedText, SameTextInAnotherFontOrWidthWrapsAfresh)
{
    const QString text = QStringLiteral("tres palabras cortas y otras tantas mas para partir en lineas");
    // Counts the lines that hold text, as a wrap returns the same number of lines whatever the
    // text.
    const auto filled = [](const WrappedLines& lines) {
        return std::count_if(lines.begin(), lines.end(), [](const QString& line) { return !line.isEmpty(); });
    };
    Surface small(10, 10);
    small.SelectFont(NewFont(QStringLiteral("Arial"), 8, 0));
    Surface large(10, 10);
    large.SelectFont(NewFont(QStringLiteral("Arial"), 24, 0));

    // The order of these calls is the point: same text in a larger font, then in a narrower area,
    // then the first request again, which must give the first result.
    const WrappedLines first = WrapAlignedText(small, text, 200);
    const WrappedLines larger = WrapAlignedText(large, text, 200);
    const WrappedLines narrower = WrapAlignedText(small, text, 80);
    EXPECT_GT(filled(larger), filled(first));
    EXPECT_GT(filled(narrower), filled(first));
    EXPECT_EQ(WrapAlignedText(small, text, 200), first);
    const WrappedLines longer = WrapAlignedText(small, text + QStringLiteral(" fin"), 200);
    // The last filled line sits at the count less one, as the filled lines follow each other from
    // the top. The added word must have reached it, so the longer text was wrapped anew.
    EXPECT_TRUE(longer[static_cast<std::size_t>(filled(longer) - 1)].endsWith(QStringLiteral("fin")));
}

} // namespace
} // namespace cartelio
