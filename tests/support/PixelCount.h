#pragma once

#include "platform/Surface.h"

namespace cartelio::testing {

// Counts the pixels of `colour` in the rectangle (x, y, w, h) of `surface`; pixels outside
// the raster count as no colour.
inline int CountColour(const Surface& surface, int x, int y, int w, int h, Colour colour)
{
    int count = 0;
    for (int py = y; py < y + h; ++py)
        for (int px = x; px < x + w; ++px)
            count += surface.GetPixel(px, py) == colour;
    return count;
}

// How many pixels of two pictures of one size differ in colour (alpha, format and metadata
// such as a colour space aside); -1 when their sizes differ.
inline int CountDifferentPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return -1;
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            count += (a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF);
    return count;
}

} // namespace cartelio::testing
