#include "JpegTurn.h"

#include "codecs/JpegScan.h"
#include "codecs/JpegReader.h"
#include "codecs/PictureProbe.h"
#include "platform/OrderedWork.h"

#include "codecs/PictureLimits.h"

#include <cstdio>   // jpeglib.h needs FILE
#include <jpeglib.h>
#include <turbojpeg.h>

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

// The coefficients decoded on all cores when the scan allows it, otherwise by libjpeg.
bool ReadAllCoefficients(Source& source)
{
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
// quarter turns, a column of the slab.
template <JpegTurn kTurn>
void TurnBlocks(const Plan& plan, int c, JDIMENSION first, JDIMENSION high, JDIMENSION wide, JBLOCKARRAY rows)
{
    const jpeg_component_info& component = plan.source->info.comp_info[c];
    const JDIMENSION sourceWide = component.width_in_blocks;
    const JDIMENSION sourceHigh = component.height_in_blocks;
    const auto& source = plan.source->rows[static_cast<std::size_t>(c)];
    if constexpr (kQuarter<kTurn>) {
        for (JDIMENSION bx = 0; bx < wide; ++bx)
            for (JDIMENSION r = 0; r < high; ++r) {
                const JDIMENSION by = first + r;
                const JCOEF* in = nullptr;
                switch (kTurn) {
                case JpegTurn::Clockwise: in = source[sourceHigh - 1 - bx][by]; break;
                case JpegTurn::Anticlockwise: in = source[bx][sourceWide - 1 - by]; break;
                case JpegTurn::Transpose: in = source[bx][by]; break;
                default: in = source[sourceHigh - 1 - bx][sourceWide - 1 - by]; break;
                }
                TurnBlock<kTurn>(in, rows[r][bx]);
            }
    } else if constexpr (kTurn == JpegTurn::FlipVertical) {
        for (JDIMENSION r = 0; r < high; ++r) {
            const JBLOCKROW in = source[sourceHigh - 1 - (first + r)];
            for (JDIMENSION bx = 0; bx < wide; ++bx)
                TurnBlock<kTurn>(in[bx], rows[r][bx]);
        }
    } else {
        for (JDIMENSION r = 0; r < high; ++r) {
            const JDIMENSION by = first + r;
            const JBLOCKROW in = kTurn == JpegTurn::Mirror ? source[by] : source[sourceHigh - 1 - by];
            for (JDIMENSION bx = 0; bx < wide; ++bx)
                TurnBlock<kTurn>(in[sourceWide - 1 - bx], rows[r][bx]);
        }
    }
}

// Encodes slab `slab` of the turned picture as a JPEG of its own (standard Huffman tables, so
// every slab codes alike) into `out`. No C++ object is made between setjmp and the calls that
// may jump back to it.
bool EncodeSlab(const Plan& plan, int slab, Bytes& out)
{
    jpeg_compress_struct info;
    JumpingError error;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    InstallErrors(info.err, error);
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
    const jpeg_decompress_struct& in = plan.source->info;
    // Only read from the source; the call is not declared const.
    jpeg_copy_critical_parameters(const_cast<j_decompress_ptr>(&in), &info);
    const int firstRow = slab * plan.rowsPerSlab;
    const int mcuRows = std::min(plan.rowsPerSlab, plan.mcuRows - firstRow);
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
        switch (plan.turn) {
        case JpegTurn::Clockwise: TurnBlocks<JpegTurn::Clockwise>(plan, c, first, high, wide, rows); break;
        case JpegTurn::Half: TurnBlocks<JpegTurn::Half>(plan, c, first, high, wide, rows); break;
        case JpegTurn::Anticlockwise: TurnBlocks<JpegTurn::Anticlockwise>(plan, c, first, high, wide, rows); break;
        case JpegTurn::Mirror: TurnBlocks<JpegTurn::Mirror>(plan, c, first, high, wide, rows); break;
        case JpegTurn::Transpose: TurnBlocks<JpegTurn::Transpose>(plan, c, first, high, wide, rows); break;
        case JpegTurn::Transverse: TurnBlocks<JpegTurn::Transverse>(plan, c, first, high, wide, rows); break;
        case JpegTurn::FlipVertical: TurnBlocks<JpegTurn::FlipVertical>(plan, c, first, high, wide, rows); break;
        }
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    const std::unique_ptr<unsigned char, void (*)(void*)> owned(buffer, std::free);
    out.assign(buffer, buffer + size);
    return true;
}

// Offset of the marker `code` at the top level of a JPEG's header (before its scan data),
// or -1.
long FindMarker(const Bytes& jpeg, unsigned char code)
{
    std::size_t at = 2;
    while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF) {
        if (jpeg[at + 1] == code)
            return static_cast<long>(at);
        if (jpeg[at + 1] == 0xDA)
            return -1;
        at += 2 + (static_cast<std::size_t>(jpeg[at + 2]) << 8 | jpeg[at + 3]);
    }
    return -1;
}

// The slabs joined: the first slab's header with the whole height and a restart interval,
// then each slab's scan data, restart markers between them, and the end marker.
bool TurnInSlabs(const Plan& plan, const ByteSink& sink)
{
    std::vector<Bytes> slabs(static_cast<std::size_t>(plan.slabs));
    const auto worker = [&]() -> OrderedJob {
        return [&](int slab) { return EncodeSlab(plan, slab, slabs[static_cast<std::size_t>(slab)]); };
    };
    const bool ok = RunInOrderWhileTaken(plan.slabs, worker, [&](int slab) {
        Bytes bytes;
        bytes.swap(slabs[static_cast<std::size_t>(slab)]);
        const long sos = FindMarker(bytes, 0xDA);
        if (sos < 0 || bytes.size() < 4 || bytes[bytes.size() - 2] != 0xFF || bytes[bytes.size() - 1] != 0xD9)
            return false;
        const std::size_t scan = static_cast<std::size_t>(sos) + 2 + (static_cast<std::size_t>(bytes[static_cast<std::size_t>(sos) + 2]) << 8 | bytes[static_cast<std::size_t>(sos) + 3]);
        if (slab == 0) {
            long frame = FindMarker(bytes, 0xC0);
            if (frame < 0)
                frame = FindMarker(bytes, 0xC1);
            if (frame < 0)
                return false;
            bytes[static_cast<std::size_t>(frame) + 5] = static_cast<unsigned char>(plan.height >> 8);
            bytes[static_cast<std::size_t>(frame) + 6] = static_cast<unsigned char>(plan.height);
            const int interval = plan.rowsPerSlab * plan.mcusPerRow;
            const unsigned char restart[6] = {0xFF, 0xDD, 0, 4, static_cast<unsigned char>(interval >> 8),
                                              static_cast<unsigned char>(interval)};
            if (!sink(bytes.data(), static_cast<std::size_t>(sos)) || !sink(restart, sizeof restart) ||
                !sink(bytes.data() + sos, scan - static_cast<std::size_t>(sos)))
                return false;
        } else {
            const unsigned char marker[2] = {0xFF, static_cast<unsigned char>(0xD0 + (slab - 1) % 8)};
            if (!sink(marker, sizeof marker))
                return false;
        }
        return sink(bytes.data() + scan, bytes.size() - scan - 2);
    });
    static const unsigned char end[2] = {0xFF, 0xD9};
    return ok && sink(end, sizeof end);
}

// TurboJPEG's transform for what the parallel way does not take (other colour spaces,
// partial MCUs that an exact transform still allows).
bool TurnWithTurboJpeg(const QByteArray& jpeg, JpegTurn turn, const ByteSink& sink)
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
                        sink(output, outputSize);
    tjFree(output);
    tjDestroy(handle);
    return turned;
}

} // namespace

bool TurnJpegLosslessly(QByteArray jpeg, JpegTurn turn, const ByteSink& sink)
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
        const bool planned = MakePlan(*source, turn, plan);
        if (!(planned ? ReadAllCoefficients(*source) : ReadCoefficients(*source)))
            return false;
        if (planned) {
            jpeg = QByteArray();   // the coefficients hold all that is needed now
            return TurnInSlabs(plan, sink);
        }
    }
    return TurnWithTurboJpeg(jpeg, turn, sink);
}

QByteArray TurnJpegLosslessly(QByteArray jpeg, JpegTurn turn)
{
    QByteArray turned;
    return TurnJpegLosslessly(std::move(jpeg), turn, AppendingTo(turned)) ? turned : QByteArray();
}

} // namespace cartelio
