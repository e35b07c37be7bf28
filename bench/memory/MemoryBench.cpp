// Peak memory of each step of a session on a large photo (50, 200 and 250 megapixels), in the
// shown main window: "Leer Imagen", a text and a picture inserted, a drag, "Grabar Imagen" as
// PNG and as JPEG with the work, "Rotar Fichero Imagen" JPEG to JPEG and JPEG to PNG.
//
// The peak is the process's VmHWM (/proc/self/status), reset just before the step by writing
// "5" to /proc/self/clear_refs, so it is the resident peak of that step alone: the process as
// it was before the step (its code, Qt, the page so far) plus what the step adds. Counters:
// `peak_MB`, `rasters` (peak / one raster of 4 bytes a pixel), `budget_MB` (2.5 rasters + the
// photo file's bytes), `met` (1 when the peak is within the budget). The decoder process is
// not counted (its own resident set: its libraries, its copy of the file's bytes); the raster
// it hands back is, every page of it read here once it is mapped.
// Run one step at a time (each in a process of its own, as below): a 200 MP step holds about
// 2 GB, and what one step leaves in the allocator would count in the next.
//
//   build/bench/cartelio_memory_bench --benchmark_filter='mp:50/step:4/'
#include "app/CanvasMouse.h"
#include "app/MainWindow.h"
#include "app/commands/FileCommands.h"
#include "page/Insertion.h"
#include "page/PictureFiles.h"
#include "settings/AppSettings.h"
#include "support/Scene.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>
#include <benchmark/benchmark.h>

namespace cartelio::bench {
namespace {

// Makes VmHWM start again from the resident set as it is now.
void ResetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

enum Step : int { Open, Text, Picture, Drag, SavePng, SaveJpeg, TurnJpeg, TurnPng, kSteps };
const char* const kStepNames[kSteps] = {"open",     "text",      "picture",    "drag",
                                        "save_png", "save_jpeg", "turn_jpeg", "turn_png"};

struct Session {
    explicit Session(const QString& photo) : window(*scene.editor), path(photo)
    {
        window.show();
        QApplication::processEvents();
    }

    Editor& editor() { return *scene.editor; }

    void Run(Step step)
    {
        Editor& e = editor();
        switch (step) {
        case Open: {
            scene.prompts.openPath = path;
            ReadPicture(e);
            // The decoded raster lies in the decoder's memory file, mapped here: its pages
            // count once read. Every page is read, so that the whole raster counts from the
            // first step (drawing on the page reads it all anyway).
            const QImage& background = e.page.backgroundBitmap.Image();
            const uchar* bits = background.constBits();
            unsigned sum = 0;
            for (qsizetype at = 0; at < background.sizeInBytes(); at += 4096)
                sum += bits[at];
            benchmark::DoNotOptimize(sum);
            break;
        }
        case Text: {
            PageObject text = KindObject(ObjectKind::AngledText, 0);
            InsertionContext context = e.Insertion();
            FinishInsertion(context, std::move(text));
            break;
        }
        case Picture: {
            PageObject picture;
            picture.kind = ObjectKind::Image;
            picture.bitmap = MakePhoto(1600, 1200);
            picture.width = picture.bitmap.width();
            picture.height = picture.bitmap.height();
            InsertionContext context = e.Insertion();
            FinishInsertion(context, std::move(picture));
            break;
        }
        case Drag: {
            const PageObject& object = e.page.objects[e.page.objects.Count()];
            const QPoint grab(object.x + 1, object.y + 1);
            CanvasLeftPress(e, grab);
            for (int m = 1; m <= 20; ++m) {
                CanvasMouseMove(e, grab + QPoint(9 * m, 4 * m));
                QApplication::processEvents();
            }
            CanvasLeftRelease(e, grab + QPoint(180, 80));
            break;
        }
        case SavePng:
        case SaveJpeg:
            e.settings.app.saveFormat = step == SavePng ? kFormatPng : kFormatJpeg;
            scene.prompts.savePath = scene.folder.filePath(QStringLiteral("saved"));
            SavePicture(e);
            break;
        case TurnJpeg:
        case TurnPng:
            scene.prompts.openPath = path;
            e.fileRotation = 90;
            e.settings.app.saveFormat = step == TurnJpeg ? kFormatJpeg : kFormatPng;
            RotatePictureFileTo(path, scene.folder.filePath(step == TurnJpeg ? QStringLiteral("Migrado.jpg")
                                                                             : QStringLiteral("Migrado.png")),
                                90, *scene.prompts.Get().messages);
            break;
        case kSteps: break;
        }
        QApplication::processEvents();
    }

    // The file a save or a turn step wrote, or none.
    QString Written(Step step) const
    {
        switch (step) {
        case SavePng: return scene.folder.filePath(QStringLiteral("saved.png"));
        case SaveJpeg: return scene.folder.filePath(QStringLiteral("saved.jpg"));
        case TurnJpeg: return scene.folder.filePath(QStringLiteral("Migrado.jpg"));
        case TurnPng: return scene.folder.filePath(QStringLiteral("Migrado.png"));
        default: return {};
        }
    }

    Scene scene{false};
    ui::MainWindow window;
    QString path;
};

// The steps a measured step follows: a save follows the open, the text, the picture and the
// drag; the file turns follow the open (the photo is on the page, as when the user turns it).
bool Before(Step earlier, Step step)
{
    if (step == TurnJpeg || step == TurnPng)
        return earlier == Open;
    return earlier < step && earlier < SavePng;
}

void BM_LargePhotoStep(benchmark::State& state)
{
    const int megapixels = static_cast<int>(state.range(0));
    const auto step = static_cast<Step>(state.range(1));
    state.SetLabel(kStepNames[step]);
    const QString photo = LargePhotoJpeg(megapixels);
    const double fileBytes = static_cast<double>(QFileInfo(photo).size());
    long long peak = 0;
    double raster = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto session = std::make_unique<Session>(photo);
        for (int earlier = 0; earlier < kSteps; ++earlier)
            if (Before(static_cast<Step>(earlier), step))
                session->Run(static_cast<Step>(earlier));
        QApplication::processEvents();
        session->editor().page.history.FinishPacking();
        ResetPeak();
        state.ResumeTiming();
        session->Run(step);
        state.PauseTiming();
        peak = ProcessStatusBytes("VmHWM:");
        const QString written = session->Written(step);
        if (!written.isEmpty()) {
            if (QFileInfo(written).size() == 0) {
                state.SkipWithError("the file was not written");
                return;
            }
            state.counters["written_MB"] = static_cast<double>(QFileInfo(written).size()) / 1e6;
        }
        const QSize size = session->editor().page.backgroundBitmap.Size();
        raster = 4.0 * size.width() * size.height();
        session.reset();
        state.ResumeTiming();
    }
    const double budget = 2.5 * raster + fileBytes;
    state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
    state.counters["rasters"] = raster > 0 ? static_cast<double>(peak) / raster : 0;
    state.counters["file_MB"] = fileBytes / 1e6;
    state.counters["budget_MB"] = budget / 1e6;
    state.counters["met"] = static_cast<double>(peak) <= budget ? 1 : 0;
}
BENCHMARK(BM_LargePhotoStep)
    ->ArgNames({"mp", "step"})
    ->ArgsProduct({{50, 200, 250}, benchmark::CreateDenseRange(0, kSteps - 1, 1)})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace cartelio::bench

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
