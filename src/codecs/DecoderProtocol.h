#pragma once

#include <cstddef>
#include <cstdint>

namespace cartelio {

// The messages between the program and a decoder process, over one SOCK_SEQPACKET socket
// (fd kDecoderSocketFd in the decoder). Each travels in one packet; a request and a turned
// file also carry one file descriptor, a decoded picture PixelParts(size) of them.
//
// decoder -> program: DecoderReady, once its libraries are loaded and its sandbox is set.
// program -> decoder: DecodeRequest with the file's bytes in sealed memfds, one after
//                      another, each but the last a whole number of pages long.
// decoder -> program: DecodeReply, with the pixels when `status` is Decoded: their bytes
//                      cut into parts of kPixelPartBytes (the last holds the rest), each in
//                      a memfd sealed against shrinking, growing and writing. Then it exits.
//                      Before it, PixelPart replies may hand on parts as soon as they are
//                      whole and sealed (one memfd each, `part` its index, the size that of
//                      the picture they are of), so that the program maps them in while the
//                      rest is decoded; the Decoded reply still carries every part.
// A request of `task` TurnJpeg instead hands it a JPEG file followed by `segmentBytes` of
// JPEG segments; it answers with the file turned losslessly by `jpegTurn` (JpegTurn), the
// segments put in after its start marker and JFIF segment, in parts as they are made: each
// a memfd sealed alike, `fileBytes` long, in a TurnedPart reply, the last in a Turned one.
// It answers Undecodable (after any parts) when no exact turn is made.

inline constexpr int kDecoderSocketFd = 3;

// The pixels travel in parts, each a memfd of its own, so that their pages are made on several
// cores at once: the faults of one memfd's pages take its lock in turn.
inline constexpr std::size_t kPixelPartBytes = std::size_t(8) << 20;
inline constexpr std::size_t kMaxPixelParts = 200;   // a packet carries at most 253 descriptors

inline constexpr std::size_t PixelParts(std::size_t bytes) { return (bytes + kPixelPartBytes - 1) / kPixelPartBytes; }
inline constexpr std::size_t PixelPartBytes(std::size_t bytes, std::size_t part)
{
    return part + 1 < PixelParts(bytes) ? kPixelPartBytes : bytes - part * kPixelPartBytes;
}

// The parts a request's bytes travel in: kInputPartBytes (smaller than the pixels', so that a
// photo's file is copied in on as many cores), or a multiple of it that keeps them within
// kMaxPixelParts.
inline constexpr std::size_t kInputPartBytes = std::size_t(2) << 20;
inline constexpr std::size_t InputPartBytes(std::uint64_t bytes)
{
    const std::uint64_t parts = (bytes + kInputPartBytes - 1) / kInputPartBytes;
    const std::uint64_t times = (parts + kMaxPixelParts - 1) / kMaxPixelParts;
    return kInputPartBytes * static_cast<std::size_t>(times < 1 ? 1 : times);
}
inline constexpr std::uint32_t kDecoderMagic = 0x43445231;   // "CDR1"

enum class DecoderHook : std::uint32_t {
    None = 0,
    Crash = 1,        // the decoder dies of a signal before it answers
    Hang = 2,         // it never answers
    Exhaust = 3,      // it allocates without bound
    OpenFile = 4,     // it tries to open a file and answers with the errno it got
    OpenSocket = 5,   // it tries to make a socket and answers with the errno it got
    BadSeals = 6,     // it answers with pixels it did not seal (the last part of them)
    BadSize = 7,      // it announces a larger picture than its pixels hold
    Killed = 8,       // it is killed (SIGKILL) before it answers
    CutOutput = 9,    // it tries to write into its standard output at an offset, then to cut it,
                      // and answers with the first errno other than EACCES it got (else EACCES)
    StrayPart = 10,   // it hands on, ahead of the picture's, a first part of other bytes
};

struct DecoderReady {
    std::uint32_t magic = kDecoderMagic;
};

enum class DecoderTask : std::uint32_t {
    Decode = 0,
    TurnJpeg = 1,
};

struct DecodeRequest {
    std::uint32_t magic = kDecoderMagic;
    DecoderHook hook = DecoderHook::None;
    std::uint64_t size = 0;           // bytes of the file in the memfd
    std::uint32_t asStored = 0;       // 1: the pixels as stored (PictureReading::AsStored)
    DecoderTask task = DecoderTask::Decode;
    std::uint32_t jpegTurn = 0;       // TurnJpeg: the JpegTurn
    std::uint64_t segmentBytes = 0;   // TurnJpeg: bytes of segments after the file in the memfd
};

enum class DecodeStatus : std::uint32_t {
    Decoded = 0,
    Undecodable = 1,
    Probed = 2,                       // answer to OpenFile / OpenSocket / CutOutput: `probeErrno`
    Turned = 3,                       // answer to TurnJpeg: the turned file's last part, `fileBytes` long
    TurnedPart = 4,                   // a part of the turned file, `fileBytes` long; more follow
    PixelPart = 5,                    // a part of the pixels, `part`, ahead of the Decoded reply
};

struct DecodeReply {
    std::uint32_t magic = kDecoderMagic;
    DecodeStatus status = DecodeStatus::Undecodable;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int64_t bytesPerLine = 0;    // Format_RGB32 rows, packed: width * 4
    std::int32_t dotsPerMeterX = 0;
    std::int32_t dotsPerMeterY = 0;
    std::int32_t probeErrno = 0;
    std::int64_t fileBytes = 0;
    std::uint32_t part = 0;           // PixelPart: which one
};

} // namespace cartelio
