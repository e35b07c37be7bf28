/*
 * Checks the drawing of a rectangle's outline on an image, and the list of rectangles that
 * describes the same outline. One set of tests counts the red pixels left on a white raster after
 * clipping; the other compares drawing and list pixel by pixel. DrawOutline and OutlineEdges must
 * therefore agree on corner order and pen width.
 */
#include "page/RasterOutline.h"

#include <QImage>
#include <algorithm>
#include <gtest/gtest.h>

namespace cartelio {
namespace {

// Both colours have full alpha, as QImage::pixel returns it for an RGB32 image; without it the
// comparisons with kRedPixel would fail.
constexpr QRgb kWhitePixel = 0xFFFFFFFFu;
constexpr QRgb kRedPixel = 0xFFFF0000u;

int RedPixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == kRedPixel;
    return count;
}

struct OutlineCase {
    const char* name;
    int x1, y1, x2, y2;
    int redPixels;   // on a 20 x 10 raster
};

class RasterOutlineTest : public ::testing::TestWithParam<OutlineCase> {};

// An outline partly or wholly off the raster draws only its visible pixels.
TEST_P(RasterOutlineTest, ClippedToTheRaster)
{
    const OutlineCase& c = GetParam();
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(kWhitePixel);
    DrawOutline(image, c.x1, c.y1, c.x2, c.y2, kRedPixel);
    EXPECT_EQ(RedPixels(image), c.redPixels);
}

// Both corners belong to the outline. "Inside" spans 4 x 3 pixels, 12 less the 2 inside, so 10.
// "AcrossTheLeftEdge" runs from x = -3 to 2, of which 0 to 2 show: 3 pixels on top, 3 at the
// bottom and 1 on the right side, so 7; the raster's edge gets no line of its own.
INSTANTIATE_TEST_SUITE_P(Outlines, RasterOutlineTest,
                         ::testing::Values(OutlineCase{"Inside", 2, 2, 5, 4, 10},
                                           OutlineCase{"WhollyLeft", -20, 2, -13, 6, 0},
                                           OutlineCase{"WhollyRight", 25, 2, 30, 6, 0},
                                           OutlineCase{"WhollyAbove", 2, -9, 6, -3, 0},
                                           OutlineCase{"WhollyBelow", 2, 12, 6, 15, 0},
                                           OutlineCase{"AcrossTheLeftEdge", -3, 2, 2, 4, 7}),
                         [](const auto& info) { return std::string(info.param.name); });

// The edges name exactly the pixels the outline draws, for any corner order and pen.
TEST(RasterOutlineTest, EdgesCoverWhatTheOutlineDraws)
{
    struct Case {
        QPoint a, b;
        int pen;
    };
    // Covers swapped corners, a rising diagonal and a single point with a pen of 3.
    for (const Case& c : {Case{{3, 2}, {12, 7}, 1}, Case{{12, 7}, {3, 2}, 2}, Case{{5, 5}, {5, 5}, 3},
                          Case{{1, 8}, {15, 1}, 2}}) {
        QImage image(20, 12, QImage::Format_RGB32);
        image.fill(kWhitePixel);
        DrawOutline(image, c.a.x(), c.a.y(), c.b.x(), c.b.y(), kRedPixel, c.pen);
        const std::vector<QRect> edges = OutlineEdges(c.a, c.b, c.pen);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const bool covered = std::any_of(edges.begin(), edges.end(), [&](const QRect& e) { return e.contains(x, y); });
                // Comparing for equality catches both a drawn pixel outside the edges and an edge
                // pixel left undrawn.
                EXPECT_EQ(image.pixel(x, y) == kRedPixel, covered) << x << ", " << y << " pen " << c.pen;
            }
    }
}

} // namespace
} // namespace cartelio
