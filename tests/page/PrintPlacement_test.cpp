#include "page/PrintPlacement.h"

#include <gtest/gtest.h>

namespace cartelio {
namespace {

// An A4 sheet in points with 36-point margins, portrait and landscape.
const QRectF kA4Portrait(36, 36, 595.28 - 72, 841.89 - 72);
const QRectF kA4Landscape(36, 36, 841.89 - 72, 595.28 - 72);

struct PlacementCase {
    const char* name;
    QSize pixels;
    QSizeF dotsPerInch;
    QRectF printable;
    bool landscape;
    PrintPlacement offered;
    QRectF actual;   // where "Tamaño real" puts it
    QRectF fitted;   // where "Ajustar a la hoja" puts it
};

class PrintPlacementTest : public ::testing::TestWithParam<PlacementCase> {};

void ExpectNear(const QRectF& got, const QRectF& expected)
{
    EXPECT_NEAR(got.x(), expected.x(), 0.01);
    EXPECT_NEAR(got.y(), expected.y(), 0.01);
    EXPECT_NEAR(got.width(), expected.width(), 0.01);
    EXPECT_NEAR(got.height(), expected.height(), 0.01);
}

TEST_P(PrintPlacementTest, CentredAtItsSizeOrFitted)
{
    const PlacementCase& c = GetParam();
    const QSizeF size = PrintSizePoints(c.pixels, c.dotsPerInch);
    EXPECT_EQ(PrintsLandscape(c.pixels, c.dotsPerInch), c.landscape);
    EXPECT_EQ(DefaultPlacement(size, c.printable.size()), c.offered);
    ExpectNear(PlacePage(size, c.printable, PrintPlacement::ActualSize), c.actual);
    ExpectNear(PlacePage(size, c.printable, PrintPlacement::FitToSheet), c.fitted);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, PrintPlacementTest,
    ::testing::Values(
        // 2 x 1 inches at 300 ppp: 144 x 72 points, centred; fitted, as wide as the area.
        PlacementCase{"SmallLandscape", {600, 300}, {300, 300}, kA4Landscape, true, PrintPlacement::ActualSize,
                      {36 + (769.89 - 144) / 2, 36 + (523.28 - 72) / 2, 144, 72},
                      {36, 36 + (523.28 - 384.945) / 2, 769.89, 384.945}},
        // An A4 page at 300 ppp is larger than the area inside the margins: fitted first, as
        // wide as the area (523.28 / 595.2 of its size).
        PlacementCase{"A4PageOnA4Sheet", {2480, 3508}, {300, 300}, kA4Portrait, false, PrintPlacement::FitToSheet,
                      {36 + (523.28 - 595.2) / 2, 36 + (769.89 - 841.92) / 2, 595.2, 841.92},
                      {36, 36 + (769.89 - 740.188) / 2, 523.28, 740.188}},
        // A 96 dpi picture of 794 x 955 pixels is 595.5 x 716.25 points: too wide for the area.
        PlacementCase{"PlainPicture", {794, 955}, {96, 96}, kA4Portrait, false, PrintPlacement::FitToSheet,
                      {36 + (523.28 - 595.5) / 2, 36 + (769.89 - 716.25) / 2, 595.5, 716.25},
                      {36, 36 + (769.89 - 629.386) / 2, 523.28, 629.386}},
        // A square prints portrait.
        PlacementCase{"Square", {100, 100}, {100, 100}, kA4Portrait, false, PrintPlacement::ActualSize,
                      {36 + (523.28 - 72) / 2, 36 + (769.89 - 72) / 2, 72, 72},
                      {36, 36 + (769.89 - 523.28) / 2, 523.28, 523.28}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PrintPlacementTest, APageMadeForTheAreaFitsAtItsSize)
{
    const QSizeF area(523.28, 769.89);
    EXPECT_TRUE(FitsAtActualSize(area, area));
    EXPECT_FALSE(FitsAtActualSize({523.3, 100}, area));
    EXPECT_FALSE(FitsAtActualSize({100, 770}, area));
}

} // namespace
} // namespace cartelio
