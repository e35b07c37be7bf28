// cartelio-session-memory PHOTO [covers | hour | budget]: the memory of a session with PHOTO read by
// "Leer Imagen" in the shown main window and 50 mixed objects on it, beside the size of one
// raw 32-bit raster of the photo. Without a second argument: the peak with 200 drag steps.
// covers: the resident memory before and after 40 covers of 880 x 580 ("Tapar algo por
// Seguridad"), per covered pixel. hour: the peak of an hour-like script of 500 mixed steps
// (covers, underlines, insertions, drags, changes, removals, undos and redos). budget: more
// changes than the history's budget holds (a picture changed 400 times, 100 covers), and how
// many of them "Deshacer" reaches.
#include "app/CanvasMouse.h"
#include "app/MainWindow.h"
#include "app/commands/FileCommands.h"
#include "app/commands/PageCommands.h"
#include "support/Scene.h"

#include <QApplication>
#include <QThread>
#include <algorithm>
#include <cstdio>

namespace {

using namespace cartelio;

// The process's peak resident set, in bytes.
long long PeakResident() { return bench::ProcessStatusBytes("VmHWM:"); }
long long Resident() { return bench::ProcessStatusBytes("VmRSS:"); }

// A band from `start` to `end` in `mode`, as the mouse draws it.
void Band(Editor& editor, MouseMode mode, QPoint start, QPoint end)
{
    editor.mouseMode = mode;
    CanvasLeftPress(editor, start);
    CanvasMouseMove(editor, (start + end) / 2);
    QApplication::processEvents();
    CanvasMouseMove(editor, end);
    CanvasLeftRelease(editor, end);
    QApplication::processEvents();
    editor.mouseMode = MouseMode::Move;
}

// The top-left corner of cover `n` of 880 x 580: round a grid over the photo.
QPoint CoverCorner(int n) { return QPoint(100 + (n % 6) * 950, 100 + (n / 6 % 6) * 640); }

// Lets work handed to other threads end (the history's packing).
void Settle()
{
    for (int i = 0; i < 10; ++i) {
        QThread::msleep(50);
        QApplication::processEvents();
    }
}

int Covers(bench::Scene& scene)
{
    Editor& editor = *scene.editor;
    Settle();
    const long long before = Resident();
    for (int n = 0; n < 40; ++n)
        Band(editor, MouseMode::Cover, CoverCorner(n), CoverCorner(n) + QPoint(880, 580));
    Settle();
    const long long after = Resident();
    const double covered = 40.0 * 880 * 580;
    std::printf("resident before the covers %.1f MB, after them %.1f MB: %.2f bytes per covered pixel; peak "
                "%.1f MB\n",
                before / 1e6, after / 1e6, (after - before) / covered, PeakResident() / 1e6);
    return 0;
}

int Budget(bench::Scene& scene)
{
    Editor& editor = *scene.editor;
    Page& page = editor.page;
    Settle();
    const long long before = Resident();
    // A 500 x 500 picture object, then changed 400 times to another picture (each change
    // keeps the one before for "Deshacer"), with a cover after every fourth change.
    const auto picture = [](int n) {
        QImage bitmap = bench::MakePhoto(500 + n % 2, 500);
        bitmap.setPixel(n % 500, 0, qRgb(n, n / 2, 7));
        return bitmap;
    };
    PageObject object;
    object.kind = ObjectKind::Image;
    object.bitmap = picture(0);
    object.width = object.bitmap.width();
    object.height = object.bitmap.height();
    object.x = object.y = 100;
    const int index = page.history.Insert(object);
    long long most = 0;
    int covers = 0;
    for (int n = 1; n <= 400; ++n) {
        PageObject values = page.objects[index];
        values.bitmap = picture(n);
        values.width = values.bitmap.width();
        page.history.Change(index, std::move(values));
        if (n % 4 == 0) {
            page.RefreshPage();
            const QPoint corner = CoverCorner(covers++);
            Band(editor, MouseMode::Cover, corner, corner + QPoint(880, 580));
        }
        most = std::max<long long>(most, static_cast<long long>(page.history.Bytes()));
    }
    Settle();
    const long long after = Resident();
    const long long held = static_cast<long long>(page.history.Bytes());
    int undone = 0;
    while (page.history.Undo())
        ++undone;
    std::printf("400 changes of a 500 x 500 picture and %d covers: resident before %.1f MB, after %.1f MB (%.1f MB "
                "more), peak %.1f MB; history at most %.1f MB, %.1f MB at the end (budget %.1f MB); Deshacer reaches "
                "%d of the %d steps back\n",
                covers, before / 1e6, after / 1e6, (after - before) / 1e6, PeakResident() / 1e6, most / 1e6,
                held / 1e6, static_cast<double>(kHistoryBudget) / 1e6, undone, 401 + covers);
    return 0;
}

int Hour(bench::Scene& scene)
{
    Editor& editor = *scene.editor;
    Page& page = editor.page;
    const QSize size = page.backgroundBitmap.Size();
    int added = 1000;
    for (int step = 0; step < 500; ++step) {
        const int count = page.objects.Count();
        const int index = 2 + (step * 7) % std::max(1, count - 1);
        switch (step % 10) {
        case 0:
        case 1:
        case 2: Band(editor, MouseMode::Cover, CoverCorner(step), CoverCorner(step) + QPoint(880, 580)); break;
        case 3: Band(editor, MouseMode::Underline, CoverCorner(step + 3), CoverCorner(step + 3) + QPoint(1200, 300)); break;
        case 4:
            page.history.Insert(bench::MixObject(added++, size.width(), size.height()));
            page.RefreshPage();
            break;
        case 5:
            if (count >= 2) {
                const PageObject& object = page.objects[count];
                const QPoint grab(object.x + 1, object.y + 1);
                CanvasLeftPress(editor, grab);
                for (int m = 1; m <= 10; ++m) {
                    CanvasMouseMove(editor, grab + QPoint(9 * m, 4 * m));
                    QApplication::processEvents();
                }
                CanvasLeftRelease(editor, grab + QPoint(90, 40));
            }
            break;
        case 6:
            if (count >= 2) {
                PageObject values = page.objects[index];
                values.backColour = static_cast<Colour>(step);
                page.history.Change(index, std::move(values));
                page.RefreshPage();
            }
            break;
        case 7:
            if (step % 20 == 7 && count >= 2) {
                page.history.Remove(index);
                page.RefreshPage();
            } else {
                UndoLast(editor);
            }
            break;
        case 8: UndoLast(editor); break;
        case 9: RedoNext(editor); break;
        }
        QApplication::processEvents();
    }
    Settle();
    std::printf("500 steps: peak %.1f MB, resident at the end %.1f MB, %d objects\n", PeakResident() / 1e6,
                Resident() / 1e6, page.objects.Count() - 1);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QByteArray mode = argc == 3 ? QByteArray(argv[2]) : QByteArray();
    if ((argc != 2 && argc != 3) || (argc == 3 && mode != "covers" && mode != "hour" && mode != "budget")) {
        std::fprintf(stderr, "usage: cartelio-session-memory PHOTO [covers | hour | budget]\n");
        return 2;
    }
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
    if (mode == "covers")
        return Covers(scene);
    if (mode == "hour")
        return Hour(scene);
    if (mode == "budget")
        return Budget(scene);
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
