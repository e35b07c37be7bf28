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

// A place at the start of a row of MCUs (libjpeg's iMCU row) from which the scan's data
// reads as the scan of a picture of its own, which starts there: its DC predictors are 0, so
// the first DC code of each component is coded again for its value, and the bits after it are
// the scan's as they are.
struct ScanEntry {
    JDIMENSION row = 0;
    const std::uint8_t* byte = nullptr;   // the byte holding the first bit, in the scan's data
    int skip = 0;                         // bits of that byte before it
    // The DC codes coded again: `length` bits at `offset` bits from the entry, replaced by the
    // `codeLength` low bits of `code`.
    struct Dc {
        std::uint64_t offset = 0, length = 0;
        std::uint32_t code = 0;
        int codeLength = 0;
    };
    int dcCount = 0;
    Dc dc[MAX_COMPS_IN_SCAN];
};

// Entries of the scan `info` stands at after jpeg_read_header, the first at row 0, found on
// all cores as DecodeScanInParallel finds its pieces: one near the start of each piece that
// it finds the right decoding of (the first row whose DC values the tables can code).
// Taken: what DecodeScanInParallel takes, partial MCUs too. Empty for any other scan or when
// the decoding from the start meets a code that cannot be. Only the entries' places are
// known to decode as libjpeg decodes them: the data after them is not checked.
struct ScanEntries {
    std::vector<ScanEntry> entries;
    const std::uint8_t* scanEnd = nullptr;   // the marker after the data
};
ScanEntries FindScanEntries(const jpeg_decompress_struct& info, std::size_t pieceBytes = 0);

// The scan's data from an entry on, as the scan of its own is coded: the DC codes replaced,
// the rest of the bits moved to follow them, 0xFF bytes stuffed; at the end of the data its
// last byte filled with ones and an end marker.
class EntryData {
public:
    EntryData(const ScanEntry& entry, const std::uint8_t* scanEnd);
    // Up to `room` (at least 64) bytes more into `out`; 0 once all was given.
    std::size_t Read(std::uint8_t* out, std::size_t room);

private:
    ScanEntry m_entry;
    const std::uint8_t* m_p = nullptr;
    const std::uint8_t* m_end = nullptr;
    std::uint64_t m_in = 0;   // bits read, from the top
    int m_inBits = 0;
    std::uint64_t m_taken = 0;   // bits of the data since the entry, read or skipped
    std::uint64_t m_out = 0;     // bits to write, from the top
    int m_outBits = 0;
    int m_dc = 0;                // the next DC code to replace
    bool m_done = false;
};

} // namespace cartelio
