#pragma once

#include "ViewScale.h"

#include <QImage>
#include <QRect>

namespace cartelio {

// What the canvas shows in `screen` (canvas pixels) of an RGB32 `page` at `scale`, as an
// RGB32 image of screen.size(). Reduced, each screen pixel is the average of the page
// area it covers, weighted by how much of each page pixel it covers (the part of that
// area within the page; white where it covers none); enlarged, the page pixel at the
// screen pixel's centre. A pixel depends only on its own position, never on `screen`,
// so regions shown apart join without seams. Large regions are split over threads.
QImage ScaledRegion(const QImage& page, ViewScale scale, const QRect& screen);

} // namespace cartelio
