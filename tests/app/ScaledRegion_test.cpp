#include "app/ScaledRegion.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace cartelio {
namespace {

QImage Grey(std::initializer_list<std::initializer_list<int>> rows)
{
    const int h = int(rows.size()), w = int(rows.begin()->size());
    QImage image(w, h, QImage::Format_RGB32);
    int y = 0;
    for (const auto& row : rows) {
        int x = 0;
        for (int v : row)
            image.setPixel(x++, y, qRgb(v, v, v));
        ++y;
    }
    return image;
}

// Every pixel different from its neighbours.
QImage Noise(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    quint32 state = 12345;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            state = state * 1103515245u + 12345u;
            image.setPixel(x, y, 0xFF000000u | (state >> 8));
        }
    return image;
}

TEST(ScaledRegionTest, ReductionAveragesTheAreaEachScreenPixelCovers)
{
    // Halved: 2 x 2 blocks; the last column covers one page column only.
    const QImage page = Grey({{0, 100, 200, 40, 90}, {20, 80, 120, 0, 30}});
    const QImage half = ScaledRegion(page, ViewScale::AtStep(6), QRect(0, 0, 4, 2));
    EXPECT_EQ(qRed(half.pixel(0, 0)), 50);
    EXPECT_EQ(qRed(half.pixel(1, 0)), 90);
    EXPECT_EQ(qRed(half.pixel(2, 0)), 60) << "the page's last column alone, not darkened";
    EXPECT_EQ(half.pixel(3, 0), 0xFFFFFFFFu) << "white past the page";
    EXPECT_EQ(half.pixel(0, 1), 0xFFFFFFFFu);
    // Two thirds: each screen pixel covers one page pixel and half the next.
    const QImage thirds = ScaledRegion(Grey({{0, 90, 180}}), ViewScale::AtStep(7), QRect(0, 0, 2, 1));
    EXPECT_EQ(qRed(thirds.pixel(0, 0)), 30);
    EXPECT_EQ(qRed(thirds.pixel(1, 0)), 150);
}

// At the steps 1/d each screen pixel is the rounded mean of the d x d page pixels it stands
// for, counting only those within the page: checked against that definition at every such
// step, on a page whose sides end amid a block, with pixels as bright as they come.
TEST(ScaledRegionTest, EvenReductionIsTheRoundedMeanOfEachBlock)
{
    QImage page = Noise(307, 211);
    for (int x = 0; x < 40; ++x)
        for (int y = 0; y < 40; ++y)
            page.setPixel(x, y, 0xFFFFFFFFu);
    for (int step = 0; step < ViewScale::kStepCount; ++step) {
        const ViewScale scale = ViewScale::AtStep(step);
        if (scale.Numerator() != 1 || scale.Denominator() == 1)
            continue;
        const int d = scale.Denominator();
        const QRect screen(QPoint(0, 0), scale.ToScreen(page.size()) + QSize(1, 1));
        const QImage shown = ScaledRegion(page, scale, screen);
        for (int sy = 0; sy < screen.height(); ++sy)
            for (int sx = 0; sx < screen.width(); ++sx) {
                int sum[3] = {}, count = 0;
                for (int y = sy * d; y < std::min(sy * d + d, page.height()); ++y)
                    for (int x = sx * d; x < std::min(sx * d + d, page.width()); ++x) {
                        const QRgb p = page.pixel(x, y);
                        sum[0] += qRed(p), sum[1] += qGreen(p), sum[2] += qBlue(p), ++count;
                    }
                const QRgb want = count == 0 ? 0xFFFFFFFFu
                                             : qRgb((sum[0] + count / 2) / count, (sum[1] + count / 2) / count,
                                                    (sum[2] + count / 2) / count);
                ASSERT_EQ(shown.pixel(sx, sy), want) << "1/" << d << ": " << sx << ", " << sy;
            }
    }
}

TEST(ScaledRegionTest, EnlargementRepeatsThePagePixelEachScreenPixelPointsAt)
{
    const QImage page = Noise(7, 5);
    for (int step : {9, 10, 11, 14}) {
        const ViewScale scale = ViewScale::AtStep(step);
        const QRect screen(QPoint(0, 0), scale.ToScreen(page.size()));
        const QImage shown = ScaledRegion(page, scale, screen);
        for (int y = 0; y < screen.height(); ++y)
            for (int x = 0; x < screen.width(); ++x)
            {
                // The last screen pixels may be centred past the page: white.
                const QPoint at = scale.ToPage(QPointF(x, y));
                ASSERT_EQ(shown.pixel(x, y), page.rect().contains(at) ? page.pixel(at) : 0xFFFFFFFFu)
                    << step << ": " << x << ", " << y;
            }
    }
}

// A region shown on its own looks exactly as the same part of the whole view.
TEST(ScaledRegionTest, RegionsShownApartJoinWithoutSeams)
{
    const QImage page = Noise(301, 203);
    for (int step = 0; step < ViewScale::kStepCount; ++step) {
        const ViewScale scale = ViewScale::AtStep(step);
        const QRect whole(QPoint(0, 0), scale.ToScreen(page.size()) + QSize(3, 2));
        const QImage all = ScaledRegion(page, scale, whole);
        const QRect part(whole.width() / 3 + 1, whole.height() / 2 - 1, whole.width() / 2, whole.height() / 2);
        EXPECT_EQ(ScaledRegion(page, scale, part), all.copy(part)) << "step " << step;
    }
}

// A region wholly past the page's right or bottom edge reads nothing from it.
TEST(ScaledRegionTest, ARegionPastThePageIsWhite)
{
    const QImage page = Noise(50, 40);
    for (int step : {0, 4, 7, 9}) {
        const QSize shown = ViewScale::AtStep(step).ToScreen(page.size());
        for (const QRect& beyond : {QRect(shown.width(), 0, 30, 10), QRect(0, shown.height(), 10, 30), QRect(1000, 1000, 8, 8)}) {
            QImage white(beyond.size(), QImage::Format_RGB32);
            white.fill(0xFFFFFFFFu);
            EXPECT_EQ(ScaledRegion(page, ViewScale::AtStep(step), beyond), white) << "step " << step;
        }
    }
}

// Large regions are computed on several threads, in bands that must meet exactly.
TEST(ScaledRegionTest, ALargeRegionEqualsItsRowsShownOneByOne)
{
    const QImage page = Noise(2400, 1800);
    const ViewScale scale = ViewScale::AtStep(2);
    const QRect whole(QPoint(0, 0), scale.ToScreen(page.size()));
    const QImage all = ScaledRegion(page, scale, whole);
    for (int y = 0; y < whole.height(); ++y) {
        const QRect row(0, y, whole.width(), 1);
        ASSERT_EQ(ScaledRegion(page, scale, row), all.copy(row)) << "row " << y;
    }
}

} // namespace
} // namespace cartelio
