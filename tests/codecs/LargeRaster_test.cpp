#include "codecs/LargeRaster.h"

#include <gtest/gtest.h>

namespace cartelio {
namespace {

// Small and large rasters (the large one on its own memory) behave as any QImage: the size
// and format asked for, writable in place, and copies that change apart.
TEST(LargeRaster, BehavesAsAnOrdinaryImage)
{
    for (const QSize size : {QSize(3, 2), QSize(2000, 1500)}) {
        QImage image = NewLargeRaster(size);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), size);
        EXPECT_EQ(image.format(), QImage::Format_RGB32);
        image.fill(0xFF112233u);
        const uchar* bits = image.constBits();
        image.setPixel(size.width() - 1, size.height() - 1, 0xFF445566u);
        EXPECT_EQ(image.constBits(), bits) << "written in place";
        const QImage copy = image;
        image.setPixel(0, 0, 0xFF778899u);
        EXPECT_EQ(copy.pixel(0, 0), 0xFF112233u);
        EXPECT_EQ(image.pixel(0, 0), 0xFF778899u);
        EXPECT_EQ(copy.pixel(size.width() - 1, size.height() - 1), 0xFF445566u);
    }
    EXPECT_TRUE(NewLargeRaster(QSize(0, 5)).isNull());
}

} // namespace
} // namespace cartelio
