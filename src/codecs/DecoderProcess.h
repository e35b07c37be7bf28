#pragma once

#include "ByteSink.h"
#include "DecoderProtocol.h"
#include "JpegTurn.h"

#include <QByteArray>
#include <QIODevice>
#include <QImage>
#include <QString>

namespace cartelio {

// Outside decoders (libpng, libjpeg, giflib, libtiff, libwebp, libheif, libjxl and Qt's
// plugins) run in a decoder process of their own, `cartelio-decoder`: it is handed a file's
// bytes (never a path), cannot open files or sockets, lives under a memory and a time limit,
// serves one file and exits. Its pixels come back in a memfd that it sealed; the seals and
// the announced size are checked before the pixels are mapped.

enum class SandboxedDecode {
    Decoded,
    Undecodable,   // the decoder refused the content
    Failed,        // the decoder crashed, hung, ran out of memory, broke the protocol or could not start
};

struct SandboxedPicture {
    QImage image;                 // Format_RGB32, null unless Decoded
    SandboxedDecode status = SandboxedDecode::Failed;
};

// Decodes `bytes` in a decoder process: the one started ahead when there is one, else a new
// one. Starts the next one before returning. Thread-safe; reads are served one at a time.
// With `asStored`, the pixels as the file holds them (PictureReading::AsStored).
SandboxedPicture DecodeInDecoderProcess(const QByteArray& bytes, bool asStored = false);
// The same for the rest of `file` (copied into the memfd the decoder is handed; a RegularFile
// as far as it went when opened). With `kept`, also the bytes the decoder was handed, copied
// while it decodes them; empty unless the picture was decoded.
SandboxedPicture DecodeInDecoderProcess(QIODevice& file, QByteArray* kept = nullptr);

// `jpeg` (a whole JPEG file) turned losslessly by `turn` in a decoder process, as
// TurnJpegLosslessly turns it (libjpeg and TurboJPEG are outside code), with `segments`
// (JpegSegmentBytes) put in after its start marker and its JFIF segment. The turned file is
// handed to `sink` at once, once the seals and the size of the decoder's memfd are checked
// (at most 4 x the file and the segments, + 16 MiB). Decoded when the sink took it all;
// Undecodable when no exact turn is made (TurnJpegLosslessly's empty answer); Failed when the
// decoder crashed, hung, ran out of memory, broke the protocol or could not start, or the sink
// refused the bytes. Nothing is handed to the sink unless the whole file is there.
SandboxedDecode TurnJpegInDecoderProcess(const QByteArray& jpeg, JpegTurn turn, const QByteArray& segments,
                                         const ByteSink& sink);
// The same for the rest of `jpeg` (a RegularFile is copied by the kernel into the memfd the
// decoder is handed).
SandboxedDecode TurnJpegInDecoderProcess(QIODevice& jpeg, JpegTurn turn, const QByteArray& segments,
                                         const ByteSink& sink);

// Starts the next decoder process ahead of the next read, if none is waiting. Cheap: the
// process loads its libraries on its own while the program goes on.
void PrepareDecoderProcess();

// Starts the next decoder process if none is waiting, and waits at most `timeoutMs` until it
// has loaded its decoders and shut itself in; true once it is ready (for benchmarks that time
// a read alone, as a person's read finds it).
bool WaitForDecoderProcess(int timeoutMs);

// Ends the decoder process waiting for a read, if any (at exit).
void StopDecoderProcess();

// The decoder executable: beside the program, in ../libexec/cartelio beside it, or (for
// the build tree's tests) where the build made it. Empty when none is there.
QString DecoderExecutable();

// For tests: a decoder run with `hook` (see DecoderProtocol.h) on `bytes`, under
// `timeLimitMs`. Returns the decode's status and, for the probes, the errno the decoder met
// in `probeErrno` (-1 when the decoder gave no answer).
SandboxedPicture DecodeWithHookForTesting(const QByteArray& bytes, DecoderHook hook, int timeLimitMs,
                                          int* probeErrno = nullptr);
// For tests: the next request of any kind (a decode or a turn) runs with `hook` under
// `timeLimitMs`; the one after it as usual.
void HookNextDecoderRequestForTesting(DecoderHook hook, int timeLimitMs);

} // namespace cartelio
