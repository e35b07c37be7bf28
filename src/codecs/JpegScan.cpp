#include "JpegScan.h"

#include "platform/OrderedWork.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>

namespace cartelio {
namespace {

constexpr int kLookBits = 11;
// The kinds of HuffmanTable::coefficient: a coefficient whose extra bits were looked up too
// (or a run of 16 zeros, a coefficient 0), one whose extra bits follow, the block's end.
constexpr std::int32_t kWhole = 1 << 13, kExtra = 1 << 14, kEnd = 1 << 15;
constexpr int kPassedEnd = 1 << 10;
constexpr int kPassBits = 12;   // looked up to pass over codes
// Block boundaries kept from the start of a piece's first decoding: where a decoding carried
// on from an earlier piece must meet it.
constexpr std::size_t kMaxMarks = 4096;
constexpr std::size_t kMinPieceBytes = 256 * 1024;
constexpr std::size_t kPiecesPerCore = 3;   // so that cores that finish early take more

// The natural-order index of each zigzag position.
constexpr int kNatural[DCTSIZE2] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                    12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                    35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                    58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// A Huffman table: codes of up to kLookBits bits are looked up, longer ones found by length.
struct HuffmanTable {
    std::uint16_t look[1 << kLookBits] = {};   // length << 8 | symbol; 0 for longer codes
    // For AC codes of up to kLookBits bits: what the code says, with the kind's flag (below),
    // the run of zeros << 5, and the bits to skip (code and, for kWhole, its extra bits);
    // kWhole: the coefficient's value << 16; kExtra: its extra bits' count << 9. 0 for longer codes.
    std::int32_t coefficient[1 << kLookBits] = {};
    // For AC codes, to pass over them: the codes and extra bits that lie wholly in the looked-up
    // bits, up to the block's end and to 63 coefficients, as the bits they take | the
    // coefficients they pass << 4 | kPassedEnd when the last is the block's end. 0 when the
    // first does not lie in them.
    std::uint16_t pass[1 << kPassBits] = {};
    std::int32_t maxCode[17] = {};             // the largest code of each length, -1 for none
    std::int32_t offset[17] = {};              // index in `values` of a code of that length, less the code
    std::uint8_t values[256] = {};
};

// False for a table libjpeg refuses as well: too many symbols, a code of all ones, a DC
// category above 15.
bool BuildTable(const JHUFF_TBL* table, bool dc, HuffmanTable& out)
{
    if (!table)
        return false;
    int count = 0;
    for (int length = 1; length <= 16; ++length)
        count += table->bits[length];
    if (count > 256)
        return false;
    std::copy(table->huffval, table->huffval + count, out.values);
    if (dc && std::any_of(out.values, out.values + count, [](std::uint8_t v) { return v > 15; }))
        return false;
    std::int32_t code = 0;
    int index = 0;
    for (int length = 1; length <= 16; ++length) {
        const int n = table->bits[length];
        out.offset[length] = index - code;
        out.maxCode[length] = n ? code + n - 1 : -1;
        for (int i = 0; i < n; ++i, ++code, ++index) {
            if (code >= (std::int32_t(1) << length))
                return false;
            if (length <= kLookBits) {
                const int spare = kLookBits - length;
                for (int low = 0; low < (1 << spare); ++low)
                    out.look[(code << spare) | low] = static_cast<std::uint16_t>(length << 8 | out.values[index]);
            }
        }
        // No code of all ones, as libjpeg requires.
        if (code >= (std::int32_t(1) << length))
            return false;
        code <<= 1;
    }
    if (!dc)
        for (int bits = 0; bits < (1 << kLookBits); ++bits) {
            const int look = out.look[bits];
            const int length = look >> 8, run = (look >> 4) & 15, size = look & 15;
            if (!look)
                continue;
            if (size == 0 && run != 15) {
                out.coefficient[bits] = kEnd | length;   // as libjpeg, any such run ends the block
            } else if (length + size <= kLookBits) {
                const int extra = size ? (bits >> (kLookBits - length - size)) & ((1 << size) - 1) : 0;
                const int value = size ? (extra < (1 << (size - 1)) ? extra - (1 << size) + 1 : extra) : 0;
                out.coefficient[bits] = value * 65536 + (kWhole | run << 5 | (length + size));
            } else {
                out.coefficient[bits] = kExtra | size << 9 | run << 5 | length;
            }
        }
    if (!dc)
        for (int bits = 0; bits < (1 << kPassBits); ++bits) {
            int used = 0, passed = 0, end = 0;
            while (used < kPassBits) {
                // The next code, the bits after the looked-up ones taken as zeros: it is
                // known only where it and its extra bits lie wholly in them.
                const int next = ((bits << used) & ((1 << kPassBits) - 1)) >> (kPassBits - kLookBits);
                const int look = out.look[next];
                const int length = look >> 8, run = (look >> 4) & 15, size = look & 15;
                if (!look || used + length + size > kPassBits)
                    break;
                if (size == 0 && run != 15) {
                    used += length;
                    end = kPassedEnd;
                    break;
                }
                const int step = size ? run + 1 : 16;
                if (passed + step > 63)
                    break;
                used += length + size;
                passed += step;
            }
            if (used)
                out.pass[bits] = static_cast<std::uint16_t>(used | passed << 4 | end);
        }
    return true;
}

// The entropy-coded bits, stuffed zeros removed; zeros once the data has run out.
struct Reader {
    const std::uint8_t* p = nullptr;
    const std::uint8_t* end = nullptr;   // the marker after the scan: every 0xFF before it is stuffed
    std::uint64_t buffer = 0;            // the next bits from the top; those below `bits` are zero
    int bits = 0;
    std::uint64_t loaded = 0;            // bytes put into the buffer, zeros past the end included

    std::uint64_t Position() const { return loaded * 8 - static_cast<std::uint64_t>(bits); }

    // At least 57 bits in the buffer.
    void Fill()
    {
        if (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            // No byte of the word is 0xFF: as many whole bytes as fit go in at once.
            if (((~word - 0x0101010101010101u) & word & 0x8080808080808080u) == 0) {
                const int n = (64 - bits) >> 3;
                const int filled = bits + 8 * n;
                buffer |= __builtin_bswap64(word) >> bits;
                if (filled < 64)
                    buffer &= ~std::uint64_t(0) << (64 - filled);
                p += n;
                loaded += static_cast<std::uint64_t>(n);
                bits = filled;
                return;
            }
        }
        while (bits <= 56) {
            std::uint64_t byte = 0;
            if (p < end) {
                byte = *p++;
                if (byte == 0xFF)
                    ++p;
            }
            buffer |= byte << (56 - bits);
            bits += 8;
            ++loaded;
        }
    }

    void Skip(int n)
    {
        buffer <<= n;
        bits -= n;
    }

    // 1 to 16 bits.
    int Take(int n)
    {
        const auto value = static_cast<int>(buffer >> (64 - n));
        Skip(n);
        return value;
    }
};

// The next symbol, or -1 for a code the table lacks.
inline int DecodeSymbol(Reader& reader, const HuffmanTable& table)
{
    const std::uint32_t look = table.look[reader.buffer >> (64 - kLookBits)];
    if (look) {
        reader.Skip(static_cast<int>(look >> 8));
        return static_cast<int>(look & 0xFF);
    }
    for (int length = kLookBits + 1; length <= 16; ++length) {
        const auto code = static_cast<std::int32_t>(reader.buffer >> (64 - length));
        if (code <= table.maxCode[length]) {
            const std::int32_t index = table.offset[length] + code;
            if (index < 0 || index > 255)
                return -1;
            reader.Skip(length);
            return table.values[index];
        }
    }
    return -1;
}

constexpr JBLOCK kZeroBlock = {};

inline int Extend(int value, int size) { return value < (1 << (size - 1)) ? value - (1 << size) + 1 : value; }

// One block: its DC difference added to `dc` (modulo 2^32), and with kStore its coefficients
// written to `out`. False for a code the tables lack or coefficients past the block's end,
// and with kStore for a DC value out of range.
template <bool kStore, bool kCheckDc = kStore>
inline bool DecodeBlock(Reader& in, const HuffmanTable& dcTable, const HuffmanTable& acTable, std::uint32_t& dc,
                        JCOEF* out)
{
    Reader reader = in;   // kept in registers while the block is read
    // A code and its extra bits take at most 31 bits.
    if (reader.bits < 31)
        reader.Fill();
    int size = DecodeSymbol(reader, dcTable);
    if (size < 0)
        return false;
    if (size)
        dc += static_cast<std::uint32_t>(Extend(reader.Take(size), size));
    if constexpr (kStore) {
        if constexpr (kCheckDc) {
            const auto value = static_cast<std::int32_t>(dc);
            if (value < -32768 || value > 32767)
                return false;
        }
        std::memcpy(out, kZeroBlock, sizeof(JBLOCK));   // inlined, where memset is not
        out[0] = static_cast<JCOEF>(static_cast<std::uint16_t>(dc));   // as libjpeg keeps it
    }
    for (int k = 1; k < DCTSIZE2;) {
        if (reader.bits < 31)
            reader.Fill();
        if constexpr (!kStore) {
            // Several codes at once while they end within the block.
            const int pass = acTable.pass[reader.buffer >> (64 - kPassBits)];
            const int passed = (pass >> 4) & 63;
            if (pass && k + passed < DCTSIZE2) {
                reader.Skip(pass & 15);
                if (pass & kPassedEnd)
                    break;
                k += passed;
                continue;
            }
        }
        const std::int32_t coefficient = acTable.coefficient[reader.buffer >> (64 - kLookBits)];
        if (coefficient & (kWhole | kExtra)) {
            k += (coefficient >> 5) & 15;
            if (k >= DCTSIZE2)
                return false;
            reader.Skip(coefficient & 31);
            if (coefficient & kWhole) {
                if constexpr (kStore)
                    out[kNatural[k]] = static_cast<JCOEF>(coefficient >> 16);
            } else {
                size = (coefficient >> 9) & 15;
                const int value = Extend(reader.Take(size), size);
                if constexpr (kStore)
                    out[kNatural[k]] = static_cast<JCOEF>(value);
            }
            ++k;
            continue;
        }
        if (coefficient & kEnd) {
            reader.Skip(coefficient & 31);
            break;
        }
        const int symbol = DecodeSymbol(reader, acTable);
        if (symbol < 0)
            return false;
        const int run = symbol >> 4;
        size = symbol & 15;
        if (size) {
            k += run;
            if (k >= DCTSIZE2)
                return false;
            const int value = Extend(reader.Take(size), size);
            if constexpr (kStore)
                out[kNatural[k]] = static_cast<JCOEF>(value);
            ++k;
        } else if (run == 15) {
            k += 16;
            if (k > DCTSIZE2)
                return false;
        } else {
            break;
        }
    }
    in = reader;
    return true;
}

// One block's place in the MCU.
struct Slot {
    int scan = 0;        // the component's place in the scan: its DC predictor
    int component = 0;   // index in comp_info
    int h = 1, v = 1;    // blocks of the component across and down an MCU
    int dx = 0, dy = 0;
    const HuffmanTable* dc = nullptr;
    const HuffmanTable* ac = nullptr;
};

struct Geometry {
    HuffmanTable tables[2][NUM_HUFF_TBLS];   // [AC][number]
    Slot slots[D_MAX_BLOCKS_IN_MCU];
    int blocksPerMcu = 0;
    std::uint64_t mcusPerRow = 0;
    std::uint64_t blocks = 0;      // in the scan
    std::uint64_t rowBlocks = 0;   // in one row of MCUs as libjpeg counts them (its iMCU row)
};

// A decoding: where it stands in the data and what it has seen since it began.
struct Trajectory {
    Reader reader;
    std::uint64_t blocks = 0;
    int slot = 0;
    std::uint32_t dc[MAX_COMPS_IN_SCAN] = {};
};

bool Step(Trajectory& t, const Geometry& g)
{
    const Slot& slot = g.slots[t.slot];
    if (!DecodeBlock<false>(t.reader, *slot.dc, *slot.ac, t.dc[slot.scan], nullptr))
        return false;
    ++t.blocks;
    if (++t.slot == g.blocksPerMcu)
        t.slot = 0;
    return true;
}

constexpr std::size_t kNone = ~std::size_t(0);

// Where a block of a decoding begins: its bit in the decoding (Reader::Position(), counted
// from a byte's start), the byte of the data holding that bit (kPastData when it lies past the
// data), and the DC predictor of the block's component there.
struct BlockStart {
    std::uint64_t position;
    std::uint32_t byte;
    std::uint32_t dc;
};

constexpr std::uint32_t kPastData = ~std::uint32_t(0);



struct Piece {
    const std::uint8_t* begin = nullptr;
    const std::uint8_t* end = nullptr;
    std::uint64_t offset = 0;          // unstuffed bytes before the piece
    std::uint64_t bytes = 0;           // unstuffed bytes in it
    std::vector<Trajectory> marks;     // block boundaries of its first decoding, from its start
    Trajectory decoding;               // carried on past the piece's end until it meets a later one's marks
    std::size_t met = kNone;           // the piece it met, and which of its marks
    std::size_t meeting = 0;
    const Trajectory* start = nullptr; // the first mark of the right decoding
    std::uint64_t firstBlock = 0;      // the block at `start`, and the DC predictors there
    std::uint32_t dc[MAX_COMPS_IN_SCAN] = {};
    bool restarted = false;            // its first decoding met a code that cannot be and began again
    bool unrecorded = false;           // the recording ran out of room: `starts` are not kept
    std::uint64_t allowance = 0;       // starts it may keep before it takes more room
    std::vector<BlockStart> starts;         // when asked: where each block of `decoding` began
};

bool MakeGeometry(const jpeg_decompress_struct& info, Geometry& g, bool partialMcus = false)
{
    if (info.progressive_mode || info.arith_code || info.data_precision != 8 || info.restart_interval != 0 ||
        info.comps_in_scan != info.num_components || info.comps_in_scan < 1 ||
        info.comps_in_scan > MAX_COMPS_IN_SCAN || info.Ss != 0 || info.Se != DCTSIZE2 - 1 || info.Ah != 0 ||
        info.Al != 0 || info.image_width == 0 || info.image_height == 0)
        return false;
    bool built[2][NUM_HUFF_TBLS] = {};
    const auto table = [&](bool ac, int number) -> const HuffmanTable* {
        if (number < 0 || number >= NUM_HUFF_TBLS)
            return nullptr;
        if (!built[ac][number]) {
            const JHUFF_TBL* source = ac ? info.ac_huff_tbl_ptrs[number] : info.dc_huff_tbl_ptrs[number];
            if (!BuildTable(source, !ac, g.tables[ac][number]))
                return nullptr;
            built[ac][number] = true;
        }
        return &g.tables[ac][number];
    };
    const bool interleaved = info.comps_in_scan > 1;
    const std::uint64_t mcuWidth = static_cast<std::uint64_t>(info.max_h_samp_factor) * DCTSIZE;
    const std::uint64_t mcuHeight = static_cast<std::uint64_t>(info.max_v_samp_factor) * DCTSIZE;
    if (interleaved && !partialMcus && (info.image_width % mcuWidth || info.image_height % mcuHeight))
        return false;
    for (int scan = 0; scan < info.comps_in_scan; ++scan) {
        const jpeg_component_info* component = info.cur_comp_info[scan];
        if (!component)
            return false;
        Slot slot;
        slot.scan = scan;
        slot.component = component->component_index;
        slot.dc = table(false, component->dc_tbl_no);
        slot.ac = table(true, component->ac_tbl_no);
        if (!slot.dc || !slot.ac || slot.component < 0 || slot.component >= info.num_components ||
            component->quant_tbl_no < 0 || component->quant_tbl_no >= NUM_QUANT_TBLS ||
            !info.quant_tbl_ptrs[component->quant_tbl_no])
            return false;
        if (interleaved) {
            slot.h = component->h_samp_factor;
            slot.v = component->v_samp_factor;
        }
        for (slot.dy = 0; slot.dy < slot.v; ++slot.dy)
            for (slot.dx = 0; slot.dx < slot.h; ++slot.dx) {
                if (g.blocksPerMcu == D_MAX_BLOCKS_IN_MCU)
                    return false;
                g.slots[g.blocksPerMcu++] = slot;
            }
    }
    if (interleaved) {
        g.mcusPerRow = (info.image_width + mcuWidth - 1) / mcuWidth;
        g.blocks = g.mcusPerRow * ((info.image_height + mcuHeight - 1) / mcuHeight) *
                   static_cast<std::uint64_t>(g.blocksPerMcu);
        g.rowBlocks = g.mcusPerRow * static_cast<std::uint64_t>(g.blocksPerMcu);
    } else {
        const jpeg_component_info& c = *info.cur_comp_info[0];
        g.mcusPerRow = (static_cast<std::uint64_t>(info.image_width) * c.h_samp_factor + mcuWidth - 1) / mcuWidth;
        g.blocks = g.mcusPerRow *
                   ((static_cast<std::uint64_t>(info.image_height) * c.v_samp_factor + mcuHeight - 1) / mcuHeight);
        g.rowBlocks = g.mcusPerRow * static_cast<std::uint64_t>(c.v_samp_factor);
    }
    return true;
}

// The first 0xFF not followed by a stuffed zero in [from, to) (`limit` bounds the look at
// the next byte), and how many stuffed 0xFF bytes come before it there.
const std::uint8_t* FindMarker(const std::uint8_t* from, const std::uint8_t* to, const std::uint8_t* limit,
                               std::uint64_t& stuffed)
{
    stuffed = 0;
    for (const std::uint8_t* p = from; p < to;) {
        p = static_cast<const std::uint8_t*>(std::memchr(p, 0xFF, static_cast<std::size_t>(to - p)));
        if (!p)
            return nullptr;
        if (p + 1 >= limit || p[1] != 0)
            return p;
        ++stuffed;
        p += 2;
    }
    return nullptr;
}

// What the starts of a decoding's blocks are told from.
struct Recording {
    const std::uint8_t* data = nullptr;
    const std::uint8_t* scanEnd = nullptr;
    std::uint64_t bytes = 0;                    // unstuffed bytes of the data
    std::atomic<std::uint64_t>* room = nullptr; // starts all the decodings may still keep
};

// Starts are taken from the room in chunks, so that the decodings seldom meet on it.
constexpr std::uint64_t kStartChunk = 4096;

// `count` unstuffed bytes back from `p` (a stuffed 0xFF is two bytes of the data).
const std::uint8_t* BytesBack(const std::uint8_t* p, std::uint64_t count, const std::uint8_t* data)
{
    for (; count > 0; --count)
        p -= p - data >= 2 && p[-1] == 0 && p[-2] == 0xFF ? 2 : 1;
    return p;
}

// The start of the next block of `t`, a decoding begun `offset` unstuffed bytes into the data.
BlockStart StartOf(const Trajectory& t, const Geometry& g, std::uint64_t offset, const Recording& r)
{
    BlockStart start{t.reader.Position(), kPastData, t.dc[g.slots[t.slot].scan]};
    const std::uint8_t* byte = nullptr;
    if (t.reader.p < r.scanEnd) {
        // The reader's bits are those of the last bytes it took, whole.
        byte = BytesBack(t.reader.p, static_cast<std::uint64_t>(t.reader.bits + 7) / 8, r.data);
    } else {
        // Past the data it takes zeros: count back from the data's end.
        const std::uint64_t next = offset + start.position / 8;
        if (next < r.bytes)
            byte = BytesBack(r.scanEnd, r.bytes - next, r.data);
    }
    if (byte && byte - r.data < static_cast<std::ptrdiff_t>(kPastData))
        start.byte = static_cast<std::uint32_t>(byte - r.data);
    return start;
}

// Keeps the start of `t`'s next block in `piece`, within the room the recording leaves all
// the decodings together (a hostile scan of two-bit blocks would otherwise keep 64 bytes for
// each of its bytes); past it the piece keeps none, and no index is made.
void Record(Piece& piece, const Trajectory& t, const Geometry& g, const Recording& r)
{
    if (piece.unrecorded)
        return;
    if (piece.allowance == 0) {
        std::uint64_t left = r.room->load(std::memory_order_relaxed);
        do {
            if (left < kStartChunk) {
                piece.unrecorded = true;
                piece.starts = {};
                return;
            }
        } while (!r.room->compare_exchange_weak(left, left - kStartChunk, std::memory_order_relaxed));
        piece.allowance = kStartChunk;
    }
    --piece.allowance;
    piece.starts.push_back(StartOf(t, g, piece.offset, r));
}

// Decodes the piece from its start, keeping marks, to its end; a false start (a code that
// cannot be) begins again further on. With `recording`, the start of every block is kept too,
// and in the data's last piece a code that cannot be in its last byte (its padding) ends the
// decoding.
void FirstDecoding(Piece& piece, const Geometry& g, const std::uint8_t* scanEnd, const Recording* recording = nullptr,
                   bool last = false)
{
    Trajectory t;
    t.reader.p = piece.begin;
    t.reader.end = scanEnd;
    const std::uint64_t limit = piece.bytes * 8;
    if (recording)
        piece.starts.reserve(static_cast<std::size_t>(piece.bytes / 8 + 16));
    while (t.reader.Position() < limit) {
        if (piece.marks.size() < kMaxMarks)
            piece.marks.push_back(t);
        if (recording)
            Record(piece, t, g, *recording);
        if (!Step(t, g)) {
            if (recording && last && !piece.starts.empty() && limit - piece.starts.back().position < 8)
                break;
            // A new start one byte after the bytes the failed decoding had read.
            Trajectory again;
            again.reader.p = t.reader.p;
            again.reader.end = scanEnd;
            again.reader.loaded = t.reader.loaded + 1;
            if (again.reader.p < scanEnd)
                again.reader.p += *again.reader.p == 0xFF ? 2 : 1;
            t = again;
            piece.marks.clear();
            piece.starts.clear();
            piece.restarted = true;
        }
    }
    piece.decoding = t;
}

// Carries piece `i`'s decoding on until it stands where a mark of a later piece does, in the
// same place of the MCU: from there both decode alike, and the later piece's decoding is
// right to its end. Pieces whose marks it passes are left to it. A decoding that fails or
// reaches the end of the data meets none.
void MeetLater(std::vector<Piece>& pieces, std::size_t i, std::uint64_t endBit, const Geometry& g,
               const Recording* recording = nullptr)
{
    Piece& piece = pieces[i];
    Trajectory& t = piece.decoding;
    for (std::size_t k = i + 1; k < pieces.size(); ++k) {
        const Piece& later = pieces[k];
        std::size_t j = 0;
        for (;;) {
            const std::uint64_t at = piece.offset * 8 + t.reader.Position();
            if (at >= endBit)
                return;
            while (j < later.marks.size() && later.offset * 8 + later.marks[j].reader.Position() < at)
                ++j;
            if (j == later.marks.size())
                break;
            const Trajectory& mark = later.marks[j];
            if (later.offset * 8 + mark.reader.Position() == at && mark.slot == t.slot) {
                piece.met = k;
                piece.meeting = j;
                return;
            }
            if (recording)
                Record(piece, t, g, *recording);
            if (!Step(t, g))
                return;
        }
    }
}

// Decodes the blocks [piece.firstBlock, to) from the piece's start into `out`; true when it
// ends exactly at `endBit` (or, for the last piece, within the data's last byte).
bool StoreBlocks(const Piece& piece, std::uint64_t to, std::uint64_t endBit, bool last, const Geometry& g,
                 std::vector<ComponentBlocks>& out)
{
    Trajectory t = *piece.start;
    t.blocks = piece.firstBlock;
    std::copy(piece.dc, piece.dc + MAX_COMPS_IN_SCAN, t.dc);
    const auto perMcu = static_cast<std::uint64_t>(g.blocksPerMcu);
    if (t.blocks % perMcu != static_cast<std::uint64_t>(t.slot))
        return false;
    std::uint64_t mcu = t.blocks / perMcu;
    std::uint64_t mx = mcu % g.mcusPerRow;
    std::uint64_t my = mcu / g.mcusPerRow;
    for (; t.blocks < to; ++t.blocks) {
        const Slot& slot = g.slots[t.slot];
        const ComponentBlocks& blocks = out[static_cast<std::size_t>(slot.component)];
        const std::uint64_t row = my * static_cast<std::uint64_t>(slot.v) + static_cast<std::uint64_t>(slot.dy);
        const std::uint64_t column = mx * static_cast<std::uint64_t>(slot.h) + static_cast<std::uint64_t>(slot.dx);
        JCOEF* block = blocks.Row(static_cast<JDIMENSION>(row))[column];
        if (!DecodeBlock<true>(t.reader, *slot.dc, *slot.ac, t.dc[slot.scan], block))
            return false;
        if (++t.slot == g.blocksPerMcu) {
            t.slot = 0;
            if (++mx == g.mcusPerRow) {
                mx = 0;
                ++my;
            }
        }
    }
    const std::uint64_t at = piece.offset * 8 + t.reader.Position();
    return last ? at <= endBit && endBit - at < 8 : at == endBit;
}

// Room for `count` blocks, left uninitialised. Large arrays are backed by huge pages where
// the system allows them, so that the cores writing them meet few page faults.
JBLOCK* AllocateBlocks(std::size_t count)
{
    constexpr std::size_t kHugePage = std::size_t(2) << 20;
    const std::size_t bytes = count * sizeof(JBLOCK);
    if (bytes < 2 * kHugePage)
        return static_cast<JBLOCK*>(std::malloc(std::max<std::size_t>(bytes, 1)));
    void* blocks = std::aligned_alloc(kHugePage, (bytes + kHugePage - 1) / kHugePage * kHugePage);
    if (blocks)
        madvise(blocks, bytes, MADV_HUGEPAGE);
    return static_cast<JBLOCK*>(blocks);
}

// Runs job(i) for i in [0, count) on the usable cores; false when any failed.
template <typename Job>
bool ForEach(int count, const Job& job)
{
    return RunInOrder(count, [&]() -> OrderedJob { return [&](int i) { return job(static_cast<std::size_t>(i)); }; },
                      [](int) {});
}

// The result of FindChain.
struct Chain {
    std::unique_ptr<Geometry> geometry = std::make_unique<Geometry>();
    std::vector<Piece> pieces;
    std::vector<Piece*> chain;   // the pieces whose decodings are right, in order
    Trajectory origin;           // the start of the data
    const std::uint8_t* data = nullptr;
    const std::uint8_t* scanEnd = nullptr;
    std::uint64_t endBit = 0;
    std::atomic<std::uint64_t> room{0};   // for a recording: IndexScanBlocks
};

// Finds the pieces whose decodings are right, each from where the one before met it. False
// when the scan is not one the decoder takes.
bool FindChain(const jpeg_decompress_struct& info, std::size_t pieceBytes, bool partialMcus, Chain& found,
               bool recording = false)
{
    Geometry& g = *found.geometry;
    if (!info.src || !info.src->next_input_byte || !MakeGeometry(info, g, partialMcus))
        return false;
    const auto* data = info.src->next_input_byte;
    const std::uint8_t* limit = data + info.src->bytes_in_buffer;

    // Cut the data into pieces that do not part a stuffed pair; each finds the first marker
    // in it and counts its stuffed bytes.
    const std::size_t available = info.src->bytes_in_buffer;
    if (pieceBytes == 0)
        pieceBytes = std::max(kMinPieceBytes, available / (kPiecesPerCore * static_cast<std::size_t>(UsableCores())) + 1);
    pieceBytes = std::min(pieceBytes, std::max<std::size_t>(available, 1));
    const std::size_t count = std::max<std::size_t>(1, (available + pieceBytes - 1) / pieceBytes);
    if (count > 1u << 20)
        return false;
    std::vector<Piece>& pieces = found.pieces;
    pieces.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* begin = data + std::min(available, i * pieceBytes);
        if (begin > data && begin < limit && begin[-1] == 0xFF)
            ++begin;
        pieces[i].begin = std::max(begin, i ? pieces[i - 1].begin : data);
        if (i)
            pieces[i - 1].end = pieces[i].begin;
    }
    pieces.back().end = limit;
    std::vector<const std::uint8_t*> markers(count);
    std::vector<std::uint64_t> stuffed(count);
    ForEach(static_cast<int>(count), [&](std::size_t i) {
        markers[i] = FindMarker(pieces[i].begin, pieces[i].end, limit, stuffed[i]);
        return true;
    });
    const auto first = std::find_if(markers.begin(), markers.end(), [](const std::uint8_t* m) { return m; });
    if (first == markers.end())
        return false;
    const std::uint8_t* scanEnd = *first;
    found.data = data;
    found.scanEnd = scanEnd;
    const std::uint8_t* marker = scanEnd;
    while (marker < limit && *marker == 0xFF)
        ++marker;
    if (marker >= limit || *marker != 0xD9)
        return false;
    pieces.resize(static_cast<std::size_t>(first - markers.begin()) + 1);
    pieces.back().end = scanEnd;
    std::uint64_t offset = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        Piece& piece = pieces[i];
        piece.offset = offset;
        piece.bytes = static_cast<std::uint64_t>(piece.end - piece.begin) - stuffed[i];
        offset += piece.bytes;
    }
    if (pieces.size() > 1 && pieces.back().bytes == 0)
        pieces.pop_back();
    const std::uint64_t endBit = offset * 8;
    found.endBit = endBit;
    // Each block takes at least two bits.
    if (g.blocks > endBit / 2 + 1)
        return false;
    // A valid scan's decodings keep about one start a block; false starts and the decodings
    // carried past their pieces' ends a few more.
    found.room = 3 * g.blocks + 2 * kStartChunk * (pieces.size() + 1);
    const Recording record{data, scanEnd, offset, &found.room};
    const Recording* recorded = recording ? &record : nullptr;
    if (pieces.size() > 1) {
        const auto n = static_cast<int>(pieces.size());
        const bool decoded = ForEach(n, [&](std::size_t i) {
            FirstDecoding(pieces[i], g, scanEnd, recorded, i + 1 == pieces.size());
            return true;
        });
        if (!decoded || !ForEach(n - 1, [&](std::size_t i) {
                MeetLater(pieces, i, endBit, g, recorded);
                return true;
            }))
            return false;
    } else if (recording) {
        FirstDecoding(pieces[0], g, scanEnd, recorded, true);
    }
    // The pieces whose decodings are right, each from where the one before met it; where
    // each one's right decoding starts, and what was seen before it.
    Trajectory& origin = found.origin;
    origin.reader.p = data;
    origin.reader.end = scanEnd;
    std::vector<Piece*>& chain = found.chain;
    chain.assign(1, &pieces[0]);
    pieces[0].start = &origin;
    while (chain.back()->met != kNone) {
        Piece& before = *chain.back();
        Piece& piece = pieces[before.met];
        piece.start = &piece.marks[before.meeting];
        piece.firstBlock = before.firstBlock + (before.decoding.blocks - before.start->blocks);
        for (int c = 0; c < MAX_COMPS_IN_SCAN; ++c)
            piece.dc[c] = before.dc[c] + (before.decoding.dc[c] - before.start->dc[c]);
        if (piece.firstBlock < before.firstBlock || piece.firstBlock > g.blocks)
            return false;
        chain.push_back(&piece);
    }
    return true;
}

} // namespace

void FreeBlocks::operator()(JBLOCK* blocks) const { std::free(blocks); }

std::vector<ComponentBlocks> DecodeScanInParallel(const jpeg_decompress_struct& info, std::size_t pieceBytes)
{
    Chain found;
    if (!FindChain(info, pieceBytes, false, found))
        return {};
    const Geometry& g = *found.geometry;
    const std::vector<Piece*>& chain = found.chain;
    const std::uint64_t endBit = found.endBit;
    std::vector<ComponentBlocks> out(static_cast<std::size_t>(info.num_components));
    for (int c = 0; c < info.num_components; ++c) {
        ComponentBlocks& blocks = out[static_cast<std::size_t>(c)];
        std::uint64_t wide = 0, high = 0;
        for (int s = 0; s < g.blocksPerMcu; ++s)
            if (g.slots[s].component == c) {
                wide = g.mcusPerRow * static_cast<std::uint64_t>(g.slots[s].h);
                high = g.blocks / static_cast<std::uint64_t>(g.blocksPerMcu) / g.mcusPerRow *
                       static_cast<std::uint64_t>(g.slots[s].v);
            }
        blocks.wide = static_cast<JDIMENSION>(wide);
        blocks.high = static_cast<JDIMENSION>(high);
        blocks.blocks.reset(AllocateBlocks(wide * high));
        if (!blocks.blocks)
            return {};
    }
    const bool stored = ForEach(static_cast<int>(chain.size()), [&](std::size_t i) {
        const bool last = i + 1 == chain.size();
        const Piece* next = last ? nullptr : chain[i + 1];
        const std::uint64_t to = last ? g.blocks : next->firstBlock;
        const std::uint64_t at = last ? endBit : next->offset * 8 + next->start->reader.Position();
        return StoreBlocks(*chain[i], to, at, last, g, out);
    });
    if (!stored)
        return {};
    return out;
}

struct ScanBlocks::Found {
    Chain found;
    // Each piece of the chain: its first block, the starts of its blocks from there, and what
    // turns its decoding's DC predictors into the picture's.
    struct Run {
        std::uint64_t firstBlock;
        const BlockStart* starts;
        std::uint32_t dc[MAX_COMPS_IN_SCAN];
    };
    std::vector<Run> runs;
    int slotOf[MAX_COMPONENTS][MAX_SAMP_FACTOR][MAX_SAMP_FACTOR] = {};
    int h[MAX_COMPONENTS] = {}, v[MAX_COMPONENTS] = {};
    JDIMENSION wide[MAX_COMPONENTS] = {}, high[MAX_COMPONENTS] = {};
};

ScanBlocks::ScanBlocks() : m_found(std::make_unique<Found>()) {}
ScanBlocks::~ScanBlocks() = default;

JDIMENSION ScanBlocks::Wide(int component) const { return m_found->wide[component]; }
JDIMENSION ScanBlocks::High(int component) const { return m_found->high[component]; }

bool ScanBlocks::Decode(int component, JDIMENSION row, JDIMENSION column, JCOEF* out) const
{
    const Found& f = *m_found;
    if (component < 0 || component >= MAX_COMPONENTS || row >= f.high[component] || column >= f.wide[component])
        return false;
    const Geometry& g = *f.found.geometry;
    const int h = f.h[component], v = f.v[component];
    const int s = f.slotOf[component][row % static_cast<JDIMENSION>(v)][column % static_cast<JDIMENSION>(h)];
    const std::uint64_t mcu = static_cast<std::uint64_t>(row / static_cast<JDIMENSION>(v)) * g.mcusPerRow +
                              column / static_cast<JDIMENSION>(h);
    const std::uint64_t block = mcu * static_cast<std::uint64_t>(g.blocksPerMcu) + static_cast<std::uint64_t>(s);
    const auto run = std::upper_bound(f.runs.begin(), f.runs.end(), block,
                                      [](std::uint64_t b, const Found::Run& r) { return b < r.firstBlock; }) -
                     1;
    const BlockStart& start = run->starts[block - run->firstBlock];
    if (start.byte == kPastData)
        return false;
    const Slot& slot = g.slots[s];
    Reader reader;
    reader.p = f.found.data + start.byte;
    reader.end = f.found.scanEnd;
    reader.Fill();
    reader.Skip(static_cast<int>(start.position & 7));
    std::uint32_t dc = start.dc + run->dc[slot.scan];
    // A DC value beyond 16 bits is kept as libjpeg keeps it.
    return DecodeBlock<true, false>(reader, *slot.dc, *slot.ac, dc, out);
}

std::unique_ptr<ScanBlocks> IndexScanBlocks(const jpeg_decompress_struct& info, std::size_t pieceBytes)
{
    std::unique_ptr<ScanBlocks> index(new ScanBlocks());
    ScanBlocks::Found& f = *index->m_found;
    Chain& found = f.found;
    if (!FindChain(info, pieceBytes, false, found, true) || found.pieces.empty() || found.pieces[0].restarted)
        return nullptr;
    const Geometry& g = *found.geometry;
    // The data's offsets are kept in 32 bits.
    if (static_cast<std::uint64_t>(found.scanEnd - found.data) >= kPastData)
        return nullptr;
    const Recording record{found.data, found.scanEnd, found.endBit / 8, &found.room};
    const std::vector<Piece*>& chain = found.chain;
    for (std::size_t i = 0; i < chain.size(); ++i) {
        Piece& piece = *chain[i];
        const bool last = i + 1 == chain.size();
        const std::uint64_t to = last ? g.blocks : chain[i + 1]->firstBlock;
        // The first piece's right decoding is its first one, from the data's start.
        const std::uint64_t from = i == 0 ? 0 : piece.start->blocks;
        const std::uint64_t count = to - piece.firstBlock;
        if (to < piece.firstBlock)
            return nullptr;
        // The last decoding may stop short of the data's end, having passed the marks of the
        // pieces after it: it is carried on to the last block.
        if (last && piece.decoding.blocks == piece.starts.size())
            for (Trajectory& t = piece.decoding; t.blocks < from + count && !piece.unrecorded;) {
                Record(piece, t, g, record);
                if (!Step(t, g))
                    break;
            }
        if (piece.unrecorded || piece.starts.size() < from + count)
            return nullptr;
        if (last) {
            // The data ends within the byte after the last block, as DecodeScanInParallel asks.
            std::uint64_t end = 0;
            if (piece.starts.size() > from + count)
                end = piece.starts[from + count].position;
            else if (piece.decoding.blocks == from + count)
                end = piece.decoding.reader.Position();
            else
                return nullptr;
            const std::uint64_t at = piece.offset * 8 + end;
            if (at > found.endBit || found.endBit - at >= 8)
                return nullptr;
        }
        ScanBlocks::Found::Run run{piece.firstBlock, piece.starts.data() + from, {}};
        for (int c = 0; c < MAX_COMPS_IN_SCAN; ++c)
            run.dc[c] = i == 0 ? 0 : piece.dc[c] - piece.start->dc[c];
        f.runs.push_back(run);
    }
    for (int s = 0; s < g.blocksPerMcu; ++s) {
        const Slot& slot = g.slots[s];
        if (slot.h > MAX_SAMP_FACTOR || slot.v > MAX_SAMP_FACTOR)
            return nullptr;
        f.slotOf[slot.component][slot.dy][slot.dx] = s;
        f.h[slot.component] = slot.h;
        f.v[slot.component] = slot.v;
        f.wide[slot.component] = static_cast<JDIMENSION>(g.mcusPerRow * static_cast<std::uint64_t>(slot.h));
        f.high[slot.component] = static_cast<JDIMENSION>(g.blocks / static_cast<std::uint64_t>(g.blocksPerMcu) /
                                                         g.mcusPerRow * static_cast<std::uint64_t>(slot.v));
    }
    return index;
}

struct ScanRows::Found {
    Chain found;
    std::vector<Trajectory> starts;   // at the start of each row of `rows`
    std::vector<std::uint64_t> bases; // the bits of the data before where each one's reader began
};

ScanRows::ScanRows() : m_found(std::make_unique<Found>()) {}
ScanRows::~ScanRows() = default;

struct ScanRows::Decoding::State {
    Trajectory t;
    std::uint64_t base = 0;
};

ScanRows::Decoding::Decoding() : m_state(std::make_unique<State>()) {}
ScanRows::Decoding::~Decoding() = default;

void ScanRows::Start(std::size_t i, Decoding& decoding) const
{
    decoding.m_state->t = m_found->starts[i];
    decoding.m_state->base = m_found->bases[i];
}

bool ScanRows::Next(Decoding& decoding, JBLOCKROW* blocks) const
{
    const Chain& found = m_found->found;
    const Geometry& g = *found.geometry;
    Trajectory& t = decoding.m_state->t;
    for (int s = 0; s < g.blocksPerMcu; ++s) {
        const Slot& slot = g.slots[s];
        if (t.blocks >= g.blocks || !DecodeBlock<true, false>(t.reader, *slot.dc, *slot.ac, t.dc[slot.scan], blocks[s][0]))
            return false;
        ++t.blocks;
    }
    // Within the data: past its end libjpeg warns, and the reading is left to it.
    return decoding.m_state->base + t.reader.Position() <= found.endBit;
}

std::uint64_t ScanRows::Mcus() const
{
    const Geometry& g = *m_found->found.geometry;
    return g.blocks / static_cast<std::uint64_t>(g.blocksPerMcu);
}

int ScanRows::BlocksPerMcu() const { return m_found->found.geometry->blocksPerMcu; }

std::uint64_t ScanRows::DataBytes() const
{
    return static_cast<std::uint64_t>(m_found->found.scanEnd - m_found->found.data);
}

namespace {

// The starts of a guess's first MCUs: a decoding from the start that stands at one of them
// decodes alike from there.
constexpr std::size_t kGuessMarks = 1024;

struct GuessMark {
    std::uint64_t bit;     // in the data
    std::uint64_t index;   // the guess's kept blocks before it
    std::uint32_t dc[MAX_COMPS_IN_SCAN];
};

} // namespace

struct ScanRows::Guess::State {
    Trajectory t;                      // blocks: those kept since its last start
    std::uint64_t base = 0;            // the bits of the data before where its reader began
    const std::uint8_t* giveUp = nullptr;   // no new start past this
    std::vector<GuessMark> marks;
    std::unique_ptr<JBLOCK[], FreeBlocks> kept;
    std::size_t capacity = 0;
};

ScanRows::Guess::Guess() : m_state(std::make_unique<State>()) {}
ScanRows::Guess::~Guess() = default;

bool ScanRows::BeginGuess(std::uint64_t byte, std::size_t capacity, Guess& guess) const
{
    const Chain& found = m_found->found;
    Guess::State& s = *guess.m_state;
    if (byte >= DataBytes() || capacity == 0)
        return false;
    const std::uint8_t* p = found.data + byte;
    if (p > found.data && p[-1] == 0xFF)
        ++p;   // not within a stuffed pair
    if (p >= found.scanEnd)
        return false;
    std::uint64_t stuffed = 0;
    if (FindMarker(found.data, p, found.scanEnd, stuffed))
        return false;
    s.kept.reset(AllocateBlocks(capacity));
    if (!s.kept)
        return false;
    s.capacity = capacity;
    s.base = (static_cast<std::uint64_t>(p - found.data) - stuffed) * 8;
    s.t = Trajectory{};
    s.t.reader.p = p;
    s.t.reader.end = found.scanEnd;
    s.giveUp = p + std::min<std::ptrdiff_t>(found.scanEnd - p, std::max<std::ptrdiff_t>(64 * 1024, (found.scanEnd - p) / 8));
    s.marks.clear();
    s.marks.reserve(kGuessMarks);
    return true;
}

ScanRows::Guessed ScanRows::NextGuessed(Guess& guess) const
{
    const Chain& found = m_found->found;
    const Geometry& g = *found.geometry;
    Guess::State& s = *guess.m_state;
    const auto perMcu = static_cast<std::uint64_t>(g.blocksPerMcu);
    for (;;) {
        if (s.t.blocks + perMcu > s.capacity)
            return Guessed::Full;
        const bool marking = s.marks.size() < kGuessMarks;
        if (marking) {
            GuessMark mark{s.base + s.t.reader.Position(), s.t.blocks, {}};
            std::copy(s.t.dc, s.t.dc + MAX_COMPS_IN_SCAN, mark.dc);
            s.marks.push_back(mark);
        }
        Trajectory t = s.t;
        JBLOCK* out = s.kept.get() + t.blocks;
        bool decoded = true;
        for (int b = 0; b < g.blocksPerMcu && decoded; ++b) {
            const Slot& slot = g.slots[b];
            decoded = DecodeBlock<true, false>(t.reader, *slot.dc, *slot.ac, t.dc[slot.scan], out[b]);
        }
        const bool within = s.base + t.reader.Position() <= found.endBit;
        if (decoded && within) {
            t.blocks += perMcu;
            s.t = t;
            return Guessed::Decoded;
        }
        // Past the data, a code that cannot be in the data's last byte (its padding), or one
        // once its marks are kept: the decoding from the start that meets it fails there too.
        if (!within || !marking || found.endBit - (s.base + s.t.reader.Position()) < 8)
            return Guessed::Ended;
        // A new start one byte after the bytes the failed decoding had read.
        Trajectory again;
        again.reader.p = t.reader.p;
        again.reader.end = found.scanEnd;
        again.reader.loaded = t.reader.loaded + 1;
        if (again.reader.p < found.scanEnd)
            again.reader.p += *again.reader.p == 0xFF ? 2 : 1;
        if (again.reader.p >= s.giveUp) {
            s.marks.clear();
            return Guessed::Ended;
        }
        s.t = again;
        s.marks.clear();
    }
}

bool ScanRows::GuessSettled(const Guess& guess) const { return guess.m_state->marks.size() == kGuessMarks; }

std::uint64_t ScanRows::GuessedBlocks(const Guess& guess) const { return guess.m_state->t.blocks; }

bool ScanRows::ReachedGuess(const Decoding& decoding, const Guess& guess) const
{
    return decoding.m_state->base + decoding.m_state->t.reader.Position() >= guess.m_state->base;
}

ScanRows::Meet ScanRows::MeetGuess(const Decoding& decoding, const Guess& guess, Meeting& meeting) const
{
    const std::vector<GuessMark>& marks = guess.m_state->marks;
    const Trajectory& t = decoding.m_state->t;
    const std::uint64_t at = decoding.m_state->base + t.reader.Position();
    while (meeting.mark < marks.size() && marks[meeting.mark].bit < at)
        ++meeting.mark;
    if (meeting.mark == marks.size())
        return Meet::Passed;
    const GuessMark& mark = marks[meeting.mark];
    if (mark.bit != at)
        return Meet::NotYet;
    meeting.index = mark.index;
    meeting.block = t.blocks;
    for (int c = 0; c < MAX_COMPS_IN_SCAN; ++c)
        meeting.dc[c] = t.dc[c] - mark.dc[c];
    return Meet::Met;
}

void ScanRows::TakeGuessed(const Guess& guess, const Meeting& meeting, std::uint64_t index, JBLOCKROW* blocks) const
{
    const Geometry& g = *m_found->found.geometry;
    const JBLOCK* from = guess.m_state->kept.get() + index;
    for (int b = 0; b < g.blocksPerMcu; ++b) {
        JCOEF* out = blocks[b][0];
        std::memcpy(out, from[b], sizeof(JBLOCK));
        // As libjpeg keeps it: the sum in 16 bits.
        out[0] = static_cast<JCOEF>(static_cast<std::uint16_t>(static_cast<std::uint16_t>(out[0]) +
                                                               meeting.dc[g.slots[b].scan]));
    }
}

void ScanRows::ResumeAfterGuess(const Guess& guess, const Meeting& meeting, Decoding& decoding) const
{
    const Guess::State& s = *guess.m_state;
    Trajectory& t = decoding.m_state->t;
    t = s.t;
    t.slot = 0;
    t.blocks = meeting.block + (s.t.blocks - meeting.index);
    for (int c = 0; c < MAX_COMPS_IN_SCAN; ++c)
        t.dc[c] = s.t.dc[c] + meeting.dc[c];
    decoding.m_state->base = s.base;
}

std::unique_ptr<ScanRows> FindScanRows(const jpeg_decompress_struct& info, std::size_t pieceBytes)
{
    std::unique_ptr<ScanRows> scan(new ScanRows());
    ScanRows::Found& f = *scan->m_found;
    Chain& found = f.found;
    if (!FindChain(info, pieceBytes, true, found) || found.pieces.empty() || found.pieces[0].restarted)
        return nullptr;
    const Geometry& g = *found.geometry;
    if (g.rowBlocks == 0)
        return nullptr;
    scan->rows.push_back(0);
    f.starts.push_back(found.origin);
    f.bases.push_back(0);
    // From the start of each later piece's right decoding on to the next row.
    const std::size_t later = found.chain.size() - 1;
    std::vector<Trajectory> starts(later);
    std::vector<char> made(later, 0);
    ForEach(static_cast<int>(later), [&](std::size_t i) {
        const Piece& piece = *found.chain[i + 1];
        Trajectory t = *piece.start;
        t.blocks = piece.firstBlock;
        std::copy(piece.dc, piece.dc + MAX_COMPS_IN_SCAN, t.dc);
        if (t.blocks % static_cast<std::uint64_t>(g.blocksPerMcu) != static_cast<std::uint64_t>(t.slot))
            return true;
        while (t.blocks % g.rowBlocks != 0)
            if (t.blocks >= g.blocks || !Step(t, g))
                return true;
        if (t.blocks < g.blocks) {
            starts[i] = t;
            made[i] = 1;
        }
        return true;
    });
    for (std::size_t i = 0; i < later; ++i) {
        const auto row = static_cast<JDIMENSION>(starts[i].blocks / g.rowBlocks);
        if (made[i] && row > scan->rows.back()) {
            scan->rows.push_back(row);
            f.starts.push_back(starts[i]);
            f.bases.push_back(found.chain[i + 1]->offset * 8);
        }
    }
    return scan;
}
} // namespace cartelio
