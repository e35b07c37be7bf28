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
// the whole file. Its blocks come from the scan decoder from a row it found (JpegScan.h
// FindScanRows), handed to libjpeg in place of its own entropy decoding, or, in a file with
// restart intervals that begin rows of MCUs, from libjpeg's own decoding of the intervals from
// the slab's first. With fewer than 4 cores, or where no two slabs are found, libjpeg decodes
// the whole file as one slab. Each row is converted by `convert` (when given) while in the
// cache and written where the picture made upright by `orientation` (Orientation.h) has it:
// the result is that upright picture, Format_RGB32, and the only raster made.
//
// Null when the file is not one this takes, and the caller reads it whole: other than an
// 8-bit YCbCr or grey sequential Huffman picture of one scan, or a slab that libjpeg warns
// about or whose data the scan decoder finds not valid. Each slab's libjpeg reads under the
// bounds of JpegReader.h. `pieceBytes` is the size the data is cut into to find slabs (0: from
// the usable cores; given, slabs are looked for with any number of cores).
//
// Read as one slab, the scan's blocks are decoded on a second thread; the last part of a scan
// of more than a few kilobytes on a third one too, from a guessed place in its data, where the
// decoding from the start meets it. `reading`, when given, tells how it went.
struct SlabReading {
    std::size_t slabs = 0;
    bool guessMet = false;   // the decoding from the start met the guessed one
};
QImage ReadJpegInSlabs(const QByteArray& jpeg, const PictureProbe& probe, int orientation,
                       const RowConversion& convert, std::size_t pieceBytes = 0, SlabReading* reading = nullptr);

} // namespace cartelio
