/*
 * Times two raster operations, copying a whole picture onto a page of the same size and clearing a
 * page in a given fill style, and hands the pixels to DoNotOptimize after each pass so that the
 * work is not optimised away.
 */
#include "platform/Surface.h"

#include <benchmark/benchmark.h>

namespace cartelio {
namespace {

// Copying a picture onto the page, as every drag step does, at a page size and a photo size.
void CopyBitmapAtBench(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    Surface page(width, height);
    const Surface picture(width, height, RgbColour(10, 120, 200));
    int offset = 0;
    for (auto _ : state) {
        // The shift cycles through -3..3 across and -2..2 down, so pass 0 copies to (-3, -2) and
        // pass 8 to (-2, 1).
        page.CopyBitmapAt(picture, offset % 7 - 3, offset % 5 - 2);
        benchmark::DoNotOptimize(page.Image().constBits());
        ++offset;
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(width) * height * 4);
}
BENCHMARK(CopyBitmapAtBench)->Args({794, 1122})->Args({6000, 4000})->Unit(benchmark::kMicrosecond);

void ClearTargetBench(benchmark::State& state)
{
    const int fillStyle = static_cast<int>(state.range(0));
    Surface page(794, 1122);
    for (auto _ : state) {
        page.ClearTarget(kWhite, fillStyle);
        benchmark::DoNotOptimize(page.Image().constBits());
    }
}
BENCHMARK(ClearTargetBench)->Arg(kFillSolid)->Arg(kHatchDiagonalCross)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace cartelio

BENCHMARK_MAIN();
