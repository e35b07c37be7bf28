#pragma once

#include <QImage>
#include <QSize>

namespace cartelio {

// A new Format_RGB32 image of `size`, its pixels not initialised (null when `size` is empty
// or memory runs out). A large one (8 MB and more) lies on huge pages where the system
// offers them, so that filling it costs a few page faults instead of one per 4 KB page.
QImage NewLargeRaster(QSize size);

} // namespace cartelio
