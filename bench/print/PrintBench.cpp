// "Exportar a PDF" beside "Grabar Imagen" as PNG, on the same pages.
#include "app/commands/FileCommands.h"
#include "app/commands/PrintCommands.h"
#include "page/BlankPage.h"
#include "settings/AppSettings.h"
#include "support/Scene.h"

#include <QDir>
#include <QGuiApplication>
#include <benchmark/benchmark.h>

namespace cartelio::bench {
namespace {

enum PageKind { kPhoto = 0, kA4At600 = 1 };
enum Output { kPng = 0, kPdf = 1 };

// The 6000 x 4000 photo read by "Leer Imagen", or an A4 sheet at 600 ppp (4961 x 7016) made by
// "Pagina en blanco", each with 50 objects of the mix.
void MakePage(Scene& scene, int kind)
{
    Editor& editor = *scene.editor;
    if (kind == kA4At600) {
        BlankPageChoice a4;
        a4.dotsPerInch = 600;
        StartBlankPage(editor.page, *BlankPagePixels(a4), 600, kWhite);
        ShowNewPage(editor, QStringLiteral("Cartelio"));
    }
    scene.AddMix(50);
}

// One save or export of the page, as the command runs it: the chooser's answer, the
// composition for the file and the writing through the atomic writer.
void BM_SaveOrExport(benchmark::State& state)
{
    Scene scene(state.range(0) == kPhoto);
    MakePage(scene, static_cast<int>(state.range(0)));
    Editor& editor = *scene.editor;
    editor.settings.app.saveFormat = kFormatPng;
    const bool pdf = state.range(1) == kPdf;
    scene.prompts.savePath = QDir(scene.folder.path()).filePath(pdf ? QStringLiteral("pagina.pdf")
                                                                    : QStringLiteral("pagina.png"));
    for (auto _ : state) {
        if (pdf)
            ExportPdf(editor);
        else
            SavePicture(editor);
    }
    state.counters["pixels"] = static_cast<double>(editor.page.pageBitmap.Width()) * editor.page.pageBitmap.Height();
}
BENCHMARK(BM_SaveOrExport)
    ->ArgNames({"a4at600", "pdf"})
    ->ArgsProduct({{kPhoto, kA4At600}, {kPng, kPdf}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
} // namespace cartelio::bench

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
