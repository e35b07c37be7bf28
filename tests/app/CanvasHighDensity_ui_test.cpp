#include "app/CanvasWidget.h"
#include "app/Editor.h"
#include "support/Fakes.h"
#include "support/TempHome.h"

#include <QImage>
#include <gtest/gtest.h>

namespace cartelio {
namespace {

// One-pixel detail that any smoothing would blur: a checker of two colours with a
// one-pixel red line across it.
QImage Detail(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, (x + y) % 2 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    for (int x = 0; x < w; ++x)
        image.setPixel(x, h / 2, qRgb(255, 0, 0));
    return image;
}

class CanvasDensityTest : public ::testing::TestWithParam<int> {};

// On a screen of `ratio` device pixels per logical pixel, each page pixel covers exactly
// ratio x ratio device pixels of its own colour.
TEST_P(CanvasDensityTest, EachPagePixelIsASharpBlockOfDevicePixels)
{
    const int ratio = GetParam();
    testing::TempHome home;
    testing::FakePrompts fakes;
    Editor editor(fakes.Get(), home.Folder());
    ui::CanvasWidget canvas(editor, nullptr);
    canvas.setFixedSize(24, 16);
    const QImage page = Detail(24, 16);
    canvas.Show(page);

    QImage device(24 * ratio, 16 * ratio, QImage::Format_RGB32);
    device.setDevicePixelRatio(ratio);
    device.fill(Qt::green);
    canvas.render(&device);

    int wrong = 0;
    for (int y = 0; y < device.height(); ++y)
        for (int x = 0; x < device.width(); ++x)
            wrong += device.pixel(x, y) != page.pixel(x / ratio, y / ratio);
    EXPECT_EQ(wrong, 0) << "device pixels not of their page pixel's colour";
}

INSTANTIATE_TEST_SUITE_P(Ratios, CanvasDensityTest, ::testing::Values(1, 2, 3));

} // namespace
} // namespace cartelio
