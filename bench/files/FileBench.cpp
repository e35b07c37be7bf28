// Picture files: "Rotar Fichero Imagen", reading the photo and saving the page.
#include "app/commands/FileCommands.h"
#include "page/FileRotation.h"
#include "page/PictureFiles.h"
#include "page/PictureRules.h"
#include "support/Scene.h"

#include <QDir>
#include <QGuiApplication>
#include <benchmark/benchmark.h>

namespace cartelio::bench {
namespace {

QString Source(bool png) { return png ? PhotoPng() : PhotoJpeg(); }

// Read, quarter turn, write at quality 100 (JPEG) or as PNG.
void BM_RotatePictureFile(benchmark::State& state)
{
    const bool png = state.range(0) != 0;
    const QString source = Source(png);
    QTemporaryDir dir;
    const QString target = dir.filePath(png ? QStringLiteral("Migrado.png") : QStringLiteral("Migrado.jpg"));
    QuietPrompts prompts;
    for (auto _ : state)
        benchmark::DoNotOptimize(RotatePictureFileTo(source, target, kTurnClockwise, prompts));
}
BENCHMARK(BM_RotatePictureFile)->ArgName("png")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadPhoto(benchmark::State& state)
{
    const QString source = Source(state.range(0) != 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadPictureFile(source));
}
BENCHMARK(BM_ReadPhoto)->ArgName("png")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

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
