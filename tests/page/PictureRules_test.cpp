#include "page/PictureRules.h"

#include <QImage>
#include <gtest/gtest.h>

namespace cartelio {
namespace {

// Every pixel different, with some of them the transparency key.
QImage Numbered(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, (x * 7 + y) % 13 == 0 ? 0xFFFF00FFu : qRgb(x % 256, y % 256, (x / 256) * 16 + y / 256));
    return image;
}

// Where the turns (plain quarter turns, see PictureRules.h) send source pixel (sx, sy) of a w x h picture placed at (X, Y).
QPoint Destination(int turnCode, int sx, int sy, int w, int h, int X, int Y)
{
    switch (turnCode) {
    case kTurnMirror: return {X + w - 1 - sx, Y + sy};
    case kTurnClockwise: return {X + h - 1 - sy, Y + sx};
    case kTurnHalf: return {X + w - 1 - sx, Y + h - 1 - sy};
    case kTurnAnticlockwise: return {X + sy, Y + w - 1 - sx};
    default: return {X + sx, Y + sy};
    }
}

struct TurnCase {
    const char* name;
    int turnCode;
    bool keyed;
    int x, y;   // placement, partly off the target
};

class DrawPictureTest : public ::testing::TestWithParam<TurnCase> {};

// Pictures larger than the copy's tiles, cut by the target's edges, land pixel by pixel
// where the rules say.
TEST_P(DrawPictureTest, EveryPixelLandsWhereTheRulesSay)
{
    const TurnCase& c = GetParam();
    const int w = 150, h = 77;
    const QImage source = Numbered(w, h);
    QImage target(160, 140, QImage::Format_RGB32);
    target.fill(0xFF102030u);
    QImage expected = target.copy();
    for (int sy = 0; sy < h; ++sy)
        for (int sx = 0; sx < w; ++sx) {
            const QPoint d = Destination(c.turnCode, sx, sy, w, h, c.x, c.y);
            const QRgb p = source.pixel(sx, sy);
            if (expected.rect().contains(d) && !(c.keyed && (p & 0xFFFFFFu) == TRANSPARENT_KEY))
                expected.setPixel(d, p);
        }
    DrawPicture(target, source, c.x, c.y, c.turnCode, c.keyed);
    EXPECT_EQ(target, expected);
}

INSTANTIATE_TEST_SUITE_P(Turns, DrawPictureTest,
                         ::testing::Values(TurnCase{"Clockwise", kTurnClockwise, false, -9, 5},
                                           TurnCase{"ClockwiseKeyed", kTurnClockwise, true, 30, -20},
                                           TurnCase{"Anticlockwise", kTurnAnticlockwise, false, 90, 70},
                                           TurnCase{"AnticlockwiseKeyed", kTurnAnticlockwise, true, -40, -3},
                                           TurnCase{"Half", kTurnHalf, false, 20, 80},
                                           TurnCase{"MirrorKeyed", kTurnMirror, true, -70, 10},
                                           TurnCase{"Plain", 0, false, 40, 100},
                                           TurnCase{"PlainKeyed", 0, true, -13, 50}),
                         [](const auto& info) { return std::string(info.param.name); });

// A picture large enough to be copied in bands of rows on several threads lands as a small
// one does, turned or keyed, cut by the target's edges.
TEST(DrawPictureTest, ALargePictureLandsWhereTheRulesSay)
{
    const int w = 1700, h = 1300;
    const QImage source = Numbered(w, h);
    for (const TurnCase& c : {TurnCase{"Keyed", 0, true, -30, 41}, TurnCase{"Clockwise", kTurnClockwise, false, 17, -9}}) {
        QImage target(1900, 1500, QImage::Format_RGB32);
        target.fill(0xFF102030u);
        QImage expected = target.copy();
        for (int sy = 0; sy < h; ++sy)
            for (int sx = 0; sx < w; ++sx) {
                const QPoint d = Destination(c.turnCode, sx, sy, w, h, c.x, c.y);
                const QRgb p = source.pixel(sx, sy);
                if (expected.rect().contains(d) && !(c.keyed && (p & 0xFFFFFFu) == TRANSPARENT_KEY))
                    expected.setPixel(d, p);
            }
        DrawPicture(target, source, c.x, c.y, c.turnCode, c.keyed);
        EXPECT_TRUE(target == expected) << c.name;
    }
}

} // namespace
} // namespace cartelio
