#pragma once

#include "codecs/ByteSink.h"
#include "codecs/PictureRows.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <cstdint>
#include <vector>

namespace cartelio {

// An ancillary chunk, written after the image data and before IEND, or with
// `beforeImageData` after the header chunks and before the image data.
struct PngChunk {
    QByteArray type;   // four ASCII letters, the first lower case (ancillary)
    QByteArray data;
    bool beforeImageData = false;
};

// How the rows are cut into bands that are filtered and deflated on their own. The cut
// depends on the size only, so a picture gives the same file on any machine.
struct PngBands {
    int rowsPerBand = 0;
    int count = 0;
};
PngBands PngBandsFor(QSize size);

// Writes an 8-bit RGB PNG of a picture of `size` whose rows come from `rows` into `sink`, chunk
// by chunk: each band's image data as soon as it and the bands before it are done, so that no
// more than the bands in flight is held. Each row takes the filter whose bytes have the least
// sum of absolute values (as signed bytes), as libpng's adaptive filtering does; the bands are
// deflated in parallel and joined into one zlib stream. `chunks` follow the image data in
// their order (those marked `beforeImageData` come before it, after IHDR, sRGB and pHYs). A resolution (pHYs) is stored when `dotsPerMeter` is not empty. False on
// failure: empty size, a chunk type that is not four ASCII letters, out of memory, or the sink
// refusing bytes, after which no band starts and nothing more is handed to it.
bool WritePng(QSize size, const PictureRows& rows, const ByteSink& sink, const std::vector<PngChunk>& chunks = {},
              QSize dotsPerMeter = {});
// `image` with its resolution, as Qt's writer stores it.
bool WritePng(const QImage& image, const ByteSink& sink, const std::vector<PngChunk>& chunks = {});

// The image data of WritePng's PNG alone: the one zlib stream its IDAT chunks hold, joined
// (each row preceded by its filter type byte, the PNG predictors), handed to `sink` piece by
// piece in order; what a PDF image with Flate and the PNG predictors holds too. False on
// failure as WritePng.
bool WritePngImageData(QSize size, const PictureRows& rows, const ByteSink& sink);

// The same PNGs as WritePng's, made in memory; empty on failure.
QByteArray EncodePng(QSize size, const PictureRows& rows, const std::vector<PngChunk>& chunks = {},
                     QSize dotsPerMeter = {});
QByteArray EncodePng(const QImage& image, const std::vector<PngChunk>& chunks = {});

} // namespace cartelio
