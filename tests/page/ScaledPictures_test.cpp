#include "page/ScaledPictures.h"

#include "page/PictureRules.h"

#include <gtest/gtest.h>

namespace cartelio {
namespace {

// Every pixel different from its neighbours.
QImage Noise(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    quint32 state = 777;
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            state = state * 1103515245u + 12345u;
            row[x] = 0xFF000000u | (state >> 8);
        }
    }
    return image;
}

QImage Greys(std::initializer_list<int> values)
{
    QImage image(int(values.size()), 1, QImage::Format_RGB32);
    int x = 0;
    for (int v : values)
        image.setPixel(x++, 0, qRgb(v, v, v));
    return image;
}

// Halved, each pixel is the mean of the 2 x 2 it stands for (halves rounded up), on a
// picture large enough to be scaled in bands of rows on several cores.
TEST(ScalePictureTest, HalvedEachPixelIsTheMeanOfItsBlock)
{
    const QImage source = Noise(2000, 1100);
    const QImage half = ScalePicture(source, QSize(1000, 550), false, false);
    ASSERT_EQ(half.size(), QSize(1000, 550));
    ASSERT_EQ(half.format(), QImage::Format_RGB32);
    for (int y = 0; y < 550; ++y)
        for (int x = 0; x < 1000; ++x) {
            int sum[3] = {};
            for (const QPoint at : {QPoint(2 * x, 2 * y), QPoint(2 * x + 1, 2 * y), QPoint(2 * x, 2 * y + 1),
                                    QPoint(2 * x + 1, 2 * y + 1)}) {
                const QRgb p = source.pixel(at);
                sum[0] += qRed(p), sum[1] += qGreen(p), sum[2] += qBlue(p);
            }
            ASSERT_EQ(half.pixel(x, y), qRgb((sum[0] + 2) / 4, (sum[1] + 2) / 4, (sum[2] + 2) / 4)) << x << ", " << y;
        }
}

// Reduced by a ratio that is not whole, a result pixel weighs each source pixel by how much
// of it it covers: thirds of 0, 90 and 180 in two pixels give 30 and 150.
TEST(ScalePictureTest, ReducedEachSourcePixelCountsAsFarAsItIsCovered)
{
    const QImage two = ScalePicture(Greys({0, 90, 180}), QSize(2, 1), false, false);
    EXPECT_EQ(two.pixel(0, 0), qRgb(30, 30, 30));
    EXPECT_EQ(two.pixel(1, 0), qRgb(150, 150, 150));
    // A whole picture into one pixel: its mean.
    EXPECT_EQ(ScalePicture(Greys({10, 20, 30, 40, 50, 60, 70}), QSize(1, 1), false, false).pixel(0, 0), qRgb(40, 40, 40));
}

// Enlarged, a result pixel mixes the two source pixels nearest its centre by their distances
// to it; beyond the outer centres it is the edge pixel.
TEST(ScalePictureTest, EnlargedEachPixelMixesTheTwoNearestByDistance)
{
    const QImage doubled = ScalePicture(Greys({0, 90, 180}), QSize(6, 1), false, false);
    const int want[] = {0, 23, 68, 113, 158, 180};
    for (int x = 0; x < 6; ++x)
        EXPECT_EQ(qRed(doubled.pixel(x, 0)), want[x]) << x;
    // Down the rows alike: a 1 x 2 picture made 1 x 4.
    QImage column(1, 2, QImage::Format_RGB32);
    column.setPixel(0, 0, qRgb(0, 100, 200));
    column.setPixel(0, 1, qRgb(200, 100, 0));
    const QImage tall = ScalePicture(column, QSize(1, 4), false, false);
    EXPECT_EQ(tall.pixel(0, 0), qRgb(0, 100, 200));
    EXPECT_EQ(tall.pixel(0, 1), qRgb(50, 100, 150));
    EXPECT_EQ(tall.pixel(0, 2), qRgb(150, 100, 50));
    EXPECT_EQ(tall.pixel(0, 3), qRgb(200, 100, 0));
}

// Keyed, holes add nothing to their neighbours: a pixel made of three colours and a hole is
// the mean of the three; one made half of holes or more is the key.
TEST(ScalePictureTest, KeyedHolesAddNoColourAndHalfHolesStayHoles)
{
    QImage source(4, 2, QImage::Format_RGB32);
    const QRgb key = 0xFF000000u | TRANSPARENT_KEY;
    source.setPixel(0, 0, key);
    source.setPixel(1, 0, qRgb(200, 40, 0));
    source.setPixel(0, 1, qRgb(200, 40, 0));
    source.setPixel(1, 1, qRgb(200, 40, 0));
    source.setPixel(2, 0, key);
    source.setPixel(3, 0, qRgb(10, 20, 30));
    source.setPixel(2, 1, key);
    source.setPixel(3, 1, qRgb(10, 20, 30));
    const QImage half = ScalePicture(source, QSize(2, 1), true, false);
    EXPECT_EQ(half.pixel(0, 0), qRgb(200, 40, 0));
    EXPECT_EQ(half.pixel(1, 0), key);
    // Unkeyed, the key is a colour like any other.
    EXPECT_NE(ScalePicture(source, QSize(2, 1), false, false).pixel(1, 0), key);
}

// A colour that the mixing makes the key by chance stays visible, one step off.
TEST(ScalePictureTest, AColourMixedIntoTheKeyIsNotAHole)
{
    QImage source(2, 1, QImage::Format_RGB32);
    source.setPixel(0, 0, qRgb(255, 0, 254));
    source.setPixel(1, 0, qRgb(254, 0, 255));
    // (255 + 254) / 2 and (254 + 255) / 2 round up to 255: red 255, blue 255, the key.
    const QImage one = ScalePicture(source, QSize(1, 1), true, false);
    EXPECT_NE(one.pixel(0, 0) & 0xFFFFFFu, TRANSPARENT_KEY);
    EXPECT_EQ(one.pixel(0, 0), qRgb(255, 0, 254));
}

// A draft is the source pixel under the centre of each of its pixels.
TEST(ScalePictureTest, ADraftTakesThePixelUnderEachCentre)
{
    const QImage source = Noise(7, 5);
    const QImage draft = ScalePicture(source, QSize(16, 3), false, true);
    ASSERT_EQ(draft.size(), QSize(16, 3));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(draft.pixel(x, y), source.pixel((2 * x + 1) * 7 / 32, (2 * y + 1) * 5 / 6)) << x << ", " << y;
}

// Kept scaled pictures come turned as TurnPicture turns them, drafts too (which are made
// turned in one pass), on pictures large enough for drafts and for bands of rows.
TEST(ScaledPicturesTest, KeptPicturesAreTurnedAsTurnPictureTurns)
{
    const QImage source = Noise(1500, 900);
    const QSize size(1710, 1230);
    for (const bool draft : {true, false}) {
        ScaledPictures kept;
        kept.SetDraft(draft);
        for (const int turn : {0, kTurnClockwise, kTurnHalf, kTurnAnticlockwise, kTurnMirror}) {
            const QImage expected = TurnPicture(ScalePicture(source, size, false, draft), turn);
            EXPECT_TRUE(kept.Get(source, size, false, turn) == expected) << "draft " << draft << ", turn " << turn;
        }
    }
}

// A draft drawn straight onto a page lands as the kept draft would, turned, keyed and cut by
// the page's edges, also when it is large enough to be drawn in bands of rows.
TEST(ScalePictureTest, ADraftDrawnStraightLandsAsTheKeptOne)
{
    QImage source = Noise(900, 700);
    for (int y = 0; y < 700; y += 2)
        std::fill_n(reinterpret_cast<QRgb*>(source.scanLine(y)) + y % 300, 200, 0xFF000000u | TRANSPARENT_KEY);
    const QSize size(1630, 1390);
    for (const bool keyed : {false, true})
        for (const int turn : {0, kTurnClockwise, kTurnHalf, kTurnAnticlockwise, kTurnMirror}) {
            QImage page(1700, 1500, QImage::Format_RGB32);
            page.fill(0xFF123456u);
            QImage expected = page.copy();
            DrawPicture(expected, TurnPicture(ScalePicture(source, size, keyed, true), turn), -40, 150, 0, keyed);
            DrawNearestPicture(page, source, size, -40, 150, turn, keyed);
            EXPECT_TRUE(page == expected) << "keyed " << keyed << ", turn " << turn;
        }
}

} // namespace
} // namespace cartelio
