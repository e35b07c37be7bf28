/*
 * Checks that JPEG decoding and lossless turning stop at bounds on memory, scans and frame size.
 * DecodesWithin runs a plain libjpeg decode with the memory limit and scan monitor attached, and
 * reports a fatal libjpeg error as false. The tests craft small JPEGs of known cost and try an
 * accepted case beside the refused one, so a refusal comes from the bound and not from a broken
 * picture.
 */
#include "codecs/JpegReader.h"
#include "codecs/JpegTurn.h"

#include "support/CraftedJpeg.h"

#include <QBuffer>
#include <gtest/gtest.h>

#include <csetjmp>

namespace cartelio {
namespace {

using testing::JpegShape;
using testing::MakeJpeg;

struct Jump {
    // Must stay first: error_exit casts libjpeg's pointer to this member back to the whole Jump.
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

// Whether libjpeg decodes all of `jpeg` within `memoryLimit` and the scan monitor's bound. No
// C++ object is made between setjmp and the calls that may jump back to it.
bool DecodesWithin(const QByteArray& jpeg, std::int64_t memoryLimit)
{
    jpeg_decompress_struct info;
    Jump jump;
    JpegScanMonitor monitor;
    info.err = jpeg_std_error(&jump.base);
    jump.base.error_exit = [](j_common_ptr c) { std::longjmp(reinterpret_cast<Jump*>(c->err)->jump, 1); };
    // Warnings are dropped, so only a fatal error makes the result false.
    jump.base.emit_message = [](j_common_ptr, int) {};
    static JSAMPLE row[4 * 4096];
    if (setjmp(jump.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(jpeg.constData()), static_cast<unsigned long>(jpeg.size()));
    BoundJpegReading(info, memoryLimit, monitor);
    jpeg_read_header(&info, TRUE);
    // Needs the header's values, yet must come before jpeg_start_decompress, which already reads
    // every scan of a multi-scan file.
    monitor.limit = JpegScanBlockLimit(info);
    jpeg_start_decompress(&info);
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[1] = {row};
        jpeg_read_scanlines(&info, rows, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

TEST(JpegBounds, LibjpegRefusesCoefficientsPastItsMemoryLimit)
{
    // 1024 x 512 at 4:4:4 in several scans: 3 MiB of coefficients.
    const QByteArray jpeg = MakeJpeg({1024, 512, 3, 1, 1, true});
    const std::optional<PictureProbe> probe = ProbePicture(jpeg);
    ASSERT_TRUE(probe);
    // 128 x 64 blocks in 3 components, each of 64 two-byte coefficients: 24576 x 128 bytes.
    ASSERT_EQ(probe->coefficientBytes, 3 << 20);
    EXPECT_TRUE(DecodesWithin(jpeg, probe->coefficientBytes + (1 << 20)));
    EXPECT_FALSE(DecodesWithin(jpeg, 2 << 20));
    // A single scan needs no whole-image coefficients.
    EXPECT_TRUE(DecodesWithin(MakeJpeg({1024, 512, 3, 1, 1, false}), 1 << 20));
}

TEST(JpegBounds, TheScanMonitorStopsScansPastTheirBlockBound)
{
    const QByteArray jpeg = MakeJpeg({512, 512, 1, 1, 1, true, false, 0, true});   // 4096 blocks
    const std::int64_t bound = 4096 * kMaxScanBlocksPerBlock + kFreeScanBlocks;
    // Rounded down, so this many passes over 4096 blocks stay within the bound and one more
    // exceeds it.
    const int allowed = static_cast<int>(bound / 4096);
    EXPECT_TRUE(DecodesWithin(testing::WithScansRepeated(jpeg, allowed), 64 << 20));
    EXPECT_FALSE(DecodesWithin(testing::WithScansRepeated(jpeg, allowed + 1), 64 << 20));
}

TEST(JpegBounds, AnOversizedFrameIsRefusedBeforeTheRasterIsMade)
{
    const QByteArray jpeg = MakeJpeg({64, 64});
    std::optional<PictureProbe> probe = ProbePicture(jpeg);
    ASSERT_TRUE(probe);
    QBuffer buffer;
    buffer.setData(jpeg);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    EXPECT_EQ(ReadJpeg(buffer, *probe).size(), QSize(64, 64));
    // A probe of another size (another frame than the one decoded) gives nothing.
    probe->size = QSize(64, 32);
    // Rewound so that the second reading starts at the same bytes and differs in the probe alone.
    ASSERT_TRUE(buffer.seek(0));
    EXPECT_TRUE(ReadJpeg(buffer, *probe).isNull());
}

TEST(JpegBounds, TheLosslessTurnRefusesWhatTheProbeRefuses)
{
    const QByteArray jpeg = MakeJpeg({64, 64, 3, 1, 1, true, false, 0, true});
    EXPECT_FALSE(TurnJpegLosslessly(jpeg, JpegTurn::Half).isEmpty());
    EXPECT_TRUE(TurnJpegLosslessly(testing::WithDeclaredSize(jpeg, 8192, 8192), JpegTurn::Half).isEmpty());
    EXPECT_TRUE(TurnJpegLosslessly(testing::WithScansRepeated(jpeg, 2000), JpegTurn::Half).isEmpty());
}

} // namespace
} // namespace cartelio
