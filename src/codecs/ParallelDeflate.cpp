#include "ParallelDeflate.h"

#include "platform/OrderedWork.h"

#include <libdeflate.h>
#include <zlib.h>

#include <memory>
#include <new>

namespace cartelio {
namespace {

using Bytes = std::vector<std::uint8_t>;

void PutBigEndian(Bytes& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// Turns a complete raw deflate stream into one that another can follow from its next byte:
// the final-block bit of its last block is cleared and an empty stored block ends it. The
// blocks are found by zlib's inflate stopping at each block boundary; the stream must
// inflate to `expected` bytes.
bool MakeJoinable(Bytes& stream, std::size_t expected)
{
    z_stream z{};
    if (inflateInit2(&z, -15) != Z_OK)
        return false;
    z.next_in = stream.data();
    z.avail_in = static_cast<uInt>(stream.size());
    std::vector<Bytef> sink(1 << 16);
    std::size_t lastHeaderBit = 0;   // bit position of the header of the block being read
    std::size_t produced = 0;
    int unused = -1;   // bits after the final block's end in its last byte
    int ret = Z_OK;
    while (ret == Z_OK) {
        z.next_out = sink.data();
        z.avail_out = static_cast<uInt>(sink.size());
        ret = inflate(&z, Z_BLOCK);
        produced += sink.size() - z.avail_out;
        // After an end-of-block code that was not the final block's: a header follows.
        if (ret == Z_OK && (z.data_type & 128) && !(z.data_type & 64)) {
            const std::size_t used = static_cast<std::size_t>(z.next_in - stream.data());
            lastHeaderBit = used * 8 - static_cast<std::size_t>(z.data_type & 7);
        }
        if (ret == Z_OK && (z.data_type & 128) && (z.data_type & 64))
            unused = z.data_type & 7;
    }
    const bool complete = ret == Z_STREAM_END && z.avail_in == 0 && produced == expected && unused >= 0;
    inflateEnd(&z);
    if (!complete)
        return false;
    stream[lastHeaderBit / 8] &= static_cast<std::uint8_t>(~(1u << (lastHeaderBit % 8)));
    // The padding after the last block becomes the start of a stored block: a 3-bit header
    // of zeros (not final, stored), zeros to the byte boundary, then LEN 0 and NLEN.
    stream.back() &= static_cast<std::uint8_t>((1u << (8 - unused)) - 1);
    if (unused < 3)
        stream.push_back(0);
    for (std::uint8_t b : {0x00, 0x00, 0xFF, 0xFF})
        stream.push_back(b);
    return true;
}

struct Piece {
    Bytes deflated;
    std::uint32_t adler = 1;
    std::size_t rawLength = 0;
};

// One worker's filler, compressor and raw buffer.
class PieceDeflater {
public:
    PieceDeflater(RawPiece fill, int count, int level)
        : m_fill(std::move(fill)), m_count(count), m_compressor(libdeflate_alloc_compressor(level))
    {
    }
    ~PieceDeflater() { libdeflate_free_compressor(m_compressor); }
    PieceDeflater(const PieceDeflater&) = delete;
    PieceDeflater& operator=(const PieceDeflater&) = delete;

    bool Deflate(int index, Piece& piece)
    {
        m_raw.clear();
        if (!m_compressor || !m_fill(index, m_raw))
            return false;
        piece.rawLength = m_raw.size();
        piece.adler = libdeflate_adler32(1, m_raw.data(), m_raw.size());
        piece.deflated.resize(libdeflate_deflate_compress_bound(m_compressor, m_raw.size()) + 8);
        const std::size_t length = libdeflate_deflate_compress(m_compressor, m_raw.data(), m_raw.size(),
                                                               piece.deflated.data(), piece.deflated.size());
        if (length == 0)
            return false;
        piece.deflated.resize(length);
        piece.deflated.shrink_to_fit();
        return index + 1 == m_count || MakeJoinable(piece.deflated, piece.rawLength);
    }

private:
    RawPiece m_fill;
    int m_count;
    libdeflate_compressor* m_compressor;
    Bytes m_raw;
};

} // namespace

bool DeflateInOrder(int count, const std::function<RawPiece()>& worker,
                    const std::function<bool(const ZlibPiece&)>& take, int level)
{
    if (count <= 0 || !worker || !take)
        return false;
    try {
        std::vector<Piece> pieces(static_cast<std::size_t>(count));
        std::uint32_t adler = 1;
        const std::uint8_t zlibHeader[2] = {0x78, 0x9C};
        const auto job = [&]() -> OrderedJob {
            auto deflater = std::make_shared<PieceDeflater>(worker(), count, level);
            return [deflater, &pieces](int index) {
                return deflater->Deflate(index, pieces[static_cast<std::size_t>(index)]);
            };
        };
        return RunInOrderWhileTaken(count, job, [&](int index) {
            Piece& piece = pieces[static_cast<std::size_t>(index)];
            adler = static_cast<std::uint32_t>(
                adler32_combine64(adler, piece.adler, static_cast<z_off64_t>(piece.rawLength)));
            const bool first = index == 0;
            Bytes trailer;
            if (index + 1 == count)
                PutBigEndian(trailer, adler);
            const bool taken = take({zlibHeader, first ? 2u : 0u, piece.deflated.data(), piece.deflated.size(),
                                     trailer.data(), trailer.size()});
            Bytes().swap(piece.deflated);
            return taken;
        });
    } catch (const std::bad_alloc&) {
        return false;
    }
}

} // namespace cartelio
