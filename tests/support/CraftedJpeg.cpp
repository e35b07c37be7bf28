/*
 * Makes JPEG files in memory for tests and alters their bytes. MakeJpeg computes a repeatable
 * picture and has libjpeg code it as the shape asks. The other two functions take finished bytes,
 * find markers in them and patch the frame's size or append copies of the last scan, without
 * decoding or coding anything again. The result can therefore declare a size that its scan data
 * does not match.
 */
#include "support/CraftedJpeg.h"

#include <cstdio>
#include <jpeglib.h>

#include <csetjmp>
#include <cstdlib>
#include <random>
#include <vector>

namespace cartelio::testing {
namespace {

// `base` must stay the first member: libjpeg hands the error handler a pointer to it, which is
// cast back to the whole struct to reach `jump`.
struct Jump {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

// Offsets of every marker of `code` before the end of the file (scan data skipped).
std::vector<qsizetype> Markers(const QByteArray& jpeg, unsigned char code)
{
    std::vector<qsizetype> found;
    // Starts behind the two bytes of the start marker and looks at each position without following
    // segment lengths. In scan data a coded FF is followed by 00, so it does not pass for one of
    // the codes searched here.
    for (qsizetype at = 2; at + 1 < jpeg.size(); ++at) {
        const auto byte = static_cast<unsigned char>(jpeg[at]);
        const auto next = static_cast<unsigned char>(jpeg[at + 1]);
        if (byte == 0xFF && next == code)
            found.push_back(at);
    }
    return found;
}

} // namespace

QByteArray MakeJpeg(const JpegShape& shape)
{
    // Seeded from the size alone, so the same shape gives the same picture on every run.
    std::mt19937 random(static_cast<unsigned>(shape.width * 7919 + shape.height));
    const int channels = shape.components;
    std::vector<unsigned char> pixels(static_cast<std::size_t>(shape.width) * shape.height * channels);
    // Each channel has its own slope and wraps at 256: without grain, x 10 and y 20 give 80, 70
    // and 60 in the first three channels. Grain adds between 0 and `grain` to that.
    for (int y = 0; y < shape.height; ++y)
        for (int x = 0; x < shape.width; ++x)
            for (int c = 0; c < channels; ++c)
                pixels[(static_cast<std::size_t>(y) * shape.width + x) * channels + c] = shape.flat ? 128 : static_cast<unsigned char>(
                    (x * (c + 2) + y * (3 - c) + (shape.grain ? static_cast<int>(random() % (shape.grain + 1)) : 0)) &
                    255);
    jpeg_compress_struct info;
    Jump jump;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    info.err = jpeg_std_error(&jump.base);
    // libjpeg's own handler would end the process; this one returns to the setjmp below, which has
    // to be reached before the first call that can fail.
    jump.base.error_exit = [](j_common_ptr c) { std::longjmp(reinterpret_cast<Jump*>(c->err)->jump, 1); };
    if (setjmp(jump.jump)) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        return {};
    }
    jpeg_create_compress(&info);
    // libjpeg allocates the output itself and sets `buffer` and `size`; the memory is the caller's
    // to free.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(shape.width);
    info.image_height = static_cast<JDIMENSION>(shape.height);
    info.input_components = channels;
    info.in_color_space = channels == 4 ? JCS_CMYK : channels == 3 ? JCS_RGB : JCS_GRAYSCALE;
    // Reads in_color_space, so that must be set before, and resets sampling and scans, so those
    // must be set after.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    info.comp_info[0].h_samp_factor = shape.h;
    info.comp_info[0].v_samp_factor = shape.v;
    // When this is not zero, libjpeg works out the interval from it and restart_interval no longer
    // counts.
    info.restart_in_rows = shape.restartRows;
    info.restart_interval = static_cast<unsigned>(shape.restartMcus);
    info.optimize_coding = shape.optimized ? TRUE : FALSE;
    if (shape.progressive)
        jpeg_simple_progression(&info);
    // libjpeg keeps just the pointer, so the table must outlive the setup, up to
    // jpeg_finish_compress.
    static jpeg_scan_info separate[4];
    if (shape.perComponentScans) {
        for (int c = 0; c < channels; ++c)
            separate[c] = {1, {c, 0, 0, 0}, 0, 63, 0, 0};
        // Replaces the progressive script set above if both are asked for.
        info.scan_info = separate;
        info.num_scans = channels;
    }
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = &pixels[static_cast<std::size_t>(info.next_scanline) * shape.width * channels];
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    QByteArray jpeg(reinterpret_cast<const char*>(buffer), static_cast<qsizetype>(size));
    std::free(buffer);
    return jpeg;
}

QByteArray WithDeclaredSize(QByteArray jpeg, int width, int height)
{
    // The frame markers for baseline, extended and progressive coding; the first kind found is
    // patched.
    for (unsigned char code : {0xC0, 0xC1, 0xC2}) {
        const std::vector<qsizetype> frames = Markers(jpeg, code);
        if (frames.empty())
            continue;
        const qsizetype at = frames.front();
        // After the marker come two bytes of length and one of precision, then height and width,
        // high byte first: 1000 is stored as 03 E8.
        jpeg[at + 5] = static_cast<char>(height >> 8);
        jpeg[at + 6] = static_cast<char>(height);
        jpeg[at + 7] = static_cast<char>(width >> 8);
        jpeg[at + 8] = static_cast<char>(width);
        break;
    }
    return jpeg;
}

QByteArray WithScansRepeated(const QByteArray& jpeg, int scans)
{
    const std::vector<qsizetype> starts = Markers(jpeg, 0xDA);
    if (starts.empty() || !jpeg.endsWith("\xff\xd9"))
        return {};
    // The last scan, from its marker (or the tables just before it) to the end marker.
    qsizetype from = starts.back();
    // Tables between the previous scan's marker and the last one belong to the last scan and are
    // copied with it. With a single scan no table qualifies, and the copy starts at the scan
    // marker.
    for (const qsizetype table : Markers(jpeg, 0xC4))
        if (table > starts[starts.size() - (starts.size() > 1 ? 2 : 1)] && table < from)
            from = std::min(from, table);
    const QByteArray last = jpeg.mid(from, jpeg.size() - 2 - from);
    QByteArray out = jpeg.left(jpeg.size() - 2);
    // A file with 3 scans asked for 5 gets two copies; asked for 3 or fewer, it stays as it is.
    for (int i = static_cast<int>(starts.size()); i < scans; ++i)
        out += last;
    return out + QByteArray("\xff\xd9", 2);
}

} // namespace cartelio::testing
