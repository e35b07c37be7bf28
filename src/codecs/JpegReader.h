#pragma once

#include "codecs/PictureProbe.h"

#include <QImage>

#include <csetjmp>
#include <cstdint>
#include <cstdio>   // jpeglib.h needs FILE
#include <jpeglib.h>

class QIODevice;

namespace cartelio {

// What libjpeg may spend on a picture of this probe: its whole-image coefficients when the
// data comes in several scans, and its tables and row buffers.
std::int64_t JpegMemoryLimit(const PictureProbe& probe);

// Blocks that the scans of `info` (after its header) may decode in all, each block of
// every component counted once for each scan that covers it.
std::int64_t JpegScanBlockLimit(const jpeg_decompress_struct& info);

// Keeps libjpeg within the bounds above while it reads `info`: sets its memory limit, and a
// progress monitor that counts the blocks of every scan as it starts and stops the reading
// with an error past the limit. `monitor` must live as long as the reading.
struct JpegScanMonitor {
    jpeg_progress_mgr base{};
    std::int64_t blocks = 0, limit = 0;
    int scan = 0;
};
void BoundJpegReading(jpeg_decompress_struct& info, std::int64_t memoryLimit, JpegScanMonitor& monitor);

// libjpeg's errors as a jump back to where `jump` was set; its warnings noted in `warned`.
struct JumpingJpegError {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    bool warned = false;
};
// Makes `slot` (a decompressor's or compressor's `err`) report through `error`.
void InstallJumpingErrors(jpeg_error_mgr*& slot, JumpingJpegError& error);

// A source manager's skip_input_data over its own fill_input_buffer.
void SkipJpegInput(j_decompress_ptr info, long count);

// Decodes the JPEG that `device` holds from its current position, which `probe` describes,
// with libjpeg into Format_RGB32 (CMYK taken as Adobe writes it, inverted). A null image when
// libjpeg refuses it, runs past the bounds above, or finds a size other than the probe's.
// A file that ends early reads as far as it goes, the rest grey, as libjpeg fills it.
QImage ReadJpeg(QIODevice& device, const PictureProbe& probe);

} // namespace cartelio
