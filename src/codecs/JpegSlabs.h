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
// Each slab is decoded by libjpeg (its IDCT, upsampling and colour conversion) from a scan of
// its own: the file's data from an entry (JpegScan.h FindScanEntries), or from one of the
// file's restart intervals, beginning a row of MCUs above the slab and going on a row below
// it where the colours are upsampled down the picture, so that its pixels are exactly those
// of libjpeg's decoding of the whole file. Each row is converted by `convert` (when given)
// while in the cache and written where the picture made upright by `orientation`
// (Orientation.h) has it: the result is that upright picture, Format_RGB32.
//
// Null when the file is not one this takes, and the caller reads it whole: other than an
// 8-bit YCbCr or grey sequential Huffman picture of one scan, restart intervals that do not
// begin on rows of MCUs, data that the scan decoder does not find exactly valid, a slab that
// libjpeg warns about, fewer than two slabs. Each slab's libjpeg reads under the bounds of
// JpegReader.h. `pieceBytes` is the size the data is cut into to find the slabs (0: from the
// usable cores).
QImage ReadJpegInSlabs(const QByteArray& jpeg, const PictureProbe& probe, int orientation,
                       const RowConversion& convert, std::size_t pieceBytes = 0);

} // namespace cartelio
