#pragma once

#include "codecs/PictureMetadata.h"

#include <QByteArray>
#include <QImage>

#include <functional>

namespace cartelio {

// Colours of pictures read, converted to sRGB (the page's colours) by Little CMS with the
// relative colorimetric intent and black point compensation. Profiles come from outside:
// one that lcms refuses, or whose colour space is not the pixels', is ignored and the
// pixels are taken as sRGB. The rows are converted on all cores.

// `image` (Format_RGB32, or Format_Grayscale8 for a grey profile) converted in place from
// the colours of `icc` (an RGB or grey profile); false, the image untouched, when the
// profile is not one for it.
bool ConvertProfileToSrgb(QImage& image, const QByteArray& icc);

// `image` (Format_RGB32) of a PNG without a profile converted in place from what its cHRM
// and gAMA chunks say (sRGB's primaries when only gAMA is there); false, untouched, when
// the chunks say nothing, say sRGB, or there is an sRGB chunk.
bool ConvertPngChunksToSrgb(QImage& image, const PngColourChunks& chunks);

// The conversion ConvertProfileToSrgb does for Format_RGB32 rows of an RGB or grey profile,
// row by row (from several threads at once); empty when the profile is not one for them. It is
// made on another thread while the caller goes on, and the first row converted waits for it;
// a profile that lcms refuses only then leaves the rows as they are.
std::function<void(QRgb* row, int width)> SrgbRowsOf(const QByteArray& icc);

// CMYK samples (4 bytes a pixel, `stride` bytes a row, `inverted` when stored as Adobe's
// writers store them, 255 meaning no ink) to a Format_RGB32 picture: through `icc` when it
// is a CMYK profile lcms takes, otherwise R = (255 - C)(255 - K) / 255 and so on.
QImage CmykToSrgb(const uchar* samples, int width, int height, qsizetype stride, bool inverted,
                  const QByteArray& icc);

} // namespace cartelio
