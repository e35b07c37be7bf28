/*
 * Checks the pixel drawing of a raster: boxes, hatches, ellipses, polygons, lines, clipping,
 * copies, stretching and text. Small rasters are turned into rows of characters and compared with
 * pictures written in the tables, while larger ones are compared pixel by pixel with a second
 * drawing. Pen width, pen style, colours, font and current position are state of the surface, set
 * before the call that uses them. The last part draws styled boxes over a noisy background, to
 * show that clips hold and that the region reported for a resized box covers every pixel that
 * changed.
 */
#include "platform/Surface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cartelio {
namespace {

using Rows = std::vector<std::string>;

// Blue sits in the high byte, the reverse of Qt's QRgb order, so these values need ToQRgb before
// Qt's colour functions can read them.
constexpr Colour kBlue = 0xFF0000;
constexpr Colour kGreen = 0x00FF00;

// One character per pixel: '.' white, '#' black, 'r' red, 'b' blue, 'g' green, '?' other.
char Symbol(Colour c)
{
    // A colour outside the five gives '?', which none of the expected pictures contain, so a
    // blended or wrong pixel fails the comparison.
    switch (c) {
    case kWhite: return '.';
    case kBlack: return '#';
    case kRed: return 'r';
    case kBlue: return 'b';
    case kGreen: return 'g';
    default: return '?';
    }
}

// Rows run from top to bottom, so a pixel is read from the result as picture[y][x].
Rows Picture(const Surface& surface)
{
    Rows rows;
    for (int y = 0; y < surface.Height(); ++y) {
        std::string row;
        for (int x = 0; x < surface.Width(); ++x)
            row += Symbol(surface.GetPixel(x, y));
        rows.push_back(row);
    }
    return rows;
}

// A raster drawn from a picture (the inverse of Picture).
Surface FromPicture(const Rows& rows)
{
    // The width comes from the first row, so there must be at least one row and the others must be
    // as long as it.
    Surface surface(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (int y = 0; y < surface.Height(); ++y)
        for (int x = 0; x < surface.Width(); ++x) {
            const char c = rows[y][x];
            // Any other character becomes white, so a picture holding '?' does not come back from
            // Picture() unchanged.
            surface.SetPixel(x, y, c == '#' ? kBlack : c == 'r' ? kRed : c == 'b' ? kBlue : c == 'g' ? kGreen : kWhite);
        }
    return surface;
}

int CountNot(const Surface& surface, Colour colour)
{
    int count = 0;
    for (int y = 0; y < surface.Height(); ++y)
        for (int x = 0; x < surface.Width(); ++x)
            count += surface.GetPixel(x, y) != colour;
    return count;
}

// --- Boxes -------------------------------------------------------------------------------

struct BoxCase {
    const char* name;
    int penWidth;
    // Both corners belong to the box, and they may be given in either order: 2 to 7 covers six
    // columns.
    int x1, y1, x2, y2;
    Colour border, fill;
    Rows expected;
};

class DrawBoxGeometry : public ::testing::TestWithParam<BoxCase> {};

TEST_P(DrawBoxGeometry, CoversExactlyTheExpectedPixels)
{
    const BoxCase& c = GetParam();
    Surface surface(10, 8);
    surface.SetPenWidth(c.penWidth);
    surface.DrawBox(c.x1, c.y1, c.x2, c.y2, 0, c.border, c.fill, kFillSolid);
    EXPECT_EQ(Picture(surface), c.expected);
}

// With pen width 3 the box from (2, 1) to (7, 6) has its border on columns 1 to 3 and 6 to 8, one
// pixel beyond each edge, which leaves columns 4 and 5 and rows 3 and 4 for the fill. With width 2
// the border takes columns 2, 3, 6 and 7, so nothing lies outside the box and the fill is the same
// two by two pixels.
INSTANTIATE_TEST_SUITE_P(
    Surface, DrawBoxGeometry,
    ::testing::Values(
        BoxCase{"EdgesInclusive", 1, 2, 1, 7, 5, kBlack, kNoColour,
                {"..........", "..######..", "..#....#..", "..#....#..", "..#....#..", "..######..", "..........",
                 ".........."}},
        BoxCase{"ReversedCorners", 1, 7, 5, 2, 1, kBlack, kNoColour,
                {"..........", "..######..", "..#....#..", "..#....#..", "..#....#..", "..######..", "..........",
                 ".........."}},
        BoxCase{"FillInside", 1, 2, 1, 7, 5, kBlack, kRed,
                {"..........", "..######..", "..#rrrr#..", "..#rrrr#..", "..#rrrr#..", "..######..", "..........",
                 ".........."}},
        BoxCase{"FillDefaultIsBorderColour", 1, 2, 1, 7, 5, kRed, kDefaultColour,
                {"..........", "..rrrrrr..", "..rrrrrr..", "..rrrrrr..", "..rrrrrr..", "..rrrrrr..", "..........",
                 ".........."}},
        BoxCase{"NoBorderFillsTheWholeBox", 1, 2, 1, 7, 5, kNoColour, kBlue,
                {"..........", "..bbbbbb..", "..bbbbbb..", "..bbbbbb..", "..bbbbbb..", "..bbbbbb..", "..........",
                 ".........."}},
        // Odd widths are centred on the edge pixels: width 3 adds one pixel outside.
        BoxCase{"Width3CentredOnTheEdge", 3, 2, 1, 7, 6, kBlack, kRed,
                {".########.", ".########.", ".########.", ".###rr###.", ".###rr###.", ".########.", ".########.",
                 ".########."}},
        // Even widths put the extra pixel inside.
        BoxCase{"Width2ExtraPixelInside", 2, 2, 1, 7, 6, kBlack, kRed,
                {"..........", "..######..", "..######..", "..##rr##..", "..##rr##..", "..######..", "..######..",
                 ".........."}},
        BoxCase{"SinglePixel", 1, 4, 4, 4, 4, kBlack, kRed,
                {"..........", "..........", "..........", "..........", "....#.....", "..........", "..........",
                 ".........."}}),
    [](const auto& info) { return std::string(info.param.name); });

// A decoded photo carries its file's resolution; wrapping it marks it 96 dpi without a
// second raster when the picture is handed over.
TEST(Surface, APictureHandedOverIsKeptAndMarked96DpiWithoutACopy)
{
    QImage picture(64, 32, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    // 2835 dots per metre are 72 dpi, and the 3780 expected below are 96 dpi: 96 / 0.0254 =
    // 3779.5, rounded up.
    picture.setDotsPerMeterX(2835);
    picture.setDotsPerMeterY(2835);
    // constBits() does not detach the image, so an equal address later proves that the pixels were
    // not copied. The move matters too: with a second owner, changing the resolution would make
    // QImage copy its data.
    const uchar* bits = picture.constBits();
    Surface surface(std::move(picture));
    EXPECT_EQ(surface.Image().constBits(), bits);
    EXPECT_EQ(surface.Image().dotsPerMeterX(), 3780);
    EXPECT_EQ(surface.Image().dotsPerMeterY(), 3780);

    // A picture still held elsewhere is left as it was.
    QImage kept(8, 8, QImage::Format_RGB32);
    kept.setDotsPerMeterX(2835);
    const Surface copy(kept);
    EXPECT_EQ(kept.dotsPerMeterX(), 2835);
    EXPECT_EQ(copy.Image().dotsPerMeterX(), 3780);
}

TEST(Surface, BorderDefaultIsTheForeground)
{
    Surface surface(4, 4);
    surface.SetForeground(kGreen);
    // The foreground is looked up for a border given as the default colour, while the fill has no
    // colour and leaves the inside white.
    surface.DrawBox(0, 0, 3, 3, 0, kDefaultColour, kNoColour, kFillSolid);
    EXPECT_EQ(Picture(surface), (Rows{"gggg", "g..g", "g..g", "gggg"}));
}

struct PenStyleCase {
    const char* name;
    int style;
    int width;
    // The style shows in which pixels of this row are set, so both the dash lengths and the phase
    // at the start are fixed.
    std::string expected; // one row of a line from x = 0 to x = 19
};

class PenStyles : public ::testing::TestWithParam<PenStyleCase> {};

TEST_P(PenStyles, LineHasItsGaps)
{
    const PenStyleCase& c = GetParam();
    Surface surface(20, 5);
    surface.SetPenStyle(c.style);
    surface.SetPenWidth(c.width);
    surface.MoveTo(0, 2);
    surface.LineTo(19, 2, kBlack);
    // Row 2 is the line's own row. For the pen of width 3 it is the middle of the three rows
    // drawn.
    EXPECT_EQ(Picture(surface)[2], c.expected);
}

// A dash is 4 pixels, a dot 1 and a gap 2, so the patterns repeat after 6 pixels for dashes, 3 for
// dots, 9 for dash and dot, and 12 for dash and two dots. Each line starts with a full dash or dot
// at x = 0. A style number of 5 draws solid, and so does a dashed style once the pen is wider than
// one pixel.
INSTANTIATE_TEST_SUITE_P(Surface, PenStyles,
                         ::testing::Values(PenStyleCase{"Solid", 0, 1, "####################"},
                                           PenStyleCase{"Dash", 1, 1, "####..####..####..##"},
                                           PenStyleCase{"Dot", 2, 1, "#..#..#..#..#..#..#."},
                                           PenStyleCase{"DashDot", 3, 1, "####..#..####..#..##"},
                                           PenStyleCase{"DashDotDot", 4, 1, "####..#..#..####..#."},
                                           PenStyleCase{"FiveIsSolid", 5, 1, "####################"},
                                           PenStyleCase{"WidePenIsSolid", 1, 3, "####################"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Surface, DashedBoxOutlineStartsWithADashAtTheCorner)
{
    Surface surface(20, 4);
    surface.SetPenStyle(1);
    surface.DrawBox(0, 0, 19, 3, 0, kBlack, kNoColour, kFillSolid);
    // The dashes run on clockwise round the corners with a period of 6. The top uses steps 0 to
    // 19, so the right side goes on with steps 20 and 21, which are still in a dash, and the
    // corner at step 22 falls in a gap. Leftwards along the bottom the next dash starts at step
    // 24, at x = 17. Restarting the pattern on each side would give another picture.
    EXPECT_EQ(Picture(surface),
              (Rows{"####..####..####..##", "#..................#", "#..................#", "..####..####..####.."}));
}

TEST(Surface, DashGapsKeepWhatWasThere)
{
    Surface surface(8, 5, kRed);
    // Style 2 sets one pixel in three, here at x = 0, 3 and 6. The red between them shows that
    // gaps are skipped and not painted in some background colour.
    surface.SetPenStyle(2);
    surface.DrawBox(0, 0, 7, 4, 0, kBlack, kNoColour, kFillSolid);
    EXPECT_EQ(Picture(surface)[0], "#rr#rr#r");
}

// --- Hatches -----------------------------------------------------------------------------

struct HatchCase {
    const char* name;
    int style;
    Rows expected; // an 8 x 8 corner of the raster
};

class Hatches : public ::testing::TestWithParam<HatchCase> {};

TEST_P(Hatches, ClearTargetDrawsTheLinesOverTheOldPixels)
{
    const HatchCase& c = GetParam();
    Surface surface(8, 8, kRed);
    surface.ClearTarget(kBlack, c.style);
    Rows expected = c.expected;
    // The tables use '.' for pixels the hatch does not touch. This raster starts red, so those
    // pixels must still be red after the call.
    for (auto& row : expected)
        for (char& p : row)
            p = p == '.' ? 'r' : p;
    EXPECT_EQ(Picture(surface), expected);
}

TEST_P(Hatches, BoxFillHasTheSamePattern)
{
    const HatchCase& c = GetParam();
    Surface surface(10, 10);
    // The box has no border and starts at the raster's corner, so its hatch can be compared
    // directly with the one ClearTarget draws there.
    surface.DrawBox(0, 0, 9, 9, 0, kNoColour, kBlack, c.style);
    Rows corner;
    for (int y = 0; y < 8; ++y)
        corner.push_back(Picture(surface)[y].substr(0, 8));
    EXPECT_EQ(corner, c.expected);
}

// The horizontal line lies on row 3 and the vertical one on column 4, and the cross joins the two.
// The forward diagonal has x equal to y, the backward one has x + y = 7, and the diagonal cross
// sets both: row 2 has pixels at 2 and 5.
INSTANTIATE_TEST_SUITE_P(
    Surface, Hatches,
    ::testing::Values(
        HatchCase{"Horizontal", kHatchHorizontal,
                  {"........", "........", "........", "########", "........", "........", "........", "........"}},
        HatchCase{"Vertical", kHatchVertical,
                  {"....#...", "....#...", "....#...", "....#...", "....#...", "....#...", "....#...", "....#..."}},
        // Forward diagonal: top left to bottom right.
        HatchCase{"ForwardDiagonal", kHatchForwardDiagonal,
                  {"#.......", ".#......", "..#.....", "...#....", "....#...", ".....#..", "......#.", ".......#"}},
        HatchCase{"BackwardDiagonal", kHatchBackwardDiagonal,
                  {".......#", "......#.", ".....#..", "....#...", "...#....", "..#.....", ".#......", "#......."}},
        HatchCase{"Cross", kHatchCross,
                  {"....#...", "....#...", "....#...", "########", "....#...", "....#...", "....#...", "....#..."}},
        HatchCase{"DiagonalCross", kHatchDiagonalCross,
                  {"#......#", ".#....#.", "..#..#..", "...##...", "...##...", "..#..#..", ".#....#.", "#......#"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Surface, FillStyleSevenOrMoreIsSolid)
{
    for (int style : {7, 12}) {
        Surface surface(6, 6, kRed);
        surface.DrawBox(0, 0, 5, 5, 0, kNoColour, kBlack, style);
        // The raster was red and the box covers it entirely, so any gap left by a hatch would be
        // counted.
        EXPECT_EQ(CountNot(surface, kBlack), 0) << style;
        surface.ClearTarget(kBlue, style);
        EXPECT_EQ(CountNot(surface, kBlue), 0) << style;
    }
}

TEST(Surface, HatchedBoxKeepsItsBorderSolid)
{
    Surface surface(12, 12, kRed);
    // The fill style applies to the inside alone. Row 3 carries the hatch line and row 4 keeps the
    // old red, yet both begin and end with a black border pixel.
    surface.DrawBox(0, 0, 11, 11, 0, kBlack, kBlue, kHatchHorizontal);
    const Rows picture = Picture(surface);
    EXPECT_EQ(picture[0], "############");
    EXPECT_EQ(picture[3], "#bbbbbbbbbb#");
    EXPECT_EQ(picture[4], "#rrrrrrrrrr#");
}

// --- Rounded corners and ellipses ---------------------------------------------------------

TEST(Surface, RoundingFiftyOnAHundredByFifty)
{
    // Corner ellipse 50 * 50 / 100 = 25 pixels.
    Surface surface(110, 60);
    surface.DrawBox(5, 5, 105, 55, 50, kBlack, kNoColour, kFillSolid);
    EXPECT_EQ(surface.GetPixel(5, 5), kWhite);     // the corner is cut away
    EXPECT_EQ(surface.GetPixel(105, 55), kWhite);
    EXPECT_EQ(surface.GetPixel(8, 8), kWhite);      // still outside the curve
    EXPECT_EQ(surface.GetPixel(5 + 13, 5), kBlack); // the straight edge starts after the radius
    EXPECT_EQ(surface.GetPixel(5, 5 + 13), kBlack);
    EXPECT_EQ(surface.GetPixel(55, 5), kBlack);
    EXPECT_EQ(surface.GetPixel(105, 30), kBlack);
    // Where the curve meets the straight edges: row 5 is white left of it, column 5 above it.
    int firstTop = 0;
    while (surface.GetPixel(firstTop, 5) != kBlack)
        ++firstTop;
    // The corner has a radius of 12.5 pixels. A circle of that radius has dropped half a pixel at
    // sqrt(12.5 * 12.5 - 12 * 12) = 3.5 pixels from its top, so row 5 should turn black some 12.5
    // - 3.5 = 9 pixels in. The bounds of 6 and 12 leave room for rounding.
    EXPECT_GE(firstTop, 5 + 6);
    EXPECT_LE(firstTop, 5 + 12);
    // At 45 degrees the curve lies 12.5 * (1 - 1/sqrt 2) = 3.7 pixels in from both edges.
    bool curve = false;
    // Looks for a black pixel close to the diagonal. Two offsets of 3.7 add up to about 7.4, so a
    // sum from 6 to 9 accepts the neighbouring pixels as well.
    for (int d = 0; d <= 12; ++d)
        for (int e = 0; e <= 12; ++e)
            if (surface.GetPixel(5 + d, 5 + e) == kBlack && std::abs(d - e) <= 1)
                curve = curve || (d + e >= 6 && d + e <= 9);
    EXPECT_TRUE(curve);
    for (int d = 0; d <= 2; ++d)
        EXPECT_EQ(surface.GetPixel(5 + d, 5 + d), kWhite) << d;
}

TEST(Surface, RoundingOver100IsLike100AndNegativeLikeZero)
{
    const auto draw = [](int corner) {
        Surface surface(40, 24);
        surface.DrawBox(1, 1, 38, 22, corner, kBlack, kRed, kFillSolid);
        return Picture(surface);
    };
    EXPECT_EQ(draw(250), draw(100));
    // Without this check the two equalities would also hold if the rounding were ignored
    // altogether.
    EXPECT_NE(draw(100), draw(50));
    EXPECT_EQ(draw(-7), draw(0));
}

TEST(Surface, EllipseIsInscribedInTheBox)
{
    // The box spans 21 by 11 pixels, both odd, so it has a centre pixel at (11, 6) and can be
    // symmetric to the pixel. One free row or column is left on each side to catch anything drawn
    // outside the box.
    Surface surface(23, 13);
    surface.DrawBox(1, 1, 21, 11, kEllipse, kBlack, kRed, kFillSolid);
    EXPECT_EQ(surface.GetPixel(11, 1), kBlack);  // top middle
    EXPECT_EQ(surface.GetPixel(11, 11), kBlack); // bottom middle
    EXPECT_EQ(surface.GetPixel(1, 6), kBlack);   // left middle
    EXPECT_EQ(surface.GetPixel(21, 6), kBlack);  // right middle
    EXPECT_EQ(surface.GetPixel(11, 6), kRed);    // centre
    for (QPoint corner : {QPoint(1, 1), QPoint(21, 1), QPoint(1, 11), QPoint(21, 11)})
        EXPECT_EQ(surface.GetPixel(corner.x(), corner.y()), kWhite);
    // Nothing outside the box, and symmetric both ways.
    const Rows picture = Picture(surface);
    EXPECT_EQ(picture[0], std::string(23, '.'));
    EXPECT_EQ(picture[12], std::string(23, '.'));
    for (int y = 0; y < 13; ++y) {
        EXPECT_EQ(picture[y][0], '.');
        // A row must equal its own reverse for left and right to match; the next check compares it
        // with the row as far from the other edge, 12 - y.
        EXPECT_EQ(picture[y], std::string(picture[y].rbegin(), picture[y].rend())) << y;
        EXPECT_EQ(picture[y], picture[12 - y]) << y;
    }
}

TEST(Surface, EllipseOutlineHasNoHolesBetweenFillAndBorder)
{
    Surface surface(61, 41);
    surface.SetPenWidth(1);
    surface.DrawBox(0, 0, 60, 40, kEllipse, kBlack, kRed, kFillSolid);
    // Every row: white, then black, then red, then black, then white, no white inside.
    for (int y = 1; y < 40; ++y) {
        const std::string row = Picture(surface)[y];
        const auto first = row.find_first_not_of('.');
        const auto last = row.find_last_not_of('.');
        // Stops here on an empty row, because the position found is used as an index below.
        ASSERT_NE(first, std::string::npos);
        // From the first to the last drawn pixel no white may appear, which catches a fill that
        // stops short of the outline.
        EXPECT_EQ(row.substr(first, last - first + 1).find('.'), std::string::npos) << y;
        EXPECT_EQ(row[first], '#') << y;
        EXPECT_EQ(row[last], '#') << y;
    }
}

// --- Polygons ----------------------------------------------------------------------------

TEST(Surface, PolygonWindingFillsTheStarCentre)
{
    // A pentagram: under the even-odd rule its centre would stay empty.
    const QPoint star[] = {{20, 1}, {32, 38}, {1, 14}, {39, 14}, {8, 38}};
    // The points are joined in array order, which goes to every second tip, so the outline passes
    // twice round the centre. Its winding number there is 2, which is not zero and therefore
    // filled.
    Surface surface(41, 41);
    surface.DrawPolygon(star, kBlack, kRed, kFillSolid);
    EXPECT_EQ(surface.GetPixel(20, 20), kRed);
    EXPECT_EQ(surface.GetPixel(20, 1), kBlack);
    EXPECT_EQ(surface.GetPixel(1, 14), kBlack);
    EXPECT_EQ(surface.GetPixel(32, 38), kBlack);
    EXPECT_EQ(surface.GetPixel(2, 30), kWhite);
}

TEST(Surface, PolygonOutlineAndFill)
{
    const QPoint triangle[] = {{1, 1}, {9, 1}, {1, 9}};
    Surface surface(11, 11);
    // The default border is the foreground, black on a new surface, and the default fill takes the
    // border's colour, so the whole triangle is black. Its slanted side has x + y = 10 and belongs
    // to the shape: row 2 reaches x = 8, and row 9 has one pixel left.
    surface.DrawPolygon(triangle, kDefaultColour, kDefaultColour, kFillSolid);
    EXPECT_EQ(Picture(surface), (Rows{"...........", ".#########.", ".########..", ".#######...", ".######....",
                                      ".#####.....", ".####......", ".###.......", ".##........", ".#.........",
                                      "..........."}));
    Surface outlined(11, 11);
    outlined.DrawPolygon(triangle, kBlack, kNoColour, kFillSolid);
    EXPECT_EQ(outlined.GetPixel(3, 3), kWhite);
    EXPECT_EQ(outlined.GetPixel(5, 1), kBlack);
    EXPECT_EQ(outlined.GetPixel(1, 5), kBlack);
    EXPECT_EQ(outlined.GetPixel(5, 5), kBlack); // on the hypotenuse
}

TEST(Surface, PolygonOfTwoPointsIsALineAndOfOneNothing)
{
    const QPoint two[] = {{1, 2}, {8, 2}};
    Surface surface(10, 5);
    // Two points enclose no area, so the fill colour goes unused and the outline is drawn as a
    // single line with both ends.
    surface.DrawPolygon(two, kBlack, kRed, kFillSolid);
    EXPECT_EQ(Picture(surface)[2], ".########.");
    Surface single(10, 5);
    single.DrawPolygon(std::span<const QPoint>(two, 1), kBlack, kRed, kFillSolid);
    EXPECT_EQ(CountNot(single, kWhite), 0);
}

// --- Lines -------------------------------------------------------------------------------

struct LineCase {
    const char* name;
    QPoint from, to;
};

class Lines : public ::testing::TestWithParam<LineCase> {};

TEST_P(Lines, IncludeBothEndsAndMoveTheCurrentPoint)
{
    const LineCase& c = GetParam();
    Surface surface(12, 12);
    surface.MoveTo(c.from.x(), c.from.y());
    surface.LineTo(c.to.x(), c.to.y(), kRed);
    EXPECT_EQ(surface.GetPixel(c.from.x(), c.from.y()), kRed);
    EXPECT_EQ(surface.GetPixel(c.to.x(), c.to.y()), kRed);
    // A thin line sets one pixel for each step along its longer axis, and the first pixel comes on
    // top. From (9, 0) to (6, 11) the steps are 3 and 11, which gives 12 pixels; a line from a
    // point to itself gives 1.
    EXPECT_EQ(CountNot(surface, kWhite),
              std::max(std::abs(c.to.x() - c.from.x()), std::abs(c.to.y() - c.from.y())) + 1);
    // The end becomes the new current point, so successive calls of LineTo draw a connected path.
    EXPECT_EQ(surface.CurrentPosition(), c.to);
}

INSTANTIATE_TEST_SUITE_P(Surface, Lines,
                         ::testing::Values(LineCase{"Horizontal", {1, 3}, {9, 3}},
                                           LineCase{"Vertical", {4, 10}, {4, 2}},
                                           LineCase{"Diagonal", {1, 1}, {10, 10}},
                                           LineCase{"Steep", {9, 0}, {6, 11}},
                                           LineCase{"Shallow", {11, 5}, {0, 8}},
                                           LineCase{"SinglePoint", {5, 5}, {5, 5}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ClippedLineCase {
    const char* name;
    QPoint from, to;
    int style;
};

class ClippedLines : public ::testing::TestWithParam<ClippedLineCase> {};

TEST_P(ClippedLines, KeepThePixelsAndDashesOfTheWholeLine)
{
    const ClippedLineCase& c = GetParam();
    // The reference raster is 40 pixels larger on every side, so the whole line fits on it when
    // shifted by the margin. New cases must keep their ends between -40 and 59, or the reference
    // would be clipped too.
    constexpr int margin = 40;
    Surface whole(20 + 2 * margin, 20 + 2 * margin);
    whole.SetPenStyle(c.style);
    whole.MoveTo(c.from.x() + margin, c.from.y() + margin);
    whole.LineTo(c.to.x() + margin, c.to.y() + margin, kBlack);
    Surface clipped(20, 20);
    clipped.SetPenStyle(c.style);
    clipped.MoveTo(c.from.x(), c.from.y());
    clipped.LineTo(c.to.x(), c.to.y(), kBlack);
    int drawn = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            // Clipping must not move the line's start to the raster's edge, as that would restart
            // the dashes and change the rounding of a sloped line. Comparing with the shifted,
            // uncut line shows either mistake.
            ASSERT_EQ(clipped.GetPixel(x, y), whole.GetPixel(x + margin, y + margin)) << x << "," << y;
            drawn += clipped.GetPixel(x, y) == kBlack;
        }
    // Guards against a case whose line misses the small raster, which would compare white with
    // white.
    EXPECT_GT(drawn, 0);
}

INSTANTIATE_TEST_SUITE_P(Surface, ClippedLines,
                         ::testing::Values(ClippedLineCase{"Shallow", {-15, -7}, {30, 25}, 0},
                                           ClippedLineCase{"ShallowDashDot", {-15, -7}, {30, 25}, 3},
                                           ClippedLineCase{"SteepBackwards", {12, 35}, {3, -30}, 4},
                                           ClippedLineCase{"HorizontalDash", {35, 9}, {-20, 9}, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Surface, FarAwayEndsAreCheap)
{
    Surface surface(8, 8);
    // The ends are 4,000,000,000 apart, more than a 32-bit int holds, so the distance has to be
    // worked out in a wider type. Stepping through the whole line would also take far too long for
    // the 8 pixels that show.
    surface.MoveTo(-2000000000, 3);
    surface.LineTo(2000000000, 3, kBlack);
    EXPECT_EQ(Picture(surface)[3], "########");
    surface.MoveTo(-2000000000, -2000000000);
    surface.LineTo(2000000000, 2000000000, kRed);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(surface.GetPixel(i, i), kRed) << i;
    // The target rectangle is billions of pixels wide, and still just the part on the raster may
    // be worked through.
    surface.StretchRegion(Surface(2, 2, kBlue), 0, 0, 1, 1, -2000000000, -2000000000, 2000000000, 2000000000);
    EXPECT_EQ(CountNot(surface, kBlue), 0);
    surface.DrawBox(-2000000000, -2000000000, 2000000000, 2000000000, kEllipse, kBlack, kGreen, kFillSolid);
    EXPECT_EQ(surface.GetPixel(4, 4), kGreen);
}

TEST(Surface, LineDefaultColourIsTheForeground)
{
    Surface surface(5, 3);
    surface.SetForeground(kBlue);
    surface.MoveTo(0, 1);
    surface.LineTo(4, 1);
    EXPECT_EQ(Picture(surface)[1], "bbbbb");
    // A foreground set to the default colour does not refer back to itself but draws black.
    surface.SetForeground(kDefaultColour);
    surface.MoveTo(0, 0);
    surface.LineTo(4, 0);
    EXPECT_EQ(Picture(surface)[0], "#####");
}

TEST(Surface, WideLineIsCentredAndReachesPastTheEnds)
{
    Surface surface(12, 7);
    surface.SetPenWidth(3);
    surface.MoveTo(3, 3);
    surface.LineTo(8, 3, kBlack);
    const Rows picture = Picture(surface);
    // The line runs from 3 to 8 and the pen of width 3 reaches one pixel past each end, so its own
    // row is set from 2 to 9. The rows above and below are checked from 3 to 8, which leaves the
    // shape of the ends open.
    EXPECT_EQ(picture[3], "..########..");
    EXPECT_EQ(picture[2].substr(3, 6), "######");
    EXPECT_EQ(picture[4].substr(3, 6), "######");
    EXPECT_EQ(picture[0], "............");
    EXPECT_EQ(picture[6], "............");
}

// --- Clipping ----------------------------------------------------------------------------

struct ClipCase {
    const char* name;
    int x1, y1, x2, y2;
    Rows expected;
};

class Clipping : public ::testing::TestWithParam<ClipCase> {};

TEST_P(Clipping, BoxesAreCutAtTheRasterEdges)
{
    const ClipCase& c = GetParam();
    Surface surface(6, 5);
    surface.DrawBox(c.x1, c.y1, c.x2, c.y2, 0, kBlack, kRed, kFillSolid);
    EXPECT_EQ(Picture(surface), c.expected);
}

// The box is cut after its shape is settled, so no border appears along the raster's edge: for x
// from -3 to 2, the visible part ends with the right border at x = 2 and begins with fill. In
// "AllAround" the border lies one pixel outside on each side, and the raster shows nothing but
// fill.
INSTANTIATE_TEST_SUITE_P(
    Surface, Clipping,
    ::testing::Values(ClipCase{"Left", -3, 1, 2, 3, {"......", "###...", "rr#...", "###...", "......"}},
                      ClipCase{"Right", 3, 1, 9, 3, {"......", "...###", "...#rr", "...###", "......"}},
                      ClipCase{"Top", 1, -4, 4, 1, {".#rr#.", ".####.", "......", "......", "......"}},
                      ClipCase{"Bottom", 1, 3, 4, 8, {"......", "......", "......", ".####.", ".#rr#."}},
                      ClipCase{"AllAround", -1, -1, 6, 5, {"rrrrrr", "rrrrrr", "rrrrrr", "rrrrrr", "rrrrrr"}},
                      ClipCase{"FullyOutside", 7, 6, 20, 30, {"......", "......", "......", "......", "......"}},
                      ClipCase{"FarAway", -100000, -100000, -90000, -90000,
                               {"......", "......", "......", "......", "......"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Surface, LinesAndPixelsOutsideAreDropped)
{
    Surface surface(5, 5);
    surface.MoveTo(-10, 2);
    surface.LineTo(20, 2, kBlack);
    EXPECT_EQ(Picture(surface)[2], "#####");
    EXPECT_EQ(CountNot(surface, kWhite), 5);
    surface.SetPixel(-1, 0, kRed);
    surface.SetPixel(5, 0, kRed);
    surface.SetPixel(0, 5, kRed);
    // The count is unchanged, so the writes were dropped. In a raster stored row by row an
    // unchecked write to (5, 0) could land in another row.
    EXPECT_EQ(CountNot(surface, kWhite), 5);
    // Reading outside gives the default colour as a sign that there is no pixel, and not white,
    // which a real pixel could have.
    EXPECT_EQ(surface.GetPixel(-1, 0), kDefaultColour);
    EXPECT_EQ(surface.GetPixel(0, 5), kDefaultColour);
    surface.SetPixel(4, 4, kRed);
    EXPECT_EQ(surface.GetPixel(4, 4), kRed);
}

TEST(Surface, NullSurfaceIgnoresDrawing)
{
    Surface surface;
    surface.ClearTarget(kRed);
    surface.DrawBox(0, 0, 5, 5, 0, kBlack, kRed, kFillSolid);
    surface.MoveTo(0, 0);
    surface.LineTo(3, 3);
    surface.PrintText(QStringLiteral("x"));
    surface.CopyBitmapAt(Surface(3, 3, kRed), 0, 0);
    EXPECT_TRUE(surface.IsNull());
    EXPECT_EQ(surface.GetPixel(0, 0), kDefaultColour);
    // Measuring depends on the font and not on pixels, so it works without a raster.
    EXPECT_GT(surface.MeasureText(QStringLiteral("x")).width(), 0);
}

// --- Copies ------------------------------------------------------------------------------

struct CopyCase {
    const char* name;
    int x, y;
    Rows expected;
};

class CopyAt : public ::testing::TestWithParam<CopyCase> {};

TEST_P(CopyAt, ClipsToTheTarget)
{
    const CopyCase& c = GetParam();
    // The four pixels all differ, so the result tells which part of the source was kept and that
    // it was not mirrored.
    const Surface source = FromPicture({"rb", "g#"});
    Surface target(4, 3);
    target.CopyBitmapAt(source, c.x, c.y);
    EXPECT_EQ(Picture(target), c.expected);
    // A picture of another format is copied the same way.
    Surface fromImage(4, 3);
    fromImage.CopyBitmapAt(source.Image().convertToFormat(QImage::Format_ARGB32_Premultiplied), c.x, c.y);
    EXPECT_EQ(Picture(fromImage), c.expected);
}

// A negative position drops the source's first columns or rows: at x = -1 the second column lands
// on column 0. In "FarNegative" the sum 2 + 2147483647 would exceed the range of int, so the
// clipping arithmetic must not be done that way.
INSTANTIATE_TEST_SUITE_P(Surface, CopyAt,
                         ::testing::Values(CopyCase{"Origin", 0, 0, {"rb..", "g#..", "...."}},
                                           CopyCase{"Inside", 1, 1, {"....", ".rb.", ".g#."}},
                                           CopyCase{"NegativeX", -1, 0, {"b...", "#...", "...."}},
                                           CopyCase{"NegativeY", 2, -1, {"..g#", "....", "...."}},
                                           CopyCase{"NegativeBoth", -1, -1, {"#...", "....", "...."}},
                                           CopyCase{"PastRightAndBottom", 3, 2, {"....", "....", "...r"}},
                                           CopyCase{"FullyOutside", 4, 0, {"....", "....", "...."}},
                                           CopyCase{"FarNegative", -2147483647, -5, {"....", "....", "...."}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Surface, CopyBitmapPutsTheSourceAtTheOrigin)
{
    Surface target(3, 2, kGreen);
    // The source is larger than the target and is cut to its 3 by 2 pixels, not shrunk.
    target.CopyBitmap(FromPicture({"rbrbrb", "######", "......"}));
    EXPECT_EQ(Picture(target), (Rows{"rbr", "###"}));
}

TEST(Surface, CopyOntoItselfMovesThePixels)
{
    Surface surface = FromPicture({"rb..", "g#.."});
    // Source and target overlap in one raster. Copying from left to right in place would read
    // pixels already overwritten and give "rrrr"; the expected "rrb." needs the old row to be read
    // before it is changed.
    surface.CopyBitmapAt(surface, 1, 0);
    EXPECT_EQ(Picture(surface), (Rows{"rrb.", "gg#."}));
}

TEST(Surface, StretchEnlargesTenTimesByNearestPixel)
{
    const Surface source = FromPicture({"rbg", "#.r"});
    Surface target(30, 20);
    // The corners are inclusive, so 3 by 2 pixels go to 30 by 20, and each source pixel becomes a
    // block of 10 by 10. Target x = 19 therefore reads source column 19 / 10 = 1.
    target.StretchRegion(source, 0, 0, 2, 1, 0, 0, 29, 19);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x)
            ASSERT_EQ(target.GetPixel(x, y), source.GetPixel(x / 10, y / 10)) << x << "," << y;
}

struct StretchCase {
    const char* name;
    int sx1, sy1, sx2, sy2, dx1, dy1, dx2, dy2;
    Rows expected;
};

class Stretch : public ::testing::TestWithParam<StretchCase> {};

TEST_P(Stretch, MapsInclusiveRectangles)
{
    const StretchCase& c = GetParam();
    const Surface source = FromPicture({"rbg#", "####"});
    Surface target(6, 3, kGreen);
    target.StretchRegion(source, c.sx1, c.sy1, c.sx2, c.sy2, c.dx1, c.dy1, c.dx2, c.dy2);
    EXPECT_EQ(Picture(target), c.expected);
}

// The middle of each target pixel decides what it reads. In "Shrink" four pixels go to two, so
// target 0 reads at 0.5 * 2 = 1, which is blue, and target 1 at 1.5 * 2 = 3, which is black.
// Source positions past the right edge read white and overwrite the green. A target given from 2
// down to 0 puts the first source pixel at x = 2. Clipping keeps the scale: "TargetClipped" shows
// the upper left quarter of the enlarged picture.
INSTANTIATE_TEST_SUITE_P(
    Surface, Stretch,
    ::testing::Values(StretchCase{"Double", 0, 0, 2, 0, 0, 0, 5, 1, {"rrbbgg", "rrbbgg", "gggggg"}},
                      StretchCase{"Shrink", 0, 0, 3, 0, 0, 0, 1, 0, {"b#gggg", "gggggg", "gggggg"}},
                      StretchCase{"OutsideSourceReadsWhite", 2, 0, 5, 0, 0, 0, 3, 0, {"g#..gg", "gggggg", "gggggg"}},
                      StretchCase{"TargetClipped", 0, 0, 1, 1, 4, 1, 7, 4, {"gggggg", "ggggrr", "ggggrr"}},
                      StretchCase{"ReversedTargetMirrors", 0, 0, 2, 0, 2, 0, 0, 0, {"gbrggg", "gggggg", "gggggg"}},
                      StretchCase{"SinglePixelFillsTheTarget", 1, 0, 1, 0, 1, 0, 4, 2, {"gbbbbg", "gbbbbg", "gbbbbg"}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Text --------------------------------------------------------------------------------

Surface TextSurface(int width, int height, int points = 10)
{
    Surface surface(width, height);
    surface.SelectFont(NewFont(QStringLiteral("Arial"), points, 0));
    return surface;
}

// Bounding box of the pixels that are not `colour` (or, with `only`, that are `colour`).
QRect InkBox(const Surface& surface, Colour colour = kWhite, bool only = false)
{
    // Uniting an empty rectangle with a pixel gives that pixel, so the box grows from nothing, and
    // it stays empty when no pixel matches.
    QRect box;
    for (int y = 0; y < surface.Height(); ++y)
        for (int x = 0; x < surface.Width(); ++x)
            if ((surface.GetPixel(x, y) == colour) == only)
                box = box.united(QRect(x, y, 1, 1));
    return box;
}

TEST(Surface, PrintTextPaintsTheCellAtTheCurrentPosition)
{
    Surface surface = TextSurface(80, 40);
    surface.SetBackground(kBlue);
    surface.MoveTo(7, 5);
    surface.PrintText(QStringLiteral("Hola"));
    const QSize size = surface.MeasureText(QStringLiteral("Hola"));
    // The background is painted over the whole measured cell, with its top-left corner at the
    // current position.
    EXPECT_EQ(InkBox(surface, kBlue, true), QRect(QPoint(7, 5), size));
    // Glyphs may overhang their advance by a pixel.
    EXPECT_TRUE(QRect(QPoint(6, 5), QSize(size.width() + 2, size.height())).contains(InkBox(surface)));
    // The position keeps its x and moves down by the line height, ready for the next line.
    EXPECT_EQ(surface.CurrentPosition(), QPoint(7, 5 + size.height()));
    // Dark ink inside the cell.
    int dark = 0;
    for (int y = 5; y < 5 + size.height(); ++y)
        for (int x = 7; x < 7 + size.width(); ++x)
            dark += qGray(ToQRgb(surface.GetPixel(x, y))) < 64;
    EXPECT_GT(dark, 10);
}

TEST(Surface, PrintTextWithoutBackgroundLeavesTheRestAndStaysInItsCell)
{
    Surface surface = TextSurface(80, 40, 14);
    surface.SetBackground(kNoColour);
    surface.SetForeground(kRed);
    surface.MoveTo(10, 8);
    surface.PrintText(QStringLiteral("Mj(g)"));
    const QSize size = surface.MeasureText(QStringLiteral("Mj(g)"));
    const QRect ink = InkBox(surface);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GE(ink.top(), 8);
    // One pixel of overhang is allowed at the sides, as in the test above, but none at the top or
    // bottom.
    EXPECT_GE(ink.left(), 10 - 1);
    EXPECT_LE(ink.bottom(), 8 + size.height() - 1);
    EXPECT_LE(ink.right(), 10 + size.width());
    // Ink that filled the cell exactly would mean that a background had been painted despite the
    // missing colour.
    EXPECT_LT(ink.width() * ink.height(), size.width() * size.height()); // the box was not painted
}

TEST(Surface, PrintTextMovesDownOneLineEachTime)
{
    Surface surface = TextSurface(80, 80);
    const int line = surface.CharCellSize().height();
    surface.MoveTo(3, 4);
    surface.PrintText(QStringLiteral("uno"));
    // An empty line prints nothing but still moves the position, hence the two line heights below.
    surface.PrintText(QString());
    EXPECT_EQ(surface.CurrentPosition(), QPoint(3, 4 + 2 * line));
}

TEST(Surface, EscapementNinetyDrawsUpwards)
{
    Surface surface(60, 100);
    // The last argument is the escapement in tenths of a degree, so 900 turns the text by 90
    // degrees.
    surface.SelectFont(NewFont(QStringLiteral("Arial"), 12, 0, 1, 0, 900));
    surface.SetBackground(kBlue);
    surface.MoveTo(20, 80);
    surface.PrintText(QStringLiteral("Arriba"));
    const QSize size = surface.MeasureText(QStringLiteral("Arriba"));
    // The text must be wider than it is high, or the turned cell could not be told from an upright
    // one.
    ASSERT_GT(size.width(), size.height());
    // The cell turned anticlockwise around its top-left corner: it runs up from (20, 80)
    // and lies to the right of x = 20.
    const QRect ink = InkBox(surface);
    EXPECT_NEAR(ink.left(), 20, 1);
    EXPECT_NEAR(ink.right(), 20 + size.height() - 1, 1);
    EXPECT_NEAR(ink.bottom(), 80 - 1, 1);
    EXPECT_NEAR(ink.top(), 80 - size.width(), 1);
    // The next line is one line height along the turned line's normal.
    EXPECT_EQ(surface.CurrentPosition(), QPoint(20 + size.height(), 80));
}

TEST(Surface, JustificationWidensTheLineByTheExtraPixelsOnce)
{
    const QString text = QStringLiteral("a b c");
    Surface surface = TextSurface(120, 60);
    surface.SetBackground(kBlue);
    // Measured before the extra is set, so this is the natural width that both printed lines are
    // compared with.
    const QSize size = surface.MeasureText(text);
    // The text has two blanks and 7 does not divide by 2, so a division that lost the remainder
    // would make the line one pixel too short.
    surface.SetJustification(7);
    surface.MoveTo(0, 0);
    surface.PrintText(text);
    EXPECT_EQ(surface.Justification(), 0);
    // Printed without setting the extra again; this second line shows that it was used up by the
    // first.
    surface.PrintText(text);
    const Rows picture = Picture(surface);
    const auto blueWidth = [&picture](int y) {
        // A row without any blue gives npos, and npos + 1 wraps round to 0, so the width is zero
        // and no special case is needed.
        return static_cast<int>(picture[y].find_last_of('b') + 1);
    };
    EXPECT_EQ(blueWidth(0), size.width() + 7);
    EXPECT_EQ(blueWidth(size.height()), size.width()); // switched off after one line

    // The last letter moved right by the whole extra.
    const auto lastInk = [&surface](int top, int height) {
        int right = -1;
        for (int y = top; y < top + height; ++y)
            for (int x = 0; x < surface.Width(); ++x)
                if (qGray(ToQRgb(surface.GetPixel(x, y))) < 100)
                    right = std::max(right, x);
        return right;
    };
    EXPECT_EQ(lastInk(0, size.height()), lastInk(size.height(), size.height()) + 7);
}

TEST(Surface, JustificationIsIgnoredWithoutBlanks)
{
    Surface surface = TextSurface(120, 30);
    surface.SetBackground(kBlue);
    surface.SetJustification(9);
    surface.MoveTo(0, 0);
    surface.PrintText(QStringLiteral("abc"));
    // There is no blank to widen, so the cell keeps its measured width. The extra is cleared all
    // the same and does not carry over to a later line.
    EXPECT_EQ(InkBox(surface).width(), surface.MeasureText(QStringLiteral("abc")).width());
    EXPECT_EQ(surface.Justification(), 0);
}

TEST(Surface, MeasureTextAddsTheAdvances)
{
    const Surface surface = TextSurface(1, 1, 12);
    const int a = surface.MeasureText(QStringLiteral("AV")).width();
    // "A" and "V" are a pair that fonts often kern. The plain sum shows that measuring leaves
    // kerning out, which is what allows widths to be added up letter by letter.
    EXPECT_EQ(a, surface.MeasureText(QStringLiteral("A")).width() + surface.MeasureText(QStringLiteral("V")).width());
    EXPECT_EQ(surface.MeasureText(QString()).width(), 0);
    EXPECT_EQ(surface.MeasureText(QStringLiteral("x")).height(), surface.CharCellSize().height());
    EXPECT_GT(surface.CharCellSize().width(), 0);
}

TEST(Surface, FitCountIsTheLargestPrefixThatFits)
{
    const Surface surface = TextSurface(1, 1);
    const QString text = QStringLiteral("Programa de Edicion");
    for (int n = 1; n <= text.size(); ++n) {
        const int width = surface.MeasureText(text.left(n)).width();
        // A prefix fits when its width equals the limit exactly, and one pixel less must drop its
        // last letter. Together the two checks fix the boundary for every length of the text.
        EXPECT_EQ(surface.FitCount(text, width), n) << n;
        EXPECT_EQ(surface.FitCount(text, width - 1), n - 1) << n;
    }
    EXPECT_EQ(surface.FitCount(text, 100000), text.size());
    // Zero and negative widths fit nothing, and the result is 0 and never a negative count.
    EXPECT_EQ(surface.FitCount(text, 0), 0);
    EXPECT_EQ(surface.FitCount(text, -5), 0);
    EXPECT_EQ(surface.FitCount(QString(), 50), 0);
}

TEST(Surface, SelectedFontIsKeptByTheSurface)
{
    Surface surface(10, 10);
    surface.SelectFont(NewFont(QStringLiteral("Times New Roman"), 20, kFontBold));
    EXPECT_EQ(surface.CurrentFont().points, 20);
    EXPECT_EQ(surface.CurrentFont().styleBits, kFontBold);
    // Compared with a 10-point font on another surface, so the height must come from the selected
    // font and not from a fixed default.
    EXPECT_GT(surface.CharCellSize().height(), TextSurface(1, 1, 10).CharCellSize().height());
    // With the leading bit the line height is the size itself (or one pixel less).
    const Font leading = NewFont(QStringLiteral("Times New Roman"), 20, kFontLeading);
    surface.SelectFont(leading);
    EXPECT_LE(surface.CharCellSize().height(), leading.PixelHeight());
    EXPECT_GE(surface.CharCellSize().height(), leading.PixelHeight() - 1);
    EXPECT_EQ(surface.MeasureText(QStringLiteral("x")).height(), surface.CharCellSize().height());
}

// --- Clips, and where a box drawn at another size differs ------------------------------

// A raster whose pixels differ from their neighbours, so that any pixel drawn or kept shows.
Surface Noise(int width, int height)
{
    Surface surface(width, height);
    // A fixed start value makes the noise the same on each call and each run, so two rasters of
    // equal size start out identical and a failure can be repeated.
    std::uint32_t state = 12345;
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(surface.Image().scanLine(y));
        for (int x = 0; x < width; ++x) {
            // The unsigned product wraps round, which is well defined. The upper 24 bits become
            // the colour, and the alpha byte is set so that each pixel is opaque.
            state = state * 1664525u + 1013904223u;
            row[x] = 0xFF000000u | (state >> 8);
        }
    }
    return surface;
}

struct ShapeStyle {
    const char* name;
    int corner;
    int penWidth;
    PenStyle penStyle;
    Colour border, fill;
    int fillStyle;
};

// Sets the pen on each call, so a surface's earlier pen state does not matter. QRect's right() and
// bottom() are the last column and row inside it, which suits DrawBox and its inclusive corners.
void DrawStyled(Surface& surface, const ShapeStyle& style, const QRect& box)
{
    surface.SetPenWidth(style.penWidth);
    surface.SetPenStyle(static_cast<int>(style.penStyle));
    surface.DrawBox(box.left(), box.top(), box.right(), box.bottom(), style.corner, style.border, style.fill,
                    style.fillStyle);
}

// The first pixel where `a` and `b` differ outside `allowed`, for the failure message.
std::string DifferenceOutside(const Surface& a, const Surface& b, const QRegion& allowed)
{
    // Raw pixels are compared over the size of the first raster, so the second must be at least as
    // large. Rows are searched from the top, and an empty text means that no difference was found.
    for (int y = 0; y < a.Height(); ++y) {
        const auto* p = reinterpret_cast<const QRgb*>(a.Image().constScanLine(y));
        const auto* q = reinterpret_cast<const QRgb*>(b.Image().constScanLine(y));
        for (int x = 0; x < a.Width(); ++x)
            if (p[x] != q[x] && !allowed.contains(QPoint(x, y)))
                return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
    }
    return {};
}

class BoxChanges : public ::testing::TestWithParam<ShapeStyle> {};

TEST_P(BoxChanges, AClippedBoxSetsTheSamePixelsInsideTheClipAndNoneOutside)
{
    const ShapeStyle& style = GetParam();
    const QRect box(QPoint(30, 20), QPoint(250, 170));
    Surface whole = Noise(300, 200);
    // A copy that stays as the untouched background; drawing on the first raster must not reach
    // it, or the checks outside the clip would compare with the wrong pixels.
    const Surface before = whole;
    DrawStyled(whole, style, box);
    // Bands across the edges and corners, a block inside and one outside the box.
    QRegion clip;
    for (const QRect& r : {QRect(0, 0, 300, 24), QRect(20, 60, 17, 40), QRect(240, 30, 40, 150), QRect(100, 80, 60, 30),
                           QRect(20, 150, 260, 30), QRect(270, 5, 20, 20)})
        clip += r;
    Surface clipped = before;
    clipped.SetClip(clip);
    DrawStyled(clipped, style, box);
    clipped.ClearClip();
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x) {
            // Inside the clip the pixels must match the box drawn without one, so dashes, hatches
            // and curves may not depend on where the clip lies. Outside it the noise has to
            // survive, and since neighbouring pixels differ, a stray write is seen.
            const Colour expected = clip.contains(QPoint(x, y)) ? whole.GetPixel(x, y) : before.GetPixel(x, y);
            ASSERT_EQ(clipped.GetPixel(x, y), expected) << "(" << x << ", " << y << ")";
        }
    // Cleared, the clip no longer holds.
    Surface after = before;
    DrawStyled(after, style, box);
    EXPECT_TRUE(after.Image() == whole.Image());
}

TEST_P(BoxChanges, ABoxDrawnAtAnotherSizeOrPlaceDiffersOnlyWhereBoxChangeSays)
{
    const ShapeStyle& style = GetParam();
    // The box is 501 by 341 pixels. The small moves shift its edges by at most 9 pixels, while the
    // others move, shrink or cross it over, or push it past the 620 by 440 raster.
    const QRect from(QPoint(40, 30), QPoint(540, 370));
    const struct {
        const char* name;
        QRect to;
        bool small;   // a step of the pointer: only the edges change
    } moves[] = {
        {"bottom right out", from.adjusted(0, 0, 7, 5), true},
        {"bottom right in", from.adjusted(0, 0, -1, -3), true},
        {"top left out", from.adjusted(-7, -5, 0, 0), true},
        {"top right", from.adjusted(0, 4, 6, 0), true},
        {"bottom left", from.adjusted(-2, 0, 0, 9), true},
        {"moved", from.translated(11, -6), false},
        {"far smaller", QRect(QPoint(40, 30), QPoint(90, 60)), false},
        {"past the other corner", QRect(QPoint(10, 5), QPoint(40, 30)), false},
        {"thin", QRect(QPoint(40, 30), QPoint(41, 370)), false},
        {"off the raster", QRect(QPoint(300, 250), QPoint(720, 590)), false},
    };
    const Surface noise = Noise(620, 440);
    Surface first = noise;
    // The first box is the same for every move, so it is drawn once; each second box starts again
    // from clean noise.
    DrawStyled(first, style, from);
    for (const auto& move : moves) {
        Surface second = noise;
        DrawStyled(second, style, move.to);
        const QRegion changed =
            BoxChange(from, move.to, style.corner, style.border != kNoColour, style.penWidth, noise.Image().rect());
        // Both boxes lie on the same noise, so a pixel differing outside the reported region means
        // that the region is too small, and repainting it alone would leave old pixels behind.
        EXPECT_EQ(DifferenceOutside(first, second, changed), "") << move.name;
        // A region as large as the box would pass the check above, so small moves must also stay
        // below half its area, 500 * 340 / 2 = 85,000 pixels. This includes moves of the top-left
        // corner, so a hatch may not shift along with that corner.
        if (move.small) {
            long long area = 0;
            // The rectangles of a QRegion do not overlap, so their areas can simply be added.
            for (const QRect& r : changed)
                area += static_cast<long long>(r.width()) * r.height();
            EXPECT_LT(area, 500LL * 340 / 2) << move.name;
        }
    }
}

// Dashed frames are the demanding cases: the pattern runs on round the outline, so a wider box
// shifts the dashes on later sides even where such a side has not moved. Wide pens and rounded
// corners test how far the region must reach beyond the edges, and the unframed shapes test the
// fill alone.
INSTANTIATE_TEST_SUITE_P(
    Surface, BoxChanges,
    ::testing::Values(ShapeStyle{"Plain", 0, 1, PenStyle::Solid, kBlack, kBlue, kFillSolid},
                      ShapeStyle{"PlainDashed", 0, 1, PenStyle::DashDotDot, kRed, kBlue, kHatchCross},
                      ShapeStyle{"PlainWideHatched", 0, 6, PenStyle::Solid, kBlack, kGreen, kHatchForwardDiagonal},
                      ShapeStyle{"PlainUnframed", 0, 3, PenStyle::Solid, kNoColour, kBlue, kHatchVertical},
                      ShapeStyle{"PlainFrameOnly", 0, 2, PenStyle::Solid, kDefaultColour, kNoColour, kFillSolid},
                      ShapeStyle{"Rounded", 30, 2, PenStyle::Solid, kBlack, kBlue, kHatchHorizontal},
                      ShapeStyle{"RoundedDotted", 100, 1, PenStyle::Dot, kBlack, kGreen, kHatchBackwardDiagonal},
                      ShapeStyle{"RoundedUnframed", 55, 1, PenStyle::Solid, kNoColour, kRed, kHatchDiagonalCross},
                      ShapeStyle{"Ellipse", kEllipse, 1, PenStyle::Solid, kBlack, kBlue, kFillSolid},
                      ShapeStyle{"EllipseDashed", kEllipse, 1, PenStyle::Dash, kRed, kBlue, kHatchDiagonalCross},
                      ShapeStyle{"EllipseWide", kEllipse, 9, PenStyle::Solid, kBlack, kGreen, kHatchCross},
                      ShapeStyle{"EllipseUnframed", kEllipse, 1, PenStyle::Solid, kNoColour, kBlue, kHatchForwardDiagonal},
                      ShapeStyle{"EllipseFrameOnly", kEllipse, 4, PenStyle::Solid, kBlack, kNoColour, kFillSolid}),
    [](const auto& info) { return std::string(info.param.name); });

// Large curves are drawn a little off the true ellipse: the change still holds all that moves.
TEST(Surface, ALargeEllipseResizedDiffersOnlyWhereBoxChangeSays)
{
    const QRect from(QPoint(20, 10), QPoint(3020, 2010));
    const Surface noise = Noise(3100, 2100);
    for (const ShapeStyle& style : {ShapeStyle{"", kEllipse, 2, PenStyle::Solid, kBlack, kBlue, kHatchCross},
                                    ShapeStyle{"", 20, 1, PenStyle::Dash, kRed, kBlue, kHatchForwardDiagonal}})
        for (const QRect& to : {from.adjusted(0, 0, 7, 5), from.adjusted(-3, -8, 0, 0)}) {
            // Drawn again for each target size, because the style changes between the outer turns.
            // The two styles have no name, so a failure is told apart by its corner value.
            Surface first = noise;
            DrawStyled(first, style, from);
            Surface second = noise;
            DrawStyled(second, style, to);
            const QRegion changed = BoxChange(from, to, style.corner, true, style.penWidth, noise.Image().rect());
            EXPECT_EQ(DifferenceOutside(first, second, changed), "") << style.corner;
        }
}

} // namespace
} // namespace cartelio
