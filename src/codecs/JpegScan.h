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

// The blocks of a scan that DecodeScanInParallel takes, found on all cores as it finds them
// but not stored: where each block begins and its DC predictor are kept (16 bytes a block
// against 128 for its coefficients), so that each can be decoded on its own, in any order, on
// several threads at once. Null when DecodeScanInParallel would find the data not exactly
// valid, but for a DC value out of range: kept in 16 bits as libjpeg keeps it.
class ScanBlocks {
public:
    ~ScanBlocks();
    // Blocks of component `component` across and down.
    JDIMENSION Wide(int component) const;
    JDIMENSION High(int component) const;
    // The block at `row`, `column` of component `component` into `out`, coefficients as libjpeg
    // keeps them; false outside the component.
    bool Decode(int component, JDIMENSION row, JDIMENSION column, JCOEF* out) const;

private:
    friend std::unique_ptr<ScanBlocks> IndexScanBlocks(const jpeg_decompress_struct&, std::size_t);
    ScanBlocks();
    struct Found;
    std::unique_ptr<Found> m_found;
};
std::unique_ptr<ScanBlocks> IndexScanBlocks(const jpeg_decompress_struct& info, std::size_t pieceBytes = 0);

// Rows of MCUs (libjpeg's iMCU rows) of a scan that DecodeScanInParallel takes (partial MCUs
// too) where its blocks can be decoded from, found on all cores as DecodeScanInParallel finds
// its pieces: row 0, and the first row after the start of each piece whose right decoding it
// finds, with the DC values seen before it. Null for any other scan, or when the decoding from
// the start meets a code that cannot be. Only the way to these rows is known to be valid.
// With `pieceBytes` at least the data's size the data is not decoded at all: only row 0.
class ScanRows {
public:
    ~ScanRows();
    std::vector<JDIMENSION> rows;   // ascending, from 0

    // A decoding along the scan, as libjpeg's entropy decoder hands on its blocks.
    class Decoding {
    public:
        Decoding();
        ~Decoding();

    private:
        friend class ScanRows;
        struct State;
        std::unique_ptr<State> m_state;
    };
    // `decoding` standing at the start of row rows[i].
    void Start(std::size_t i, Decoding& decoding) const;
    // The next MCU's blocks, in the order of the MCU, coefficients as libjpeg keeps them;
    // false for a code that cannot be, coefficients past a block's end, or data read past its
    // end or past the picture's blocks.
    bool Next(Decoding& decoding, JBLOCKROW* blocks) const;
    // The MCUs of the scan, and the blocks of each.
    std::uint64_t Mcus() const;
    int BlocksPerMcu() const;
    // The bytes of the scan's data.
    std::uint64_t DataBytes() const;

    // A decoding begun at a guessed place far into the data, its blocks kept as it goes. Where
    // a decoding carried on from the start meets it at the start of an MCU (the same bit, Huffman
    // codes falling back into step within a few blocks), both decode alike from there: the
    // later MCUs are those it kept, with the DC predictors the meeting tells. It begins again
    // one byte further on after a code that cannot be until it has kept its first marks.
    class Guess {
    public:
        Guess();
        ~Guess();

    private:
        friend class ScanRows;
        struct State;
        std::unique_ptr<State> m_state;
    };
    // Where a decoding from the start met a guess.
    struct Meeting {
        std::size_t mark = 0;          // of the guess's marks, looked at in order
        std::uint64_t index = 0;       // the guess's kept block the meeting stands at
        std::uint64_t block = 0;       // the scan's block there
        std::uint32_t dc[MAX_COMPS_IN_SCAN] = {};   // what turns the guess's DC predictors into the scan's
    };
    enum class Guessed { Decoded, Full, Ended };
    enum class Meet { NotYet, Met, Passed };
    // `guess` begun at the first whole byte at or after `byte` of the data, with room for
    // `capacity` blocks; false when that lies past the data or the room is not there.
    bool BeginGuess(std::uint64_t byte, std::size_t capacity, Guess& guess) const;
    // The guess's next MCU decoded and kept: Full when it has no room for it, Ended when it
    // cannot be decoded (and no new start is made), or lies past the data.
    Guessed NextGuessed(Guess& guess) const;
    // Whether the guess keeps no more marks; its blocks kept so far.
    bool GuessSettled(const Guess& guess) const;
    std::uint64_t GuessedBlocks(const Guess& guess) const;
    // Whether `decoding` has reached where the guess began (its marks lie after it).
    bool ReachedGuess(const Decoding& decoding, const Guess& guess) const;
    // Whether `decoding`, at the start of an MCU, meets the guess there (once the guess keeps no
    // more marks, or has ended); Passed once it is past every mark.
    Meet MeetGuess(const Decoding& decoding, const Guess& guess, Meeting& meeting) const;
    // The MCU of the guess's kept blocks from `index` on, as the scan has it, to `blocks`.
    void TakeGuessed(const Guess& guess, const Meeting& meeting, std::uint64_t index, JBLOCKROW* blocks) const;
    // `decoding` standing where the guess, met and ended Full, stopped.
    void ResumeAfterGuess(const Guess& guess, const Meeting& meeting, Decoding& decoding) const;

private:
    friend std::unique_ptr<ScanRows> FindScanRows(const jpeg_decompress_struct&, std::size_t);
    ScanRows();
    struct Found;
    std::unique_ptr<Found> m_found;
};
std::unique_ptr<ScanRows> FindScanRows(const jpeg_decompress_struct& info, std::size_t pieceBytes = 0);

} // namespace cartelio
