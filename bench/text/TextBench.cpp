// Text file reading and text object drawing: the costs a user meets when inserting lined
// text from a big file and while dragging text objects (the page is redrawn on every move).
#include "page/AlignedText.h"
#include "page/TextFile.h"
#include "page/TextRenderers.h"
#include "platform/Surface.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace cartelio {
namespace {

// Lower bound on a test file's size, 104857600 bytes, and the byte count given for each iteration
// where a rate is reported.
constexpr qint64 kHugeFile = 100LL * 1024 * 1024;

// A 100 MB file made of `line` repeated.
QString HugeFile(const QTemporaryDir& dir, const char* name, const QByteArray& line)
{
    // The path is only good while `dir` lives, since QTemporaryDir deletes its folder when
    // destroyed.
    const QString path = dir.filePath(QLatin1String(name));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    QByteArray block;
    // Whole copies only, so no line is cut at a block's edge; `line` must not be empty or this
    // loop would never end. The 19 bytes of "una linea de texto\n" go in 55189 times, making a
    // block of 1048591 bytes.
    while (block.size() < 1024 * 1024)
        block += line;
    // Stops at the first whole block that reaches the bound, so the file may run slightly over:
    // 100 blocks of 1048591 bytes make 104859100.
    for (qint64 written = 0; written < kHugeFile; written += block.size())
        file.write(block);
    return path;
}

void BM_CountFilledLinesOfAHugeFileOfShortLines(benchmark::State& state)
{
    // The folder and file are made before the timed loop, so writing them is not measured.
    QTemporaryDir dir;
    const QString path = HugeFile(dir, "short.txt", "una linea de texto\n");
    for (auto _ : state)
        benchmark::DoNotOptimize(CountFilledLines(path, 100));
}
BENCHMARK(BM_CountFilledLinesOfAHugeFileOfShortLines)->Unit(benchmark::kMicrosecond);

void BM_CountFilledLinesOfAHugeFileWithoutLineEnds(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = HugeFile(dir, "one.txt", "sin fin de linea ");
    for (auto _ : state)
        benchmark::DoNotOptimize(CountFilledLines(path, 100));
    // The 17-byte text fills blocks of 1048577 bytes, so the file is just 100 bytes longer than
    // the size counted here.
    state.SetBytesProcessed(state.iterations() * kHugeFile);
}
BENCHMARK(BM_CountFilledLinesOfAHugeFileWithoutLineEnds)->Unit(benchmark::kMillisecond);

void BM_ReadTextFileOfAHugeFile(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = HugeFile(dir, "read.txt", "otra linea, con acentos: camión\n");
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadTextFile(path));
}
BENCHMARK(BM_ReadTextFileOfAHugeFile)->Unit(benchmark::kMicrosecond);

PageObject TextObject(ObjectKind kind, const QString& text)
{
    PageObject object;
    object.kind = kind;
    object.x = 100;
    object.y = 100;
    object.width = 300;
    object.height = 120;
    object.SetFaceName(QStringLiteral("Times New Roman"));
    object.pointSize = 12;
    object.SetText(text);
    object.textColour = kBlack;
    object.backColour = kWhite;
    // Only the paragraph kind is justified; the other kinds are centred.
    object.alignment = kind == ObjectKind::AlignedText ? kAlignJustified : kAlignCentre;
    object.frameOn = 1;
    object.frameFill = kRed;
    object.rotation = kind == ObjectKind::AngledText ? 300 : 0;
    return object;
}

// One redraw of a page holding an angled line, 100 lined lines and a justified paragraph.
void BM_RedrawThreeTextObjects(benchmark::State& state)
{
    // The texts and objects are built once, ahead of the loop, which leaves only clearing and
    // drawing in the measured time.
    QString lines;
    for (int i = 0; i < 100; ++i)
        lines += QStringLiteral("Linea numero %1 del fichero\r\n").arg(i);
    // The 40 words carry no line ends, unlike the lined text, where each line closes with "\r\n".
    QString paragraph;
    for (int i = 0; i < 40; ++i)
        paragraph += QStringLiteral("palabra%1 ").arg(i);
    const PageObject angled = TextObject(ObjectKind::AngledText, QStringLiteral("Texto inclinado de prueba"));
    const PageObject lined = TextObject(ObjectKind::LinedText, lines);
    const PageObject block = TextObject(ObjectKind::AlignedText, paragraph);
    Surface page(794, 955);
    for (auto _ : state) {
        // Each pass starts from a blank page; otherwise it would draw over the pixels of the pass
        // before. The three objects share one position and size, so they overlap.
        page.ClearTarget(kWhite);
        RenderAngledText(page, angled);
        RenderLinedText(page, lined);
        RenderAlignedText(page, block);
        // The drawing returns no value to keep, so this makes the compiler treat the written
        // pixels as used.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RedrawThreeTextObjects)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace cartelio

int main(int argc, char** argv)
{
    // Must come before the application is built, because Qt picks its platform there; a value
    // already set by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);   // fonts need it
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
