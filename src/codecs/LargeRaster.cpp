/*
 * Hands out picture memory of 4 bytes a pixel. Sizes under 8 MB get an ordinary QImage; larger
 * ones ask the process-wide source first, then get a block aligned for 2 MB pages. The written
 * kind asks its own source and otherwise wraps that same allocation.
 */
#include "LargeRaster.h"

#include <cstdlib>
#include <sys/mman.h>

namespace cartelio {
namespace {

LargeRasterSource g_source = nullptr;
WrittenRasterSource g_writtenSource = nullptr;

} // namespace

void SetLargeRasterSource(LargeRasterSource source)
{
    g_source = source;
}

void SetWrittenRasterSource(WrittenRasterSource source)
{
    g_writtenSource = source;
}

WrittenRaster NewWrittenRaster(QSize size)
{
    if (g_writtenSource && !size.isEmpty()) {
        WrittenRaster raster = g_writtenSource(size);
        if (!raster.image.isNull())
            return raster;
    }
    return {NewLargeRaster(size)};
}

QImage NewLargeRaster(QSize size)
{
    constexpr std::size_t kHugePage = std::size_t(2) << 20;
    if (size.isEmpty())
        return {};
    const std::size_t bytes = static_cast<std::size_t>(size.width()) * static_cast<std::size_t>(size.height()) * 4;
    if (bytes < 4 * kHugePage)
        return QImage(size, QImage::Format_RGB32);
    if (g_source) {
        QImage image = g_source(size);
        if (!image.isNull())
            return image;
    }
    void* memory = nullptr;
    // Whole pages, so that the advice below touches no other allocation's memory: 9 MB becomes 10
    // MB.
    const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    if (posix_memalign(&memory, kHugePage, rounded) != 0)
        return QImage(size, QImage::Format_RGB32);
#ifdef MADV_HUGEPAGE
    madvise(memory, rounded, MADV_HUGEPAGE);
#endif
    // The image borrows the block and frees it through the cleanup function when its last copy
    // goes.
    QImage image(static_cast<uchar*>(memory), size.width(), size.height(), static_cast<qsizetype>(size.width()) * 4,
                 QImage::Format_RGB32, [](void* data) { std::free(data); }, memory);
    if (image.isNull())
        std::free(memory);
    return image;
}

} // namespace cartelio
