/*
 * Checks that a stored difference between two states of an image area can turn the image back and
 * forth without losing a pixel, and that packing shrinks it. The tests make a synthetic photo,
 * copy the area before drawing on it, and build the delta from that copy and the drawn raster. The
 * copy has to come first, since the drawing overwrites the old pixels in place. Both generators
 * start from fixed seeds, so every run sees the same pixels.
 */
#include "page/AreaDelta.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <cstdint>

namespace cartelio {
namespace {

// A photo-like raster: smooth fields with a grain of +-8 common to the three channels.
QImage Photo(int width, int height, bool grain)
{
    QImage image(width, height, QImage::Format_RGB32);
    std::uint32_t seed = 12345;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            // The top four bits give 0 to 15, so n runs from -8 to 7. Values wrap at 256: x = 0
            // with n = -8 gives 248, and x = 300 without grain gives 44.
            const int n = grain ? static_cast<int>(seed >> 28) - 8 : 0;
            image.setPixel(x, y, qRgb((x + n) & 255, (y + n) & 255, ((x + y) / 2 + n) & 255));
        }
    return image;
}

enum class Drawing { Cover, Outline, Noise };

// Draws on `area` of `image` as the bands do: blocks of 10 x 10 taken from the area's top-left
// tenth, an outline two pixels wide, or pixels of no pattern.
void Draw(QImage& image, QRect area, Drawing drawing)
{
    switch (drawing) {
    case Drawing::Cover: {
        // The tenth is copied before the loop writes, because the blocks overwrite the very pixels
        // they are taken from. The clamp below matters when a side is no multiple of ten: a width
        // of 154 gives a tenth of 15, and offset 153 would ask for column 15.
        const QImage tenth = image.copy(QRect(area.topLeft(), area.size() / 10));
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                image.setPixel(x, y, tenth.pixel(std::min((x - area.left()) / 10, tenth.width() - 1),
                                                 std::min((y - area.top()) / 10, tenth.height() - 1)));
        break;
    }
    case Drawing::Outline: {
        QPainter painter(&image);
        painter.setPen(QPen(QColor(255, 128, 64), 2));
        // The inset of one pixel keeps the two-pixel stroke inside the area. Anything painted
        // outside it would not be in the delta, and undo could not restore it.
        painter.drawRect(area.adjusted(1, 1, -1, -1));
        break;
    }
    case Drawing::Noise: {
        std::uint32_t seed = 99;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                seed = seed * 1664525u + 1013904223u;
                image.setPixel(x, y, 0xFF000000u | (seed >> 8));
            }
        break;
    }
    }
}

TEST(AreaDelta, UndoAndRedoGiveThePixelsBackExactly)
{
    const struct {
        const char* name;
        QRect area;
        Drawing drawing;
    } cases[] = {
        {"a cover", QRect(13, 7, 150, 90), Drawing::Cover},
        {"an outline", QRect(0, 0, 200, 120), Drawing::Outline},
        {"pixels of no pattern", QRect(50, 40, 150, 80), Drawing::Noise},
        {"one pixel", QRect(199, 119, 1, 1), Drawing::Noise},
        {"a tall area of many bands", QRect(100, 0, 3, 120), Drawing::Noise},
    };
    for (const auto& c : cases) {
        for (bool packed : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (packed ? ", packed" : ", raw"));
            QImage raster = Photo(200, 120, true);
            const QImage original = raster.copy();
            const QImage before = raster.copy(c.area);
            Draw(raster, c.area, c.drawing);
            const QImage drawn = raster.copy();
            // The old pixels begin at QPoint() because `before` holds just the area, while the new
            // ones are read from the full raster.
            AreaDelta delta(before, QPoint(), raster, c.area);
            if (packed)
                delta.Pack();
            EXPECT_EQ(delta.Packed(), packed);
            delta.Apply(raster, true);
            // Comparing the whole raster also catches pixels changed outside the area.
            EXPECT_EQ(raster, original);
            delta.Apply(raster, false);
            EXPECT_EQ(raster, drawn);
        }
    }
}

TEST(AreaDelta, PacksWhatDrawingsLeaveAlike)
{
    const struct {
        const char* name;
        bool grain;
        Drawing drawing;
        double atMost;   // bytes a pixel once packed
    } cases[] = {
        {"an outline changes only its edges", true, Drawing::Outline, 0.1},
        {"a cover of a smooth area", false, Drawing::Cover, 0.2},
        {"a cover of a grainy photo", true, Drawing::Cover, 1.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QImage raster = Photo(600, 400, c.grain);
        const QRect area(0, 0, 600, 400);
        const QImage before = raster.copy(area);
        Draw(raster, area, c.drawing);
        AreaDelta delta(before, QPoint(), raster, area);
        const std::size_t raw = delta.Bytes();
        EXPECT_GE(raw, std::size_t{3} * 600 * 400);
        delta.Pack();
        // With 240000 pixels, the limits come to 24000, 48000 and 360000 bytes, against at least
        // 720000 raw.
        EXPECT_LE(static_cast<double>(delta.Bytes()), c.atMost * 600 * 400);
    }
}

} // namespace
} // namespace cartelio
