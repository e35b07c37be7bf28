// The drag loop and the composition: what a user feels while moving objects.
#include "app/CanvasMouse.h"
#include "app/CanvasWidget.h"
#include "app/MainWindow.h"
#include "app/ScaledRegion.h"
#include "app/commands/FileCommands.h"
#include "page/AreaDelta.h"
#include "page/Insertion.h"
#include "page/ObjectResize.h"
#include "page/PictureRules.h"
#include "page/ScaledPictures.h"
#include "page/ShapeSettings.h"
#include "page/WorkPayload.h"
#include "support/Scene.h"

#include <QApplication>
#include <optional>
#include <utility>
#include <benchmark/benchmark.h>

namespace cartelio::bench {
namespace {

// A scene shown in the main window, with the object in the middle of the table pressed,
// or the first object of `kind` brought to the top of the table and pressed.
struct DragScene {
    // screen: the area the window fits in; the offscreen screen's when none.
    // largePhoto: the page is that large photo (LargePhotoJpeg) instead.
    DragScene(int count, bool photo, int kind = 0, std::optional<QRect> screen = std::nullopt, int largePhoto = 0)
        : scene(photo && largePhoto == 0), window(*scene.editor, DefaultRoutes(), screen)
    {
        window.show();
        if (largePhoto != 0) {
            scene.prompts.openPath = LargePhotoJpeg(largePhoto);
            ReadPicture(*scene.editor);
        }
        scene.AddMix(count);
        Editor& editor = *scene.editor;
        ObjectTable& objects = editor.page.objects;
        dragged = 2 + count / 2;
        if (kind != 0) {
            for (int i = 2; i <= objects.Count(); ++i)
                if (static_cast<int>(objects[i].kind) == kind) {
                    std::swap(objects[i], objects[objects.Count()]);
                    break;
                }
            dragged = objects.Count();
        }
        editor.page.RefreshPage();
        QApplication::processEvents();
        const PageObject& object = editor.page.objects[dragged];
        grab = QPoint(object.x + 1, object.y + 1);
        CanvasLeftPress(editor, grab);
    }

    // One mouse movement, 7 x 5 pixels away and back on the next, and the canvas painted.
    void Step()
    {
        out = !out;
        CanvasMouseMove(*scene.editor, out ? grab + QPoint(7, 5) : grab);
        QApplication::processEvents();
    }

    Scene scene;
    ui::MainWindow window;
    int dragged = 0;
    QPoint grab;
    bool out = false;
};

void BM_DragStep(benchmark::State& state)
{
    DragScene drag(static_cast<int>(state.range(0)), state.range(1) != 0);
    const int dragged = drag.scene.editor->canvasMouse.draggedObject;
    if (dragged < 2) {
        state.SkipWithError("no object under the pointer");
        return;
    }
    state.counters["kind"] = static_cast<double>(drag.scene.editor->page.objects[dragged].kind);
    for (auto _ : state)
        drag.Step();
    CanvasLeftRelease(*drag.scene.editor, drag.grab);
}
BENCHMARK(BM_DragStep)
    ->ArgNames({"objects", "photo"})
    ->Args({1, 0})
    ->Args({50, 0})
    ->Args({499, 0})
    ->Args({1, 1})
    ->Args({50, 1})
    ->Unit(benchmark::kMillisecond);

// A laptop's screen, on which the photo opens at 16.7 %.
const QRect kLaptopScreen(0, 0, 1366, 768);
constexpr int kFittedStep = -1;

// Shows the photo in `drag`'s window at a view step (kFittedStep: as it opens), with the
// dragged object in view.
void ShowPhotoAt(DragScene& drag, int step)
{
    ui::MainWindow& window = drag.window;
    const QSize photo = drag.scene.editor->page.pageBitmap.Size();
    window.FitToPicture(photo.width(), photo.height());
    if (step != kFittedStep)
        window.ZoomTo(ViewScale::AtStep(step));
    // All that the object draws, where it goes too.
    window.Reveal(drag.scene.editor->page.ScreenExtent(drag.dragged).adjusted(-20, -20, 20, 20));
    QApplication::processEvents();
}

// The drag step of BM_DragStep (the photo, 50 objects) in a window on a 1366 x 768 screen,
// at the fitted scale, a quarter and 100 %.
void BM_DragStepAtScale(benchmark::State& state)
{
    DragScene drag(50, true, 0, kLaptopScreen);
    ShowPhotoAt(drag, static_cast<int>(state.range(0)));
    state.counters["percent"] = 100 * drag.window.Canvas()->Scale().Factor();
    for (auto _ : state)
        drag.Step();
    CanvasLeftRelease(*drag.scene.editor, drag.grab);
}
BENCHMARK(BM_DragStepAtScale)
    ->ArgName("step")
    ->Arg(kFittedStep)
    ->Arg(4)
    ->Arg(ViewScale::kFullStep)
    ->Unit(benchmark::kMillisecond);

// The same on a 200 MP photo (16320 x 12240) with 50 objects, at the fitted scale and 100 %.
void BM_DragStepLargePhoto(benchmark::State& state)
{
    DragScene drag(50, true, 0, kLaptopScreen, 200);
    if (drag.scene.editor->canvasMouse.draggedObject != drag.dragged) {
        state.SkipWithError("the object is not under the pointer");
        return;
    }
    ShowPhotoAt(drag, static_cast<int>(state.range(0)));
    state.counters["percent"] = 100 * drag.window.Canvas()->Scale().Factor();
    for (auto _ : state)
        drag.Step();
    CanvasLeftRelease(*drag.scene.editor, drag.grab);
}
BENCHMARK(BM_DragStepLargePhoto)
    ->ArgName("step")
    ->Arg(kFittedStep)
    ->Arg(ViewScale::kFullStep)
    ->Unit(benchmark::kMillisecond);

// The first movement of a drag on that photo (press, then the timed step), at both scales,
// after each way a user reaches a drag:
// changed:0 after a drag;
// changed:1 after the bubble shadow changed (the bubbles drawn again);
// changed:2 after a picture of 1.2 MP drawn at 2400 x 2000 was resized by its corner over
//           another such picture (both drawn as drafts during the resize's steps);
// changed:3 after the photo was opened again (its decoded raster started as a new page, as
//           "Leer Imagen" starts it) and a shape inserted, the shape dragged;
// changed:4 the same with a cover band drawn on the photo before the insertion.
void BM_FirstDragStepLargePhoto(benchmark::State& state)
{
    DragScene drag(50, true, 0, kLaptopScreen, 200);
    Editor& editor = *drag.scene.editor;
    Page& page = editor.page;
    CanvasLeftRelease(editor, drag.grab);
    const int changed = static_cast<int>(state.range(1));
    const int step = static_cast<int>(state.range(0));
    // Two large pictures beside the dragged object, the first resized over the second.
    int resized = 0;
    if (changed == 2) {
        const PageObject& dragged = page.objects[drag.dragged];
        for (int i = 0; i < 2; ++i) {
            PageObject picture;
            picture.kind = ObjectKind::Image;
            picture.bitmap = MakePhoto(1200, 1000);
            picture.width = 1200;
            picture.height = 1000;
            picture.scaledWidth = 2400;
            picture.scaledHeight = 2000;
            picture.x = dragged.x + 400 + 2600 * i;
            picture.y = dragged.y + 300 + 300 * i;
            drag.scene.Add(picture);
        }
        resized = page.objects.Count() - 1;
        page.RefreshPage();
    }
    const QImage photo = page.backgroundBitmap.Image();
    ShowPhotoAt(drag, step);
    state.counters["percent"] = 100 * drag.window.Canvas()->Scale().Factor();
    bool out = false;
    bool grow = false;
    for (auto _ : state) {
        state.PauseTiming();
        if (changed == 1) {
            editor.objectDialogs.bubble.shadow ^= 1;
        } else if (changed == 2) {
            grow = !grow;
            SelectObject(editor, resized);
            const QPoint corner = page.PickBox(resized).bottomRight();
            CanvasStartResize(editor, BoxCorner::BottomRight, corner);
            const QPoint by = grow ? QPoint(1400, 500) : QPoint(-1400, -500);
            CanvasMouseMove(editor, corner + by / 2);
            QApplication::processEvents();
            CanvasMouseMove(editor, corner + by);
            QApplication::processEvents();
            CanvasLeftRelease(editor, corner + by);
            QApplication::processEvents();
        } else if (changed >= 3) {
            StartPage(page, photo, QByteArray(), std::nullopt);
            ShowNewPage(editor, QStringLiteral("foto"));
            ShowPhotoAt(drag, step);
            if (changed == 4) {
                editor.mouseMode = MouseMode::Cover;
                const QPoint from = editor.StartPosition() + QPoint(40, 40);
                CanvasLeftPress(editor, from);
                CanvasMouseMove(editor, from + QPoint(300, 200));
                QApplication::processEvents();
                CanvasLeftRelease(editor, from + QPoint(600, 400));
                QApplication::processEvents();
                editor.mouseMode = MouseMode::Move;
            }
            ShapeSettings shape;
            shape.shapeWidth = 200;
            shape.shapeHeight = 120;
            InsertionContext context = editor.Insertion();
            drag.dragged = FinishInsertion(context, ShapeObject(shape));
            ShowPhotoAt(drag, step);
            const PageObject& inserted = page.objects[drag.dragged];
            drag.grab = QPoint(inserted.x + 1, inserted.y + 1);
        }
        CanvasLeftPress(editor, out ? drag.grab + QPoint(7, 5) : drag.grab);
        QApplication::processEvents();
        if (editor.canvasMouse.draggedObject != drag.dragged) {
            state.SkipWithError("the object is not under the pointer");
            break;
        }
        state.ResumeTiming();
        out = !out;
        CanvasMouseMove(editor, out ? drag.grab + QPoint(7, 5) : drag.grab);
        QApplication::processEvents();
        state.PauseTiming();
        CanvasLeftRelease(editor, out ? drag.grab + QPoint(7, 5) : drag.grab);
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstDragStepLargePhoto)
    ->ArgNames({"step", "changed"})
    ->ArgsProduct({{kFittedStep, ViewScale::kFullStep}, {0, 1, 2, 3, 4}})
    ->Iterations(40)   // what comes before each step takes far longer than the step
    ->Unit(benchmark::kMillisecond);

// The first movement of a cover band (what:0), of a corner resize of a shape (what:1) and of
// a picture of 1.2 MP drawn at 2400 x 2000 (what:2, a draft while resized) on that photo
// just opened again (its decoded raster started as a new page, as "Leer Imagen" starts it)
// with the shape and the picture inserted, at both scales. Only the first movement is timed.
void BM_FirstStepLargePhoto(benchmark::State& state)
{
    DragScene drag(50, true, 0, kLaptopScreen, 200);
    Editor& editor = *drag.scene.editor;
    Page& page = editor.page;
    CanvasLeftRelease(editor, drag.grab);
    const int step = static_cast<int>(state.range(0));
    const int what = static_cast<int>(state.range(1));
    const QImage photo = page.backgroundBitmap.Image();
    bool far = false;
    for (auto _ : state) {
        state.PauseTiming();
        StartPage(page, photo, QByteArray(), std::nullopt);
        ShowNewPage(editor, QStringLiteral("foto"));
        ShapeSettings shape;
        shape.shapeWidth = 200;
        shape.shapeHeight = 120;
        InsertionContext context = editor.Insertion();
        const int shapeIndex = FinishInsertion(context, ShapeObject(shape));
        PageObject picture;
        picture.kind = ObjectKind::Image;
        picture.bitmap = MakePhoto(1200, 1000);
        picture.width = 1200;
        picture.height = 1000;
        picture.scaledWidth = 2400;
        picture.scaledHeight = 2000;
        InsertionContext beside = editor.Insertion();
        beside.start += QPoint(400, 300);
        const int pictureIndex = FinishInsertion(beside, picture);
        drag.dragged = what == 2 ? pictureIndex : shapeIndex;
        ShowPhotoAt(drag, step);
        far = !far;
        const QPoint by = far ? QPoint(37, 23) : QPoint(-19, -11);
        QPoint from;
        if (what == 0) {
            editor.mouseMode = MouseMode::Cover;
            from = editor.StartPosition() + QPoint(700, 40);
            CanvasLeftPress(editor, from);
        } else {
            SelectObject(editor, drag.dragged);
            from = page.PickBox(drag.dragged).bottomRight();
            CanvasStartResize(editor, BoxCorner::BottomRight, from);
        }
        QApplication::processEvents();
        state.ResumeTiming();
        CanvasMouseMove(editor, from + by);
        QApplication::processEvents();
        state.PauseTiming();
        CanvasLeftRelease(editor, from + by);
        QApplication::processEvents();
        editor.mouseMode = MouseMode::Move;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstStepLargePhoto)
    ->ArgNames({"step", "what"})
    ->ArgsProduct({{kFittedStep, ViewScale::kFullStep}, {0, 1, 2}})
    ->Iterations(20)   // what comes before each step takes far longer than the step
    ->Unit(benchmark::kMillisecond);

// One zoom step of the whole view on the photo with 50 objects, painted: between the
// fitted scale and the next step in, by turns (the window fits each).
void BM_ZoomStep(benchmark::State& state)
{
    DragScene drag(50, true, 0, kLaptopScreen);
    CanvasLeftRelease(*drag.scene.editor, drag.grab);
    ShowPhotoAt(drag, kFittedStep);
    const ViewScale fitted = drag.window.Canvas()->Scale();
    bool in = false;
    for (auto _ : state) {
        in = !in;
        drag.window.ZoomTo(ViewScale::AtStep(fitted.Step() + (in ? 1 : 0)));
        QApplication::processEvents();
    }
}
BENCHMARK(BM_ZoomStep)->Unit(benchmark::kMillisecond);

// The photo with 50 objects, dragging one of each kind (on top of the others).
void BM_DragStepOfKind(benchmark::State& state)
{
    DragScene drag(50, true, static_cast<int>(state.range(0)));
    if (drag.scene.editor->canvasMouse.draggedObject != drag.dragged) {
        state.SkipWithError("the object is not under the pointer");
        return;
    }
    for (auto _ : state)
        drag.Step();
    CanvasLeftRelease(*drag.scene.editor, drag.grab);
}
BENCHMARK(BM_DragStepOfKind)->ArgName("kind")->DenseRange(1, 11)->Unit(benchmark::kMillisecond);

// The photo with 50 objects: one step of a resize by the bottom-right handle of an object of
// each kind (on top of the others), at its mix size or first made a quarter of the page
// (half its width and half its height, as far as its kind grows that way), at 100 % or at
// the fitted scale on a 1366 x 768 screen. Each step moves the corner 7 x 5 page pixels,
// recomposes what the object covered and covers, and paints the canvas.
void BM_ResizeStep(benchmark::State& state)
{
    const int kind = static_cast<int>(state.range(0));
    DragScene drag(50, true, kind, kLaptopScreen);
    Editor& editor = *drag.scene.editor;
    CanvasLeftRelease(editor, drag.grab);
    Page& page = editor.page;
    const int index = drag.dragged;
    if (state.range(1) != 0) {
        const QRect box = page.PickBox(index);
        const QSize quarter = page.pageBitmap.Size() / 2;
        page.objects[index] = ResizedObject(page, page.objects[index], box, BoxCorner::BottomRight,
                                            box.topLeft() + QPoint(quarter.width(), quarter.height()), false);
    }
    ShowPhotoAt(drag, state.range(2) != 0 ? kFittedStep : ViewScale::kFullStep);
    const QRect box = page.PickBox(index);
    state.counters["box_w"] = box.width();
    state.counters["box_h"] = box.height();
    SelectObject(editor, index);
    const QPoint corner = box.bottomRight();
    CanvasStartResize(editor, BoxCorner::BottomRight, corner);
    // The first movement recomposes the whole page, as a drag's first does (BM_WholePageStep):
    // made before the timed steps, so that their mean does not depend on how many there are.
    CanvasMouseMove(editor, corner);
    QApplication::processEvents();
    // The corner goes 7 x 5 pixels further out at each step, and back in after 31, as a
    // drag's pointer goes: so that a picture is scaled afresh at each step, as it is while the
    // user drags, instead of found among those kept.
    int step = 0;
    for (auto _ : state) {
        step = (step + 1) % 32;
        CanvasMouseMove(editor, corner + step * QPoint(7, 5));
        QApplication::processEvents();
    }
    CanvasLeftRelease(editor, corner);
}
BENCHMARK(BM_ResizeStep)
    ->ArgNames({"kind", "quarter", "fitted"})
    ->ArgsProduct({benchmark::CreateDenseRange(1, 11, 1), {0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// The release of a resize of a quarter-page picture of each kind at the fitted scale: the
// draft preview drawn smoothly, recomposed and painted. Only the release is timed: the press
// and the first movement before it (a whole recomposition, as a drag's first step) are not.
// Each release makes a size that no earlier one made, so that no scaled picture is kept from
// before.
void BM_ResizeRelease(benchmark::State& state)
{
    DragScene drag(50, true, static_cast<int>(state.range(0)), kLaptopScreen);
    Editor& editor = *drag.scene.editor;
    CanvasLeftRelease(editor, drag.grab);
    Page& page = editor.page;
    const int index = drag.dragged;
    ShowPhotoAt(drag, kFittedStep);
    SelectObject(editor, index);
    int grow = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QRect box = page.PickBox(index);
        grow = (grow + 1) % 64;
        const QPoint corner = box.topLeft() + QPoint(page.pageBitmap.Width() / 2 + grow, page.pageBitmap.Height() / 2 + grow);
        CanvasStartResize(editor, BoxCorner::BottomRight, box.bottomRight());
        CanvasMouseMove(editor, corner);
        QApplication::processEvents();
        state.ResumeTiming();
        CanvasLeftRelease(editor, corner);
        QApplication::processEvents();
    }
    const QRect box = page.PickBox(index);
    state.counters["box_w"] = box.width();
    state.counters["box_h"] = box.height();
}
BENCHMARK(BM_ResizeRelease)->ArgName("kind")->Arg(1)->Arg(8)->Arg(10)->Arg(11)->Unit(benchmark::kMillisecond);

// The pieces of a quarter-page resize step at the fitted scale, each on its own: the canvas's
// reduction of the object's area (3000 x 2000 page pixels at 16.7 %), a keyed picture of that
// size drawn onto the photo, and the smooth scale of the release (a 6 MP picture made a
// little larger, plain and keyed).
void BM_ReduceRegion(benchmark::State& state)
{
    const QImage page = MakePhoto(6000, 4000).convertToFormat(QImage::Format_RGB32);
    const ViewScale scale = ViewScale::AtStep(static_cast<int>(state.range(0)));
    const QRect screen = scale.ToScreen(QRect(1500, 1000, 3000, 2000));
    for (auto _ : state)
        benchmark::DoNotOptimize(ScaledRegion(page, scale, screen).constBits());
    state.counters["percent"] = 100 * scale.Factor();
}
BENCHMARK(BM_ReduceRegion)->ArgName("step")->Arg(3)->Arg(7)->Unit(benchmark::kMillisecond);

void BM_DrawKeyedPicture(benchmark::State& state)
{
    QImage page = MakePhoto(6000, 4000).convertToFormat(QImage::Format_RGB32);
    QImage picture = MakePhoto(3000, 2000).convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); y += 3)
        std::fill_n(reinterpret_cast<QRgb*>(picture.scanLine(y)), 1000, 0xFF000000u | TRANSPARENT_KEY);
    const int turn = static_cast<int>(state.range(0));
    for (auto _ : state) {
        DrawPicture(page, picture, 1500, 1000, turn, true);
        benchmark::DoNotOptimize(page.constBits());
    }
}
BENCHMARK(BM_DrawKeyedPicture)->ArgName("turn")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ScalePictureSmooth(benchmark::State& state)
{
    // Enlarged: the 100 x 100 picture of the mix made a quarter of the photo; reduced: a
    // 3000 x 2000 picture made 1500 x 1000.
    const bool enlarged = state.range(1) != 0;
    const QImage picture = MakePhoto(enlarged ? 100 : 3000, enlarged ? 100 : 2000).convertToFormat(QImage::Format_RGB32);
    const bool keyed = state.range(0) != 0;
    int grow = 0;
    for (auto _ : state) {
        grow = (grow + 1) % 8;
        const QSize size = enlarged ? QSize(2500 + grow, 2500 + grow) : QSize(1500 + grow, 1000 + grow);
        benchmark::DoNotOptimize(ScalePicture(picture, size, keyed, false).constBits());
    }
}
BENCHMARK(BM_ScalePictureSmooth)->ArgNames({"keyed", "enlarged"})->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);

// For comparison: the same step recomposing the whole page, as every step did before.
void BM_WholePageStep(benchmark::State& state)
{
    DragScene drag(static_cast<int>(state.range(0)), state.range(1) != 0);
    Editor& editor = *drag.scene.editor;
    PageObject& object = editor.page.objects[drag.dragged];
    int sign = 1;
    for (auto _ : state) {
        object.x += 7 * sign;
        object.y += 5 * sign;
        sign = -sign;
        editor.page.RefreshPage();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_WholePageStep)
    ->ArgNames({"objects", "photo"})
    ->Args({1, 0})
    ->Args({50, 0})
    ->Args({499, 0})
    ->Args({50, 1})
    ->Unit(benchmark::kMillisecond);

// The memory-bandwidth floor of a drag step: one copy of the page raster.
void BM_CopyPageRaster(benchmark::State& state)
{
    const bool photo = state.range(0) != 0;
    const int width = photo ? 6000 : Page::kStartWidth;
    const int height = photo ? 4000 : Page::kStartHeight;
    const Surface source(width, height, RgbColour(10, 120, 200));
    Surface target(width, height);
    for (auto _ : state) {
        target.CopyBitmap(source);
        benchmark::DoNotOptimize(target.Image().constBits());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(width) * height * 4);
}
BENCHMARK(BM_CopyPageRaster)->ArgName("photo")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// ComposePage in screen mode of 100 objects of one kind on the default page.
void BM_ComposeKind(benchmark::State& state)
{
    const auto kind = static_cast<ObjectKind>(state.range(0));
    Scene scene(false);
    Page& page = scene.editor->page;
    for (int i = 0; i < 100; ++i) {
        PageObject object = KindObject(kind, i);
        const PageObject spread = MixObject(i * 11, page.pageBitmap.Width(), page.pageBitmap.Height());
        object.x = spread.x;
        object.y = spread.y;
        scene.Add(std::move(object));
    }
    for (auto _ : state) {
        page.ComposePage(true);
        benchmark::DoNotOptimize(page.pageBitmap.Image().constBits());
    }
}
BENCHMARK(BM_ComposeKind)->ArgName("kind")->DenseRange(1, 11)->Unit(benchmark::kMillisecond);

// A movement of the cover band (about 2000 x 1000) over the photo with 50 objects, shown.
void BM_BandStep(benchmark::State& state)
{
    Scene scene(true);
    scene.AddMix(50);
    ui::MainWindow window(*scene.editor);
    window.show();
    Editor& editor = *scene.editor;
    editor.page.RefreshPage();
    editor.mouseMode = MouseMode::Cover;
    CanvasLeftPress(editor, QPoint(1000, 1000));
    bool out = false;
    for (auto _ : state) {
        out = !out;
        CanvasMouseMove(editor, out ? QPoint(3007, 2005) : QPoint(3000, 2000));
        QApplication::processEvents();
    }
    CanvasLeftRelease(editor, QPoint(-1, -1));
}
BENCHMARK(BM_BandStep)->Unit(benchmark::kMillisecond);

// "Tapar algo por Seguridad" over a 2000 x 1000 area of the photo: press, release, refresh.
void BM_CoverArea(benchmark::State& state)
{
    Scene scene(true);
    Editor& editor = *scene.editor;
    editor.mouseMode = MouseMode::Cover;
    for (auto _ : state) {
        CanvasLeftPress(editor, QPoint(1000, 1000));
        CanvasLeftRelease(editor, QPoint(3000, 2000));
    }
}
BENCHMARK(BM_CoverArea)->Unit(benchmark::kMillisecond);

// One "Tapar algo por Seguridad" of 880 x 580 on the photo with 50 objects, in the shown
// window: the release timed (the cover drawn, recorded and shown), the press and the band's
// movement before it not. The areas go round a grid over the photo; every 40 covers the
// page's history starts again.
void BM_CoverStep(benchmark::State& state)
{
    Scene scene(true);
    scene.AddMix(50);
    ui::MainWindow window(*scene.editor);
    window.show();
    Editor& editor = *scene.editor;
    editor.page.RefreshPage();
    QApplication::processEvents();
    editor.mouseMode = MouseMode::Cover;
    int cover = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (cover == 40) {
            editor.page.history.Clear();
            cover = 0;
        }
        const QPoint start(100 + (cover % 6) * 950, 100 + (cover / 6 % 6) * 640);
        ++cover;
        CanvasLeftPress(editor, start);
        CanvasMouseMove(editor, start + QPoint(440, 290));
        QApplication::processEvents();
        state.ResumeTiming();
        CanvasLeftRelease(editor, start + QPoint(880, 580));
        QApplication::processEvents();
    }
}
BENCHMARK(BM_CoverStep)->Unit(benchmark::kMillisecond);

// What the packing thread does for one such cover: the difference of the photo's area and
// its cover deflated; and one undo of it (the difference inflated into the background).
void BM_PackCover(benchmark::State& state)
{
    const QImage photo = MakePhoto(880, 580);
    QImage covered(photo.size(), QImage::Format_RGB32);
    for (int y = 0; y < 580; ++y)
        for (int x = 0; x < 880; ++x)
            covered.setPixel(x, y, photo.pixel(x / 10, y / 10));
    std::size_t bytes = 0;
    for (auto _ : state) {
        AreaDelta delta(photo, QPoint(), covered, photo.rect());
        delta.Pack();
        bytes = delta.Bytes();
    }
    state.counters["bytes_per_pixel"] = static_cast<double>(bytes) / (880.0 * 580.0);
}
BENCHMARK(BM_PackCover)->Unit(benchmark::kMillisecond);

void BM_UndoCover(benchmark::State& state)
{
    const QImage photo = MakePhoto(880, 580);
    QImage raster(photo.size(), QImage::Format_RGB32);
    for (int y = 0; y < 580; ++y)
        for (int x = 0; x < 880; ++x)
            raster.setPixel(x, y, photo.pixel(x / 10, y / 10));
    AreaDelta delta(photo, QPoint(), raster, photo.rect());
    delta.Pack();
    bool undo = true;
    for (auto _ : state) {
        delta.Apply(raster, undo);
        undo = !undo;
    }
}
BENCHMARK(BM_UndoCover)->Unit(benchmark::kMillisecond);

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
