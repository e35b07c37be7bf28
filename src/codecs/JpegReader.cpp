/*
 * Decodes JPEG data from a device with libjpeg, keeping the memory and the work it may use within
 * bounds. ReadJpeg sets up the error handler and the state, and Decode runs the library, which
 * pulls its input through the source callbacks and reports each new scan to a progress monitor.
 * Any libjpeg error, the monitor's own included, jumps back into Decode and ends in a null image.
 * The bounds, the skipping and a second error handler that notes warnings are also offered to
 * other users of libjpeg.
 */
#include "codecs/JpegReader.h"

#include "LargeRaster.h"

#include <jerror.h>

#include <QIODevice>

#include <algorithm>
#include <csetjmp>
#include <memory>
#include <vector>

namespace cartelio {
namespace {

// `base` must stay the first member: libjpeg only knows a pointer to it, which the handler casts
// back to the whole struct. The same holds for DeviceSource, JpegScanMonitor and JumpingJpegError.
struct JumpingError {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

// libjpeg's default error_exit ends the process, and a replacement must not return, so it jumps.
[[noreturn]] void JumpOnError(j_common_ptr info) { std::longjmp(reinterpret_cast<JumpingError*>(info->err)->jump, 1); }

void IgnoreMessage(j_common_ptr, int) {}

void CountScanBlocks(j_common_ptr common)
{
    auto* info = reinterpret_cast<j_decompress_ptr>(common);
    auto* monitor = reinterpret_cast<JpegScanMonitor*>(common->progress);
    // libjpeg calls this many times within a scan; only the first call with a new scan number
    // counts. A progressive file can go over the same blocks in a great many short scans, so its
    // size alone does not bound the work.
    if (info->input_scan_number == monitor->scan || info->comps_in_scan <= 0)
        return;
    monitor->scan = info->input_scan_number;
    for (int c = 0; c < info->comps_in_scan; ++c)
        monitor->blocks += std::int64_t(info->cur_comp_info[c]->width_in_blocks) * info->cur_comp_info[c]->height_in_blocks;
    if (monitor->blocks > monitor->limit) {
        common->err->msg_code = JERR_BAD_PROGRESSION;   // any error stops the reading
        common->err->error_exit(common);
    }
}

// libjpeg's source reading the device a part at a time; past its end, an end marker.
struct DeviceSource {
    jpeg_source_mgr base{};
    QIODevice* device = nullptr;
    std::vector<JOCTET> buffer = std::vector<JOCTET>(std::size_t(64) << 10);
};

void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

boolean FillInput(j_decompress_ptr info)
{
    auto* source = reinterpret_cast<DeviceSource*>(info->src);
    const qint64 got = source->device->read(reinterpret_cast<char*>(source->buffer.data()),
                                            static_cast<qint64>(source->buffer.size()));
    if (got <= 0) {
        // Static, because libjpeg reads these bytes after the return. A read error is treated as
        // the end of the data.
        static const JOCTET kEnd[2] = {0xFF, JPEG_EOI};
        source->base.next_input_byte = kEnd;
        source->base.bytes_in_buffer = 2;
        return TRUE;
    }
    source->base.next_input_byte = source->buffer.data();
    source->base.bytes_in_buffer = static_cast<std::size_t>(got);
    return TRUE;
}

// Lives outside Decode's frame, so a jump skips none of its destructors. `created` keeps the
// destructor from destroying a decompressor that was never set up.
struct Reading {
    jpeg_decompress_struct info{};
    JumpingError error;
    DeviceSource source;
    JpegScanMonitor monitor;
    std::vector<JSAMPLE> cmykRow;
    bool created = false;
    ~Reading()
    {
        if (created)
            jpeg_destroy_decompress(&info);
    }
};

// Adobe's CMYK, inverted as it stores it, to RGB as Qt's reader gave it.
void CmykToRgb32(const JSAMPLE* in, QRgb* out, JDIMENSION width)
{
    for (JDIMENSION x = 0; x < width; ++x, in += 4) {
        const unsigned k = in[3];
        // 255 stands for no ink, so the product with k is already the light left: 200 with k at
        // 128 gives 25600 / 255 = 100.
        out[x] = qRgb(static_cast<int>(k * in[0] / 255), static_cast<int>(k * in[1] / 255), static_cast<int>(k * in[2] / 255));
    }
}

// No C++ object is made between setjmp and the calls that may jump back to it.
bool Decode(Reading& r, const PictureProbe& probe, QImage& image)
{
    // An error anywhere below comes back here with a nonzero value. Nothing local is read after
    // the jump; `r` and `image` belong to the caller.
    if (setjmp(r.error.jump))
        return false;
    // Clears the struct except for `err`, which must be set before, and makes the memory manager.
    // The source and the bounds can therefore only be set after it.
    jpeg_create_decompress(&r.info);
    r.created = true;
    r.info.src = &r.source.base;
    r.source.base.init_source = InitSource;
    r.source.base.fill_input_buffer = FillInput;
    r.source.base.skip_input_data = SkipJpegInput;
    r.source.base.resync_to_restart = jpeg_resync_to_restart;
    r.source.base.term_source = TermSource;
    BoundJpegReading(r.info, JpegMemoryLimit(probe), r.monitor);
    if (jpeg_read_header(&r.info, TRUE) != JPEG_HEADER_OK)
        return false;
    r.monitor.limit = JpegScanBlockLimit(r.info);
    const bool cmyk = r.info.jpeg_color_space == JCS_CMYK || r.info.jpeg_color_space == JCS_YCCK;
    // libjpeg does not convert CMYK to RGB, so those rows take a detour through `cmykRow`; others
    // are written straight into the raster.
    r.info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRX;
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "Format_RGB32 rows written as BGRX");
    jpeg_calc_output_dimensions(&r.info);
    // Checked before the raster is allocated, so a header that disagrees with the probe costs no
    // memory for pixels.
    if (QSize(static_cast<int>(r.info.output_width), static_cast<int>(r.info.output_height)) != probe.size)
        return false;
    image = NewLargeRaster(probe.size);
    if (image.isNull())
        return false;
    if (cmyk)
        r.cmykRow.resize(std::size_t(r.info.output_width) * 4);
    jpeg_start_decompress(&r.info);
    while (r.info.output_scanline < r.info.output_height) {
        // Taken before the read, which advances output_scanline.
        const JDIMENSION y = r.info.output_scanline;
        JSAMPROW row = cmyk ? r.cmykRow.data() : reinterpret_cast<JSAMPROW>(image.scanLine(static_cast<int>(y)));
        if (jpeg_read_scanlines(&r.info, &row, 1) != 1)
            return false;
        if (cmyk)
            CmykToRgb32(r.cmykRow.data(), reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(y))), r.info.output_width);
    }
    jpeg_finish_decompress(&r.info);
    return true;
}

} // namespace

void SkipJpegInput(j_decompress_ptr info, long count)
{
    jpeg_source_mgr* source = info->src;
    while (count > 0) {
        // A skip may span several buffers: 100000 bytes with 1000 at hand take 1000, then 65536,
        // then 33464 if the refills are full. The refill's result is not looked at, so it must
        // supply at least one byte or jump.
        if (source->bytes_in_buffer == 0)
            source->fill_input_buffer(info);
        const auto step = std::min<std::size_t>(static_cast<std::size_t>(count), source->bytes_in_buffer);
        source->next_input_byte += step;
        source->bytes_in_buffer -= step;
        count -= static_cast<long>(step);
    }
}

namespace {

[[noreturn]] void JumpOnJpegError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JumpingJpegError*>(info->err)->jump, 1);
}

void NoteJpegWarning(j_common_ptr info, int level)
{
    // libjpeg passes -1 for a warning about damaged data and 0 or more for trace messages.
    if (level < 0)
        reinterpret_cast<JumpingJpegError*>(info->err)->warned = true;
}

} // namespace

void InstallJumpingErrors(jpeg_error_mgr*& slot, JumpingJpegError& error)
{
    // jpeg_std_error fills in every handler, so the two replacements must come after it. `error`
    // must outlive the use of `slot`, and its `jump` must be set before libjpeg can fail.
    slot = jpeg_std_error(&error.base);
    error.base.error_exit = JumpOnJpegError;
    error.base.emit_message = NoteJpegWarning;
}

std::int64_t JpegMemoryLimit(const PictureProbe& probe)
{
    // 64 MiB for a single scan; with several scans and 100 MiB of coefficients, 164 MiB.
    return (probe.multiScan ? probe.coefficientBytes : 0) + (std::int64_t(64) << 20);
}

std::int64_t JpegScanBlockLimit(const jpeg_decompress_struct& info)
{
    // An 800 by 600 picture with its colour halved both ways has 100 * 75 + 2 * (50 * 38) = 11300
    // blocks. A scan of all components uses up 11300 of the limit, one of the first component
    // alone 7500.
    std::int64_t blocks = 0;
    for (int c = 0; c < info.num_components; ++c)
        blocks += std::int64_t(info.comp_info[c].width_in_blocks) * info.comp_info[c].height_in_blocks;
    return blocks * kMaxScanBlocksPerBlock + kFreeScanBlocks;
}

void BoundJpegReading(jpeg_decompress_struct& info, std::int64_t memoryLimit, JpegScanMonitor& monitor)
{
    // Needs a decompressor already created, as `mem` is made there. The monitor's counts are not
    // reset, so each reading takes a fresh one.
    info.mem->max_memory_to_use = static_cast<long>(memoryLimit);
    monitor.base.progress_monitor = CountScanBlocks;
    monitor.limit = kFreeScanBlocks;   // until the frame is known
    info.progress = &monitor.base;
}

QImage ReadJpeg(QIODevice& device, const PictureProbe& probe)
{
    auto reading = std::make_unique<Reading>();
    reading->source.device = &device;
    reading->info.err = jpeg_std_error(&reading->error.base);
    reading->error.base.error_exit = JumpOnError;
    reading->error.base.emit_message = IgnoreMessage;
    QImage image;
    if (!Decode(*reading, probe, image))
        return {};
    return image;
}

} // namespace cartelio
