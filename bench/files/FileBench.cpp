// Picture files: "Rotar Fichero Imagen", reading the photo and saving the page.
#include "app/CanvasMouse.h"
#include "codecs/DecoderProcess.h"
#include "app/commands/FileCommands.h"
#include "page/FileRotation.h"
#include "page/PictureFiles.h"
#include "page/PictureRules.h"
#include "codecs/PngWriter.h"
#include "support/Scene.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

namespace cartelio::bench {
namespace {

QString Source(bool png) { return png ? PhotoPng() : PhotoJpeg(); }

// "Rotar Fichero Imagen" of the photo JPEG: to JPEG (turned without decoding) and to PNG
// (decoded, the encoder taking the turned rows), by turn code.
void BM_RotatePictureFile(benchmark::State& state)
{
    const bool png = state.range(0) != 0;
    const int turn = static_cast<int>(state.range(1));
    const QString source = PhotoJpeg();
    QTemporaryDir dir;
    const QString target = dir.filePath(png ? QStringLiteral("Migrado.png") : QStringLiteral("Migrado.jpg"));
    QuietPrompts prompts;
    for (auto _ : state)
        benchmark::DoNotOptimize(RotatePictureFileTo(source, target, turn, prompts));
}
BENCHMARK(BM_RotatePictureFile)
    ->ArgNames({"png", "turn"})
    ->ArgsProduct({{0}, {kTurnClockwise, kTurnHalf, kTurnAnticlockwise, kTurnMirror}})
    ->Args({1, kTurnClockwise})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The PNG writer alone on the decoded photo.
void BM_EncodePng(benchmark::State& state)
{
    const QImage photo = ReadPictureFile(PhotoJpeg());
    for (auto _ : state)
        benchmark::DoNotOptimize(EncodePng(photo));
}
BENCHMARK(BM_EncodePng)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadPhoto(benchmark::State& state)
{
    const QString source = Source(state.range(0) != 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadPictureFile(source));
}
BENCHMARK(BM_ReadPhoto)->ArgName("png")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The sandbox's cost: the photo's bytes decoded in this process, and in a decoder process
// started ahead (as the program starts one while it is idle).
void BM_DecodePhoto(benchmark::State& state)
{
    const bool sandboxed = state.range(1) != 0;
    QFile file(Source(state.range(0) != 0));
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    for (auto _ : state) {
        if (sandboxed) {
            state.PauseTiming();
            PrepareDecoderProcess();
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(sandboxed ? ReadPictureData(bytes) : DecodePictureInProcess(bytes));
    }
}
BENCHMARK(BM_DecodePhoto)
    ->ArgNames({"png", "sandboxed"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// "Grabar Imagen" of the photo page with 50 objects, in each format: compose for the file,
// write, compose again for the screen.
void BM_SavePage(benchmark::State& state)
{
    Scene scene(true);
    scene.AddMix(50);
    Editor& editor = *scene.editor;
    editor.settings.app.saveFormat = static_cast<int>(state.range(0));
    scene.prompts.savePath = QDir(scene.folder.path()).filePath(QStringLiteral("pagina"));
    for (auto _ : state)
        SavePicture(editor);
}
BENCHMARK(BM_SavePage)
    ->ArgName("format")
    ->DenseRange(kFormatPng, kFormatBmp)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// "Grabar Imagen" of the photo page with 50 objects and its work, PNG / JPEG / GIF, with the
// background as read (the work keeps the photo's file) or covered (its rows, deflated on all
// cores); `bytes` is the size of the file written.
void BM_SaveCoveredPage(benchmark::State& state)
{
    Scene scene(true);
    scene.AddMix(50);
    Editor& editor = *scene.editor;
    if (state.range(1) != 0) {
        // "Tapar algo por Seguridad" of 2000 x 1000 in the middle of the photo.
        editor.mouseMode = MouseMode::Cover;
        CanvasLeftPress(editor, {2000, 1500});
        CanvasMouseMove(editor, {3000, 2000});
        CanvasLeftRelease(editor, {4000, 2500});
    }
    editor.settings.app.saveFormat = static_cast<int>(state.range(0));
    const QString path = QDir(scene.folder.path()).filePath(QStringLiteral("pagina"));
    scene.prompts.savePath = path;
    for (auto _ : state)
        SavePicture(editor);
    state.counters["bytes"] = static_cast<double>(QFileInfo(SavedPictureName(path, FormatOfSetting(editor.settings.app.saveFormat))).size());
}
BENCHMARK(BM_SaveCoveredPage)
    ->ArgNames({"format", "covered"})
    ->ArgsProduct({{kFormatPng, kFormatJpeg, kFormatGif}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
} // namespace cartelio::bench

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
