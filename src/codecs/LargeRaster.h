#pragma once

#include <QImage>
#include <QSize>

#include <cstddef>

namespace cartelio {

// A new Format_RGB32 image of `size`, its pixels not initialised (null when `size` is empty
// or memory runs out). A large one (8 MB and more) lies on huge pages where the system
// offers them, so that filling it costs a few page faults instead of one per 4 KB page.
QImage NewLargeRaster(QSize size);

// Where this process's large rasters come from instead, when a source is set and gives one
// (a null image from it means the usual place): the decoder process lays the picture it
// decodes in the memory it hands on. Set before any other thread makes rasters.
using LargeRasterSource = QImage (*)(QSize size);
void SetLargeRasterSource(LargeRasterSource source);

// A raster whose rows are written whole through `write` rather than in its memory, where the
// process offers one (the decoder process: its pixels go into memory it never maps writable,
// which it can then seal at once). `image` may be read, never written; `write` puts `size`
// bytes at `offset` of its pixels (from several threads at once, each byte once) and is false
// on failure. Without a source: an ordinary NewLargeRaster, written in place, `write` null.
struct WrittenRaster {
    QImage image;
    bool (*write)(void* target, std::size_t offset, const uchar* bytes, std::size_t size) = nullptr;
    void* target = nullptr;
};
WrittenRaster NewWrittenRaster(QSize size);
using WrittenRasterSource = WrittenRaster (*)(QSize size);
void SetWrittenRasterSource(WrittenRasterSource source);

} // namespace cartelio
