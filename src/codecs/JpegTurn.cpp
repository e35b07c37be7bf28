#include "JpegTurn.h"

#include "codecs/JpegScan.h"
#include "codecs/JpegReader.h"
#include "codecs/PictureProbe.h"
#include "platform/OrderedWork.h"

#include "codecs/PictureLimits.h"

#include <cstdio>   // jpeglib.h needs FILE
#include <jpeglib.h>
#include <jerror.h>
#include <turbojpeg.h>

#include <array>
#include <csetjmp>
#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

namespace cartelio {
namespace {

using Bytes = std::vector<unsigned char>;

using JumpingError = JumpingJpegError;

void InstallErrors(jpeg_error_mgr*& slot, JumpingError& error) { InstallJumpingErrors(slot, error); }

// The source's coefficients, read once; the block rows of each component are looked up
// before the workers start, so that they only read memory.
struct Source {
    jpeg_decompress_struct info{};
    JumpingError error;
    bool created = false;
    std::unique_ptr<ScanBlocks> index;          // when indexed on all cores: decoded block by block
    std::vector<ComponentBlocks> decoded;       // when decoded on all cores
    std::vector<std::vector<JBLOCKROW>> rows;   // [component][block row]
    JpegScanMonitor monitor;

    ~Source()
    {
        if (created)
            jpeg_destroy_decompress(&info);
    }
};

// False when the bytes are not a JPEG whose header reads without a warning. No C++ object
// is made between setjmp and the calls that may jump back to it.
bool ReadHeader(const QByteArray& jpeg, const PictureProbe& probe, Source& source)
{
    InstallErrors(source.info.err, source.error);
    if (setjmp(source.error.jump))
        return false;
    jpeg_create_decompress(&source.info);
    source.created = true;
    // The coefficients are read whole whatever the scans: they count in the memory limit.
    BoundJpegReading(source.info, probe.coefficientBytes + JpegMemoryLimit(PictureProbe{}), source.monitor);
    jpeg_mem_src(&source.info, reinterpret_cast<const unsigned char*>(jpeg.constData()),
                 static_cast<unsigned long>(jpeg.size()));
    if (jpeg_read_header(&source.info, TRUE) != JPEG_HEADER_OK)
        return false;
    source.monitor.limit = JpegScanBlockLimit(source.info);
    if (static_cast<std::int64_t>(source.info.image_width) * source.info.image_height > kMaxPicturePixels)
        return false;
    // A sequential scan spends at least two bits on every block (its DC and end codes): a
    // file too short for its declared size is refused before its coefficients are allocated.
    if (!jpeg_has_multiple_scans(&source.info)) {
        std::int64_t blocks = 0;
        for (int c = 0; c < source.info.num_components; ++c) {
            const jpeg_component_info& component = source.info.comp_info[c];
            const std::int64_t across = (static_cast<std::int64_t>(source.info.image_width) * component.h_samp_factor +
                                         source.info.max_h_samp_factor * DCTSIZE - 1) /
                                        (source.info.max_h_samp_factor * DCTSIZE);
            const std::int64_t down = (static_cast<std::int64_t>(source.info.image_height) * component.v_samp_factor +
                                       source.info.max_v_samp_factor * DCTSIZE - 1) /
                                      (source.info.max_v_samp_factor * DCTSIZE);
            blocks += across * down;
        }
        if (jpeg.size() < blocks / 4)
            return false;
    }
    return !source.error.warned;
}

// libjpeg's reading of the coefficients, after the header; false on a warning. No C++
// object is made between setjmp and the calls that may jump back to it.
bool ReadCoefficients(Source& source)
{
    if (setjmp(source.error.jump))
        return false;
    jvirt_barray_ptr* arrays = jpeg_read_coefficients(&source.info);
    if (!arrays || source.error.warned)
        return false;
    source.rows.resize(static_cast<std::size_t>(source.info.num_components));
    for (int c = 0; c < source.info.num_components; ++c) {
        const jpeg_component_info& component = source.info.comp_info[c];
        for (JDIMENSION r = 0; r < component.height_in_blocks; ++r)
            source.rows[static_cast<std::size_t>(c)].push_back(source.info.mem->access_virt_barray(
                reinterpret_cast<j_common_ptr>(&source.info), arrays[c], r, 1, FALSE)[0]);
    }
    return true;
}

// The coefficients indexed or decoded on all cores when the scan allows it, otherwise by
// libjpeg. Indexed, each block is decoded where the turn needs it: no memory holds the whole
// picture's coefficients.
bool ReadAllCoefficients(Source& source)
{
    source.index = IndexScanBlocks(source.info);
    bool indexed = source.index != nullptr;
    for (int c = 0; indexed && c < source.info.num_components; ++c) {
        const jpeg_component_info& component = source.info.comp_info[c];
        indexed = source.index->Wide(c) == component.width_in_blocks && source.index->High(c) == component.height_in_blocks;
    }
    if (indexed)
        return true;
    source.index.reset();
    source.decoded = DecodeScanInParallel(source.info);
    bool fits = !source.decoded.empty();
    for (int c = 0; fits && c < source.info.num_components; ++c) {
        const jpeg_component_info& component = source.info.comp_info[c];
        const ComponentBlocks& blocks = source.decoded[static_cast<std::size_t>(c)];
        fits = blocks.wide == component.width_in_blocks && blocks.high == component.height_in_blocks;
    }
    if (!fits) {
        source.decoded.clear();
        return ReadCoefficients(source);
    }
    source.rows.resize(source.decoded.size());
    for (std::size_t c = 0; c < source.decoded.size(); ++c)
        for (JDIMENSION r = 0; r < source.decoded[c].high; ++r)
            source.rows[c].push_back(source.decoded[c].Row(r));
    return true;
}

// What the turned picture looks like: its size, its MCU and how it is cut into slabs of MCU
// rows that are encoded on their own and joined by restart markers.
struct Plan {
    const Source* source = nullptr;
    JpegTurn turn = JpegTurn::Half;
    bool quarter = false;
    JDIMENSION width = 0, height = 0;   // of the turned picture
    int mcuWidth = 0, mcuHeight = 0;
    int mcusPerRow = 0, mcuRows = 0;
    int rowsPerSlab = 0, slabs = 0;
    qsizetype sourceBytes = 0;
};

// The parallel way takes whole MCUs of 8-bit YCbCr or grey pictures; anything else goes to
// TurboJPEG's transform.
bool MakePlan(const Source& source, JpegTurn turn, Plan& plan)
{
    const jpeg_decompress_struct& in = source.info;
    const bool colours = (in.num_components == 3 && in.jpeg_color_space == JCS_YCbCr) ||
                         (in.num_components == 1 && in.jpeg_color_space == JCS_GRAYSCALE);
    if (!colours || in.data_precision != 8)
        return false;
    const int inMcuWidth = in.max_h_samp_factor * DCTSIZE;
    const int inMcuHeight = in.max_v_samp_factor * DCTSIZE;
    if (in.image_width % static_cast<JDIMENSION>(inMcuWidth) || in.image_height % static_cast<JDIMENSION>(inMcuHeight))
        return false;
    plan.source = &source;
    plan.turn = turn;
    plan.quarter = turn == JpegTurn::Clockwise || turn == JpegTurn::Anticlockwise || turn == JpegTurn::Transpose ||
                   turn == JpegTurn::Transverse;
    plan.width = plan.quarter ? in.image_height : in.image_width;
    plan.height = plan.quarter ? in.image_width : in.image_height;
    plan.mcuWidth = plan.quarter ? inMcuHeight : inMcuWidth;
    plan.mcuHeight = plan.quarter ? inMcuWidth : inMcuHeight;
    plan.mcusPerRow = static_cast<int>(plan.width / static_cast<JDIMENSION>(plan.mcuWidth));
    plan.mcuRows = static_cast<int>(plan.height / static_cast<JDIMENSION>(plan.mcuHeight));
    // A restart interval counts MCUs in 16 bits; slabs of about 8 MCU rows balance well.
    if (plan.mcusPerRow > 0xFFFF)
        return false;
    plan.rowsPerSlab = std::max(1, std::min(8, 0xFFFF / plan.mcusPerRow));
    plan.slabs = (plan.mcuRows + plan.rowsPerSlab - 1) / plan.rowsPerSlab;
    return true;
}

// A turned block from its source block: the quarter turns transpose it, and a turn negates
// the odd frequencies it reverses.
template <JpegTurn kTurn>
inline constexpr bool kQuarter = kTurn == JpegTurn::Clockwise || kTurn == JpegTurn::Anticlockwise ||
                                 kTurn == JpegTurn::Transpose || kTurn == JpegTurn::Transverse;

// A turned block from its source block: the quarter turns and the diagonal reflections
// transpose it, and a change negates the odd frequencies it reverses.
template <JpegTurn kTurn>
inline void TurnBlock(const JCOEF* in, JCOEF* out)
{
    for (int v = 0; v < DCTSIZE; ++v)
        for (int u = 0; u < DCTSIZE; ++u) {
            int odd = 0;
            switch (kTurn) {
            case JpegTurn::Mirror:
            case JpegTurn::Clockwise: odd = u & 1; break;
            case JpegTurn::Anticlockwise:
            case JpegTurn::FlipVertical: odd = v & 1; break;
            case JpegTurn::Half:
            case JpegTurn::Transverse: odd = (u + v) & 1; break;
            case JpegTurn::Transpose: odd = 0; break;
            }
            const JCOEF value = in[kQuarter<kTurn> ? u * DCTSIZE + v : v * DCTSIZE + u];
            out[v * DCTSIZE + u] = static_cast<JCOEF>(odd ? -value : value);
        }
}

// Block rows [first, first + high) of component `c` of the turned picture into `rows`, each
// `wide` blocks, from the source's blocks. Each source block row is read along: for the
// quarter turns, a column of the slab. False when an indexed block does not decode.
template <JpegTurn kTurn>
bool TurnBlocks(const Plan& plan, int c, JDIMENSION first, JDIMENSION high, JDIMENSION wide, JBLOCKARRAY rows)
{
    const jpeg_component_info& component = plan.source->info.comp_info[c];
    const JDIMENSION sourceWide = component.width_in_blocks;
    const JDIMENSION sourceHigh = component.height_in_blocks;
    const ScanBlocks* index = plan.source->index.get();
    const std::vector<JBLOCKROW>* source = index ? nullptr : &plan.source->rows[static_cast<std::size_t>(c)];
    JBLOCK decoded;
    const auto block = [&](JDIMENSION row, JDIMENSION column) -> const JCOEF* {
        if (source)
            return (*source)[row][column];
        return index->Decode(c, row, column, decoded) ? decoded : nullptr;
    };
    if constexpr (kQuarter<kTurn>) {
        for (JDIMENSION bx = 0; bx < wide; ++bx)
            for (JDIMENSION r = 0; r < high; ++r) {
                const JDIMENSION by = first + r;
                const JCOEF* in = nullptr;
                switch (kTurn) {
                case JpegTurn::Clockwise: in = block(sourceHigh - 1 - bx, by); break;
                case JpegTurn::Anticlockwise: in = block(bx, sourceWide - 1 - by); break;
                case JpegTurn::Transpose: in = block(bx, by); break;
                default: in = block(sourceHigh - 1 - bx, sourceWide - 1 - by); break;
                }
                if (!in)
                    return false;
                TurnBlock<kTurn>(in, rows[r][bx]);
            }
    } else {
        for (JDIMENSION r = 0; r < high; ++r) {
            const JDIMENSION by = first + r;
            const JDIMENSION sourceRow = kTurn == JpegTurn::Mirror ? by : sourceHigh - 1 - by;
            for (JDIMENSION bx = 0; bx < wide; ++bx) {
                const JCOEF* in = block(sourceRow, kTurn == JpegTurn::FlipVertical ? bx : sourceWide - 1 - bx);
                if (!in)
                    return false;
                TurnBlock<kTurn>(in, rows[r][bx]);
            }
        }
    }
    return true;
}

// A slab's encoded bytes, and the runs of them that go into the file: the first slab's header
// (its height made the whole picture's) with a restart interval put in, a later slab's
// restart marker, the scan data, and after the last slab the end marker.
struct Slab {
    std::unique_ptr<unsigned char, void (*)(void*)> bytes{nullptr, std::free};
    std::size_t size = 0;
    unsigned char restart[6] = {};
    ByteRun runs[5] = {};
    int count = 0;

    std::span<const ByteRun> Runs() const { return {runs, static_cast<std::size_t>(count)}; }
};

// libjpeg's output into one growing block of memory, given back once the slab is made.
struct GrowingDestination {
    jpeg_destination_mgr manager{};
    unsigned char* data = nullptr;
    std::size_t capacity = 0;
};

void StartDestination(j_compress_ptr) {}

boolean GrowDestination(j_compress_ptr info)
{
    auto* destination = reinterpret_cast<GrowingDestination*>(info->dest);
    const std::size_t capacity = destination->capacity * 2;
    auto* grown = static_cast<unsigned char*>(std::realloc(destination->data, capacity));
    if (!grown) {
        info->err->msg_code = JERR_OUT_OF_MEMORY;
        (*info->err->error_exit)(reinterpret_cast<j_common_ptr>(info));
    }
    destination->manager.next_output_byte = grown + destination->capacity;
    destination->manager.free_in_buffer = capacity - destination->capacity;
    destination->data = grown;
    destination->capacity = capacity;
    return TRUE;
}

void EndDestination(j_compress_ptr) {}

// Offset of the marker `code` at the top level of a JPEG's header (before its scan data),
// or -1.
long FindMarker(const unsigned char* jpeg, std::size_t size, unsigned char code)
{
    std::size_t at = 2;
    while (at + 4 <= size && jpeg[at] == 0xFF) {
        if (jpeg[at + 1] == code)
            return static_cast<long>(at);
        if (jpeg[at + 1] == 0xDA)
            return -1;
        at += 2 + (static_cast<std::size_t>(jpeg[at + 2]) << 8 | jpeg[at + 3]);
    }
    return -1;
}

// Encodes slab `slab` of the turned picture as a JPEG of its own (standard Huffman tables, so
// every slab codes alike) into `out`. No C++ object is made between setjmp and the calls that
// may jump back to it.
bool EncodeSlab(const Plan& plan, int slab, Slab& out)
{
    jpeg_compress_struct info;
    JumpingError error;
    GrowingDestination destination;
    const int firstRow = slab * plan.rowsPerSlab;
    const int mcuRows = std::min(plan.rowsPerSlab, plan.mcuRows - firstRow);
    // About the slab's share of the source's bytes, so that it seldom grows.
    destination.capacity = static_cast<std::size_t>(plan.sourceBytes / plan.mcuRows * mcuRows * 5 / 4) + (16 << 10);
    destination.data = static_cast<unsigned char*>(std::malloc(destination.capacity));
    if (!destination.data)
        return false;
    destination.manager.next_output_byte = destination.data;
    destination.manager.free_in_buffer = destination.capacity;
    destination.manager.init_destination = StartDestination;
    destination.manager.empty_output_buffer = GrowDestination;
    destination.manager.term_destination = EndDestination;
    InstallErrors(info.err, error);
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&info);
        std::free(destination.data);
        return false;
    }
    jpeg_create_compress(&info);
    info.dest = &destination.manager;
    const jpeg_decompress_struct& in = plan.source->info;
    // Only read from the source; the call is not declared const.
    jpeg_copy_critical_parameters(const_cast<j_decompress_ptr>(&in), &info);
    info.image_width = plan.width;
    info.image_height = static_cast<JDIMENSION>(mcuRows * plan.mcuHeight);
    info.optimize_coding = FALSE;
    info.restart_interval = 0;
    if (plan.quarter) {
        for (int c = 0; c < info.num_components; ++c)
            std::swap(info.comp_info[c].h_samp_factor, info.comp_info[c].v_samp_factor);
        for (JQUANT_TBL* table : info.quant_tbl_ptrs)
            if (table)
                for (int v = 0; v < DCTSIZE; ++v)
                    for (int u = v + 1; u < DCTSIZE; ++u)
                        std::swap(table->quantval[v * DCTSIZE + u], table->quantval[u * DCTSIZE + v]);
    }
    jvirt_barray_ptr arrays[MAX_COMPONENTS];
    for (int c = 0; c < info.num_components; ++c) {
        const jpeg_component_info& component = info.comp_info[c];
        const auto wide = static_cast<JDIMENSION>(plan.mcusPerRow * component.h_samp_factor);
        const auto high = static_cast<JDIMENSION>(mcuRows * component.v_samp_factor);
        // Every coefficient is written below: not zeroed first.
        arrays[c] = info.mem->request_virt_barray(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE, FALSE, wide,
                                                  high, high);
    }
    jpeg_write_coefficients(&info, arrays);
    for (int c = 0; c < info.num_components; ++c) {
        const jpeg_component_info& component = info.comp_info[c];
        const auto first = static_cast<JDIMENSION>(firstRow * component.v_samp_factor);
        const auto high = static_cast<JDIMENSION>(mcuRows * component.v_samp_factor);
        JBLOCKARRAY rows = info.mem->access_virt_barray(reinterpret_cast<j_common_ptr>(&info), arrays[c], 0, high, TRUE);
        const JDIMENSION wide = component.width_in_blocks;
        bool turned = false;
        switch (plan.turn) {
        case JpegTurn::Clockwise: turned = TurnBlocks<JpegTurn::Clockwise>(plan, c, first, high, wide, rows); break;
        case JpegTurn::Half: turned = TurnBlocks<JpegTurn::Half>(plan, c, first, high, wide, rows); break;
        case JpegTurn::Anticlockwise: turned = TurnBlocks<JpegTurn::Anticlockwise>(plan, c, first, high, wide, rows); break;
        case JpegTurn::Mirror: turned = TurnBlocks<JpegTurn::Mirror>(plan, c, first, high, wide, rows); break;
        case JpegTurn::Transpose: turned = TurnBlocks<JpegTurn::Transpose>(plan, c, first, high, wide, rows); break;
        case JpegTurn::Transverse: turned = TurnBlocks<JpegTurn::Transverse>(plan, c, first, high, wide, rows); break;
        case JpegTurn::FlipVertical: turned = TurnBlocks<JpegTurn::FlipVertical>(plan, c, first, high, wide, rows); break;
        }
        if (!turned) {
            // Not an error of libjpeg's: nothing of it is kept.
            jpeg_destroy_compress(&info);
            std::free(destination.data);
            return false;
        }
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    out.bytes.reset(destination.data);
    out.size = destination.capacity - destination.manager.free_in_buffer;
    return true;
}

const unsigned char kEnd[2] = {0xFF, 0xD9};

// The runs of slab `slab`'s bytes that go into the file; false when libjpeg's output is not
// laid out as expected.
bool CutSlab(const Plan& plan, int slab, Slab& out)
{
    unsigned char* bytes = out.bytes.get();
    const std::size_t size = out.size;
    const long sos = FindMarker(bytes, size, 0xDA);
    if (sos < 0 || size < 4 || bytes[size - 2] != 0xFF || bytes[size - 1] != 0xD9)
        return false;
    const auto at = static_cast<std::size_t>(sos);
    const std::size_t scan = at + 2 + (static_cast<std::size_t>(bytes[at + 2]) << 8 | bytes[at + 3]);
    if (scan > size - 2)
        return false;
    out.count = 0;
    if (slab == 0) {
        long frame = FindMarker(bytes, size, 0xC0);
        if (frame < 0)
            frame = FindMarker(bytes, size, 0xC1);
        if (frame < 0)
            return false;
        bytes[static_cast<std::size_t>(frame) + 5] = static_cast<unsigned char>(plan.height >> 8);
        bytes[static_cast<std::size_t>(frame) + 6] = static_cast<unsigned char>(plan.height);
        const int interval = plan.rowsPerSlab * plan.mcusPerRow;
        const unsigned char restart[6] = {0xFF, 0xDD, 0, 4, static_cast<unsigned char>(interval >> 8),
                                          static_cast<unsigned char>(interval)};
        std::copy(restart, restart + 6, out.restart);
        out.runs[out.count++] = {bytes, at};
        out.runs[out.count++] = {out.restart, sizeof restart};
        out.runs[out.count++] = {bytes + at, size - 2 - at};
    } else {
        out.restart[0] = 0xFF;
        out.restart[1] = static_cast<unsigned char>(0xD0 + (slab - 1) % 8);
        out.runs[out.count++] = {out.restart, 2};
        out.runs[out.count++] = {bytes + scan, size - 2 - scan};
    }
    if (slab + 1 == plan.slabs)
        out.runs[out.count++] = {kEnd, sizeof kEnd};
    return true;
}

// The slabs joined: the first slab's header with the whole height and a restart interval,
// then each slab's scan data, restart markers between them, and the end marker. Each slab is
// handed to `pieces` as it is made, or to `sink` in the file's order.
bool TurnInSlabs(const Plan& plan, const ByteSink* sink, const TurnedPieces* pieces)
{
    std::vector<Slab> slabs(static_cast<std::size_t>(plan.slabs));
    const auto worker = [&]() -> OrderedJob {
        return [&](int index) {
            Slab& slab = slabs[static_cast<std::size_t>(index)];
            if (!EncodeSlab(plan, index, slab) || !CutSlab(plan, index, slab))
                return false;
            if (!pieces)
                return true;
            const bool made = pieces->made(index, slab.Runs());
            slab.bytes.reset();
            return made;
        };
    };
    return RunInOrderWhileTaken(plan.slabs, worker, [&](int index) {
        if (pieces)
            return pieces->handed(index, index + 1 == plan.slabs);
        Slab& slab = slabs[static_cast<std::size_t>(index)];
        bool written = true;
        for (const ByteRun& run : slab.Runs())
            written = written && (*sink)(run.data, run.size);
        slab.bytes.reset();
        return written;
    });
}

// TurboJPEG's transform for what the parallel way does not take (other colour spaces,
// partial MCUs that an exact transform still allows).
bool TurnWithTurboJpeg(const QByteArray& jpeg, JpegTurn turn, const ByteSink* sink, const TurnedPieces* pieces)
{
    tjhandle handle = tjInitTransform();
    if (!handle)
        return false;
    tjtransform transform{};
    switch (turn) {
    case JpegTurn::Clockwise: transform.op = TJXOP_ROT90; break;
    case JpegTurn::Half: transform.op = TJXOP_ROT180; break;
    case JpegTurn::Anticlockwise: transform.op = TJXOP_ROT270; break;
    case JpegTurn::Mirror: transform.op = TJXOP_HFLIP; break;
    case JpegTurn::Transpose: transform.op = TJXOP_TRANSPOSE; break;
    case JpegTurn::Transverse: transform.op = TJXOP_TRANSVERSE; break;
    case JpegTurn::FlipVertical: transform.op = TJXOP_VFLIP; break;
    }
    transform.options = TJXOPT_PERFECT | TJXOPT_COPYNONE;
    unsigned char* output = nullptr;
    unsigned long outputSize = 0;
    // A warning (a damaged or truncated file) fails the call as an error does, and so do more
    // than 500 scans (the source was probed before: this is a second bound).
    const bool turned = tjTransform(handle, reinterpret_cast<const unsigned char*>(jpeg.constData()),
                                    static_cast<unsigned long>(jpeg.size()), 1, &output, &outputSize, &transform,
                                    TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS) == 0 &&
                        outputSize > 0 && outputSize <= static_cast<unsigned long>(std::numeric_limits<int>::max()) &&
                        (pieces ? pieces->made(0, std::span<const ByteRun>(std::array{ByteRun{output, outputSize}})) &&
                                      pieces->handed(0, true)
                                : (*sink)(output, outputSize));
    tjFree(output);
    tjDestroy(handle);
    return turned;
}

bool Turn(QByteArray jpeg, JpegTurn turn, const ByteSink* sink, const TurnedPieces* pieces)
{
    if (jpeg.isEmpty() || static_cast<unsigned long long>(jpeg.size()) > std::numeric_limits<unsigned long>::max())
        return false;
    // Its headers decide what the turn may cost before any of it is decoded.
    const std::optional<PictureProbe> probe = ProbePicture(jpeg);
    if (!probe || probe->format != ReadableFormat::Jpeg)
        return false;
    {
        auto source = std::make_unique<Source>();
        if (!ReadHeader(jpeg, *probe, *source))
            return false;
        Plan plan;
        plan.sourceBytes = jpeg.size();
        const bool planned = MakePlan(*source, turn, plan);
        if (!(planned ? ReadAllCoefficients(*source) : ReadCoefficients(*source)))
            return false;
        if (planned) {
            // The coefficients hold all that is needed now, unless only indexed.
            if (!source->index)
                jpeg = QByteArray();
            return TurnInSlabs(plan, sink, pieces);
        }
    }
    return TurnWithTurboJpeg(jpeg, turn, sink, pieces);
}

} // namespace

bool TurnJpegLosslessly(QByteArray jpeg, JpegTurn turn, const ByteSink& sink)
{
    return Turn(std::move(jpeg), turn, &sink, nullptr);
}

bool TurnJpegLosslessly(QByteArray jpeg, JpegTurn turn, const TurnedPieces& pieces)
{
    return Turn(std::move(jpeg), turn, nullptr, &pieces);
}

QByteArray TurnJpegLosslessly(QByteArray jpeg, JpegTurn turn)
{
    QByteArray turned;
    return TurnJpegLosslessly(std::move(jpeg), turn, AppendingTo(turned)) ? turned : QByteArray();
}

} // namespace cartelio
