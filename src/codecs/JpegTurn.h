#pragma once

#include "codecs/ByteSink.h"

#include <QByteArray>

#include <cstddef>
#include <functional>
#include <span>

namespace cartelio {

// The program's turns, then the other three exact changes of a picture: reflections across
// the main diagonal (Transpose) and the other one (Transverse), and top and bottom exchanged.
enum class JpegTurn { Clockwise, Half, Anticlockwise, Mirror, Transpose, Transverse, FlipVertical };

// `jpeg` (a whole JPEG file, taken over so that it can be released early) turned in the
// compressed domain: the result holds the source's DCT coefficients moved and signed for the
// turn, so nothing is quantised again. No marker of the source (EXIF, ICC, comments) is
// copied, as decoding keeps none. An 8-bit YCbCr or grey picture of whole MCUs is encoded in
// slabs of MCU rows on all cores, joined by restart markers; other pictures go through
// TurboJPEG's exact transform. Empty when the bytes are not a JPEG that reads without a
// warning, the probe of its headers calls it damaged (PictureProbe.h), libjpeg would need
// more memory for its coefficients than the probe allows or decode more blocks in its scans,
// or its size does not allow an exact turn (edge blocks cut off by the size, in the direction
// the turn moves them).
QByteArray TurnJpegLosslessly(QByteArray jpeg, JpegTurn turn);
// The same file handed to `sink` as it is made (each slab as soon as it and those before it
// are done); false as the above is empty, or when the sink refuses bytes, after which no slab
// starts and nothing more is handed to it.
bool TurnJpegLosslessly(QByteArray jpeg, JpegTurn turn, const ByteSink& sink);

// Bytes of a file being made, in place.
struct ByteRun {
    const unsigned char* data;
    std::size_t size;
};

// The turned file handed on in pieces made on several cores: `made(piece, runs)` runs on the
// core that made piece `piece` (0, 1, ...; in any order, several at once) with its bytes, the
// runs one after another, which it must copy; then `handed(piece, last)` runs in the order of
// the file, on the calling thread. A false from either ends the turn, which fails; no piece
// starts after it. The pieces are the slabs of the parallel way, or one for the whole file.
struct TurnedPieces {
    std::function<bool(int piece, std::span<const ByteRun> runs)> made;
    std::function<bool(int piece, bool last)> handed;
};
bool TurnJpegLosslessly(QByteArray jpeg, JpegTurn turn, const TurnedPieces& pieces);

} // namespace cartelio
