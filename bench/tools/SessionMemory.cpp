// cartelio-session-memory PHOTO: the peak memory of a session with PHOTO read by "Leer
// Imagen" in the shown main window, 50 mixed objects on it and 200 drag steps, beside the
// size of one raw 32-bit raster of the photo.
#include "app/CanvasMouse.h"
#include "app/MainWindow.h"
#include "app/commands/FileCommands.h"
#include "support/Scene.h"

#include <QApplication>
#include <QFile>
#include <cstdio>

namespace {

// The process's peak resident set (VmHWM), in bytes.
long long PeakResident()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: cartelio-session-memory PHOTO\n");
        return 2;
    }
    using namespace cartelio;
    bench::Scene scene(false);
    ui::MainWindow window(*scene.editor);
    window.show();
    QApplication::processEvents();
    const long long before = PeakResident();
    scene.prompts.openPath = QString::fromLocal8Bit(argv[1]);
    ReadPicture(*scene.editor);
    Page& page = scene.editor->page;
    if (page.backgroundBitmap.IsNull()) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const long long read = PeakResident();
    scene.AddMix(50);
    page.RefreshPage();
    const long long composed = PeakResident();
    QApplication::processEvents();
    const PageObject& object = page.objects[27];
    const QPoint grab(object.x + 1, object.y + 1);
    CanvasLeftPress(*scene.editor, grab);
    for (int step = 0; step < 200; ++step) {
        CanvasMouseMove(*scene.editor, grab + QPoint(step % 40, step % 30));
        QApplication::processEvents();
    }
    CanvasLeftRelease(*scene.editor, grab);
    const long long peak = PeakResident();
    const double raster = 4.0 * page.backgroundBitmap.Width() * page.backgroundBitmap.Height();
    std::printf("raster %.1f MB, peak %.1f MB (%.2f rasters); peak before the photo %.1f MB, after reading it "
                "%.1f MB, after composing %.1f MB\n",
                raster / 1e6, peak / 1e6, peak / raster, before / 1e6, read / 1e6, composed / 1e6);
    return 0;
}
