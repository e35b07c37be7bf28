#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace cartelio {

// Fills `raw` with the uncompressed bytes of piece `index`; false when it failed. Called from
// several threads at once, always for pieces no other call asks for.
using RawPiece = std::function<bool(int index, std::vector<std::uint8_t>& raw)>;

// One piece of a zlib stream as it is handed on: the stream's header before the first piece,
// the piece's deflate data, and the stream's Adler-32 after the last. Concatenated in order,
// the pieces are one zlib stream of all the raw bytes.
struct ZlibPiece {
    const std::uint8_t* head;
    std::size_t headSize;
    const std::uint8_t* data;
    std::size_t dataSize;
    const std::uint8_t* tail;
    std::size_t tailSize;
};

// Deflates the pieces 0 .. count - 1 on the cores this process may use, each on its own
// (without the window of the one before, so that they can be made at once), and hands them
// to `take` in order as soon as each and those before it are done; a piece is dropped once
// taken. Each worker thread makes its filler from `worker` once, so that it owns its
// buffers. False when a piece or a take failed (no piece starts and no take runs after that),
// or when memory ran out.
// `level` is libdeflate's (1 fastest .. 12 smallest).
bool DeflateInOrder(int count, const std::function<RawPiece()>& worker,
                    const std::function<bool(const ZlibPiece&)>& take, int level);

} // namespace cartelio
