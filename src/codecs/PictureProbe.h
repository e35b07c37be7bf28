#pragma once

#include "ReadableFormat.h"

#include <QByteArray>
#include <QSize>

#include <cstdint>
#include <optional>

class QIODevice;

namespace cartelio {

// What a picture file's headers declare, read before any pixel is decoded, and what decoding
// it may cost at most. The budget is the cost of a picture of that size and kind: per pixel a
// raster of 4 bytes and at most one more while it is made, plus libjpeg's whole-image
// coefficients for a JPEG read in several scans (fuzz/README.md has the table).
struct PictureProbe {
    ReadableFormat format = ReadableFormat::Png;
    QSize size;                           // of the picture decoding gives
    std::int64_t budgetBytes = 0;         // what reading it may cost
    // JPEG only: the bytes of all of the picture's DCT coefficients, which libjpeg holds at once
    // when the data comes in several scans (progressive, or a first scan without every
    // component), and the blocks decoded over all scans.
    std::int64_t coefficientBytes = 0;
    bool multiScan = false;
    std::int64_t scanBlocks = 0;
};

// The probe of the picture file `device` holds from its current position (left where it was),
// reading its headers only (a JPEG's markers between its scans too). None when the content is
// damaged: not one of the readable formats, headers cut off or inconsistent, a size over
// kMaxPicturePixels, data too short for the size declared (a Huffman-coded JPEG scan takes at
// least a bit for every block it covers when it carries DC values, zlib data in a PNG shrinks
// at most 1032 to 1, an uncompressed BMP holds every row), or a JPEG whose scans would decode
// more blocks than kMaxScanBlocksPerBlock times its blocks. An ICO is judged by the header of
// its first picture (the one decoded), a PNG or BMP of its own, whatever its directory says.
std::optional<PictureProbe> ProbePicture(QIODevice& device);
std::optional<PictureProbe> ProbePicture(const QByteArray& bytes);

// The entropy-coded data of a JPEG scan in memory, `size` bytes at `bytes`, from `at` up to
// the next marker other than a restart: its bytes as ProbePicture counts them (a stuffed zero
// byte's pair once, restart markers and fill bytes not), `at` left on that marker, else on
// the end, or, when the data ends in the middle of a marker, where the probe of a device,
// reading it in pieces of 1 MiB, leaves it (the start of its last piece). Counted in pieces of
// `pieceBytes` (0: chosen here) on the usable cores.
std::int64_t JpegScanDataBytes(const char* bytes, std::int64_t size, std::int64_t& at, std::int64_t pieceBytes = 0);

// Scans may decode each block of a JPEG this many times in all (a progressive picture as
// encoders make them decodes each block in 2 to 10 scans), beyond kFreeScanBlocks.
inline constexpr std::int64_t kMaxScanBlocksPerBlock = 24;
inline constexpr std::int64_t kFreeScanBlocks = std::int64_t(1) << 20;

// What a lossless turn of a JPEG of `fileBytes` with this probe may cost: the file, the
// source's coefficients and the turned ones, and the written file.
std::int64_t LosslessTurnBudget(const PictureProbe& probe, std::int64_t fileBytes);

} // namespace cartelio
