#pragma once

#include <QImage>

#include <cstdint>

class QIODevice;

namespace cartelio {

// Decodes the PNG that `device` holds from its current position, through libpng, into
// Format_RGB32: every bit depth and colour type libpng reads, interlaced or not, 16-bit
// samples scaled to 8 bits with rounding, transparency (an alpha channel or a tRNS colour or
// palette entries) composited onto white. The file's gamma and colour profile are not
// applied: the samples are taken as they are. A null image when libpng refuses the file, when
// it ends early, or when its declared size exceeds `maxPixels`, which is checked before any
// row is decoded or the raster allocated.
QImage ReadPng(QIODevice& device, std::int64_t maxPixels);

} // namespace cartelio
