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

} // namespace cartelio::testing
