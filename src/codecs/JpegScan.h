#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>   // jpeglib.h needs FILE
#include <jpeglib.h>

#include <memory>
#include <vector>

namespace cartelio {

struct FreeBlocks {
    void operator()(JBLOCK* blocks) const;
};

// The coefficient blocks of one component, row after row.
struct ComponentBlocks {
    std::unique_ptr<JBLOCK[], FreeBlocks> blocks;
    JDIMENSION wide = 0, high = 0;
    JBLOCKROW Row(JDIMENSION row) const { return blocks.get() + static_cast<std::size_t>(row) * wide; }
};

// The quantised DCT coefficients of the scan that `info` stands at after jpeg_read_header,
// in libjpeg's layout, entropy-decoded on all cores although the data has no restart markers.
// Each piece of the data is first decoded from a guessed state until its decoding meets the
// one carried on from the piece before (Huffman codes fall back into step within a few
// blocks); then every piece is decoded again from its known state, storing its blocks.
//
// Taken: 8-bit sequential Huffman pictures of one scan holding every component, each with its
// tables defined, no restart interval, and whole MCUs when the scan interleaves. Empty for any other picture, and when
// the data is not exactly valid: a code its table lacks, coefficients past a block's end, a
// DC value out of range, data missing or left over before the end marker, a marker other
// than EOI after the scan. The caller then lets libjpeg decide. `pieceBytes` is the size the
// data is cut into; 0 picks it from the usable cores. Only reads `info` and its data; the
// warnings libjpeg gave on the header are the caller's to weigh.
std::vector<ComponentBlocks> DecodeScanInParallel(const jpeg_decompress_struct& info, std::size_t pieceBytes = 0);

// The blocks of a scan that DecodeScanInParallel takes (partial MCUs too), entropy-decoded
// once on all cores: each piece of the data keeps the blocks of its first decoding, and once
// the pieces have met, each gives those from where its right decoding starts, their DC values
// moved by what was seen before it. Coefficients as libjpeg keeps them (16 bits, DC values
// wrapped). Null for any other scan, when the decoding from the start meets a code that cannot
// be, when the data ends before the picture's blocks, or when the pieces would keep more than
// a quarter more blocks than the picture has. The data after the picture's blocks is not read.
class DecodedScan {
public:
    ~DecodedScan();
    int BlocksPerMcu() const;
    std::uint64_t RowBlocks() const;   // blocks in a row of MCUs (libjpeg's iMCU row)
    // Blocks [block, block + count) in the order of the data into out[0 .. count); `part` is
    // where the last call found its blocks (0 at first), so that reading along is quick.
    void Blocks(std::uint64_t block, int count, JBLOCKROW* out, std::size_t& part) const;

private:
    friend std::unique_ptr<DecodedScan> DecodeScanOnce(const jpeg_decompress_struct&, std::size_t);
    DecodedScan();
    struct Kept;
    std::unique_ptr<Kept> m_kept;
};
std::unique_ptr<DecodedScan> DecodeScanOnce(const jpeg_decompress_struct& info, std::size_t pieceBytes = 0);

} // namespace cartelio
