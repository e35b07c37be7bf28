#pragma once

#include <QImage>
#include <QSize>

namespace cartelio {

// A new Format_RGB32 image of `size`, its pixels not initialised (null when `size` is empty
// or memory runs out). A large one (8 MB and more) lies on huge pages where the system
// offers them, so that filling it costs a few page faults instead of one per 4 KB page.
QImage NewLargeRaster(QSize size);

// Where this process's large rasters come from instead, when a source is set and gives one
// (a null image from it means the usual place): the decoder process lays the picture it
// decodes in the memory it hands on. Set before any other thread makes rasters.
using LargeRasterSource = QImage (*)(QSize size);
void SetLargeRasterSource(LargeRasterSource source);

} // namespace cartelio
