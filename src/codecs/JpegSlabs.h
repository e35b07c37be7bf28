#pragma once

#include "codecs/PictureProbe.h"

#include <QByteArray>
#include <QImage>

#include <cstddef>
#include <functional>

namespace cartelio {

// What is done to each row of a picture read before it takes its place (from several
// threads at once, each row once).
using RowConversion = std::function<void(QRgb* row, int width)>;

// The JPEG file `jpeg`, which `probe` describes, decoded on all cores in slabs of rows of MCUs.
// Each slab is decoded by libjpeg (its IDCT, upsampling and colour conversion) as a picture of
// its own that begins a row of MCUs above the slab and goes on a row below it where the colours
// are upsampled down the picture, so that its pixels are exactly those of libjpeg's decoding of
// the whole file. Its blocks are those of the scan entropy-decoded once on all cores
// (JpegScan.h DecodeScanOnce), handed to libjpeg in place of its own entropy decoding, or, in a
// file with restart intervals that begin rows of MCUs, libjpeg's own decoding of the intervals
// from the slab's first. Each row is converted by `convert` (when given) while in the cache
// and written where the picture made upright by `orientation` (Orientation.h) has it: the
// result is that upright picture, Format_RGB32, and the only raster made.
//
// Null when the file is not one this takes, and the caller reads it whole: other than an
// 8-bit YCbCr or grey sequential Huffman picture of one scan, restart intervals that do not
// begin on rows of MCUs or are not in order, data that the scan decoder does not find valid up
// to the picture's last block, a slab that libjpeg warns about, fewer than two slabs. Each
// slab's libjpeg reads under the bounds of JpegReader.h. `pieceBytes` is the size the data is
// cut into (0: from the usable cores).
QImage ReadJpegInSlabs(const QByteArray& jpeg, const PictureProbe& probe, int orientation,
                       const RowConversion& convert, std::size_t pieceBytes = 0);

} // namespace cartelio
