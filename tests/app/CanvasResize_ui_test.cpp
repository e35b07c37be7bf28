/*
 * Resizes page objects by their corner handles on the real canvas of a main window, and checks the
 * record, the page drawn and the history. A table of cases gives the object, the corner, the
 * movement and the checks for each kind, and one test runs it at three zoom steps. Boxes are kept
 * in page pixels and mouse events in canvas pixels, so the fixture converts through the current
 * scale before it drags. Page rasters are compared with a whole composition, which shows whether
 * the partial redrawing during a drag left anything behind. The other tests look at reopening,
 * scaling, Shift, the marks over the view and the size limits.
 */
#include "app/CanvasMouse.h"
#include "app/CanvasWidget.h"
#include "app/Dispatcher.h"
#include "app/Editor.h"
#include "app/MainWindow.h"
#include "app/commands/CalendarCommands.h"
#include "app/commands/FileCommands.h"
#include "app/commands/ObjectCommands.h"
#include "app/commands/TextCommands.h"
#include "dialogs/BubbleSettings.h"
#include "page/ScaledPictures.h"
#include "page/ShapeSettings.h"
#include "codecs/PictureCodec.h"
#include "platform/ui/DialogKit.h"
#include "support/EditorTest.h"
#include "support/Fakes.h"
#include "support/TempHome.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace cartelio {
namespace {

// Smaller than the 1200 x 900 page, so that the page cannot open at its full size.
const QRect kScreen(0, 0, 1000, 800);
constexpr QRgb kHandleRed = 0xFFFF0000u;
constexpr QRgb kPaperBlue = 0xFF3060A0u;
// Zoom steps as ViewScale::AtStep takes them, not percentages.
constexpr int kHalf = 6, kFull = 8, kOneAndAHalf = 9;

// A main window whose page was read from a plain 1200 x 900 picture (it opens fitted at 50 %),
// driven by Qt Test events on its real canvas.
struct ResizeFixture {
    ResizeFixture() : editor(fakes.Get(), home.Folder()), window(editor, DefaultRoutes(), kScreen)
    {
        RunStartup(editor);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        QImage paper(1200, 900, QImage::Format_RGB32);
        paper.fill(kPaperBlue);
        const QString path = home.File(QStringLiteral("fondo.png"));
        EXPECT_TRUE(WritePictureFile(paper, path, PictureFormat::Png));
        ReadPictureFrom(editor, path);
        // Lets pending layout and paint events run, so that positions on the canvas are settled
        // before a test uses them.
        QApplication::processEvents();
    }
    ~ResizeFixture() { ui::DiscardProgramDialogs(); }

    ui::CanvasWidget* Canvas() { return window.Canvas(); }
    ViewScale Scale() { return Canvas()->Scale(); }
    void ZoomTo(int step)
    {
        window.ZoomTo(ViewScale::AtStep(step));
        // The page's top-left part in view, where the cases work.
        window.findChild<QScrollArea*>()->horizontalScrollBar()->setValue(0);
        window.findChild<QScrollArea*>()->verticalScrollBar()->setValue(0);
        QApplication::processEvents();
    }
    // Inserted as the insertion commands do: the new object is selected.
    int Insert(PageObject object, QPoint at) { return testing::InsertAt(editor, std::move(object), at); }
    // The canvas position of a corner of the object's box.
    QPoint CornerOnScreen(int index, BoxCorner corner)
    {
        // The box is scaled first and its corner taken afterwards, so the point belongs to the box
        // as the canvas has it, at any zoom.
        return CornerPoint(Scale().ToScreen(editor.page.PickBox(index)), corner);
    }
    // Builds the event by hand because QTest::mouseMove takes no modifiers, and Shift must be held
    // during the movements too. `buttons` is the state after the event: left for press and
    // movement, none for the release. sendEvent returns only when the canvas has handled it.
    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = {})
    {
        QMouseEvent event(type, QPointF(at), QPointF(Canvas()->mapToGlobal(at)),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, modifiers);
        QApplication::sendEvent(Canvas(), &event);
    }
    // A press on `corner`'s handle, two movements and the release `by` screen pixels away.
    void DragCorner(int index, BoxCorner corner, QPoint by, Qt::KeyboardModifiers modifiers = {})
    {
        // One pixel off still hits the 7 pixel handle. It also shows that the movement counts from
        // the press: a 100 x 100 picture dragged by (100, 0) with Shift must become exactly 200 x
        // 100, not 201 x 99.
        const QPoint from = CornerOnScreen(index, corner) + QPoint(1, -1);   // off the corner itself
        QTest::mouseMove(Canvas(), from);
        Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, modifiers);
        Mouse(QEvent::MouseMove, from + by / 2, Qt::LeftButton, modifiers);
        Mouse(QEvent::MouseMove, from + by, Qt::LeftButton, modifiers);
        Mouse(QEvent::MouseButtonRelease, from + by, Qt::NoButton, modifiers);
        QApplication::processEvents();
    }
    // The page as a whole composition leaves it.
    QImage Composed()
    {
        const QImage shown = editor.page.pageBitmap.Image().copy();
        editor.page.Recompose();
        QImage whole = editor.page.pageBitmap.Image().copy();
        // Puts back the raster found on entry. Callers compare that raster with the result, and
        // without this line they would compare the whole composition with itself.
        editor.page.pageBitmap.Image() = shown;
        return whole;
    }
    // The same with record `index` replaced by `object`.
    QImage ComposedWith(int index, const PageObject& object)
    {
        // The record is exchanged only while composing and restored before returning, so the
        // page's objects are the same afterwards.
        const PageObject kept = editor.page.objects[index];
        editor.page.objects[index] = object;
        const QImage whole = Composed();
        editor.page.objects[index] = kept;
        return whole;
    }

    // The editor uses `home` and `fakes`, and the window uses the editor, so they are declared in
    // this order.
    testing::TempHome home;
    testing::FakePrompts fakes;
    Editor editor;
    ui::MainWindow window;
};

PageObject TextLine(Editor& editor, int points)
{
    // The builders for text write into the editor's current style and buffers, so a call also
    // changes what the editor holds for the next one. The object returned is not on the page yet.
    editor.text.currentStyle.pointSize = std::int16_t(points);
    editor.text.lineTextBuffer = QStringLiteral("Cartel grande");
    return AngledTextObject(editor.text.currentStyle, editor.text.lineTextBuffer);
}

PageObject Lined(Editor& editor, int points)
{
    editor.text.currentStyle.pointSize = std::int16_t(points);
    editor.text.linedTextBuffer = QStringLiteral("uno\r\ndos lineas");
    return LinedTextObject(editor.text.currentStyle, editor.text.linedTextBuffer, kAlignLeft);
}

PageObject Month(Editor& editor, int points)
{
    MonthOptions options;
    // A fixed year and month keep the calendar the same on any day the test runs; only the point
    // size varies.
    options.year = 2027;
    options.month = 3;
    return MonthObject(options, QStringLiteral("Times New Roman"), std::int16_t(points), editor.text.currentStyle.textColour);
}

PageObject Paragraph(Editor& editor, QSize area)
{
    editor.text.alignedText.text = QStringLiteral("Un parrafo que se ajusta de nuevo a su area cuando cambia");
    editor.text.alignedText.areaWidth = area.width();
    editor.text.alignedText.areaHeight = area.height();
    // The letters keep one size. Only the area varies, and the text is long enough to wrap
    // differently when it does.
    editor.text.currentStyle.pointSize = 14;
    return AlignedTextObject(editor.text.currentStyle, editor.text.alignedText);
}

PageObject Shape(QSize size)
{
    ShapeSettings shape;
    shape.shapeWidth = size.width();
    shape.shapeHeight = size.height();
    // Pen and fill are the same for every shape, so two shapes of one size must draw alike.
    shape.penWidth = 3;
    shape.fillStyle = 2;
    return ShapeObject(shape);
}

PageObject Arrow(int length, int head)
{
    ArrowSettings arrow;
    arrow.length = std::int16_t(length);
    arrow.headSize = std::int16_t(head);
    arrow.direction = 4;
    arrow.penWidth = 2;
    return ArrowObject(arrow);
}

PageObject Bubble(int size)
{
    BubbleSettings bubble;
    bubble.glyphSize = std::int16_t(size);
    return BubbleObject(bubble);
}

QImage Gradient(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    // Colours change with the position, so a picture drawn shifted, or scaled from the wrong
    // place, gives different pixels.
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(x * 255 / size.width(), y * 255 / size.height(), (x + y) % 256));
    return image;
}

PageObject Picture(ObjectKind kind, QSize size, int rotation = 0)
{
    PageObject object;
    object.kind = kind;
    object.bitmap = Gradient(size);
    // The transparent kinds get their top third in magenta, the key colour: 40 rows of a picture
    // 120 high.
    if (kind == ObjectKind::TransparentImage || kind == ObjectKind::RotatedTransparentImage)
        for (int y = 0; y < size.height() / 3; ++y)
            for (int x = 0; x < size.width(); ++x)
                object.bitmap.setPixel(x, y, 0xFFFF00FFu);
    // Width and height start as the bitmap's own size; a resize is read from scaledWidth and
    // scaledHeight instead.
    object.width = size.width();
    object.height = size.height();
    object.rotation = rotation;
    return object;
}

// One row of the resize table: what to insert, which corner to drag how far, and how to judge the
// outcome.
struct KindCase {
    const char* name;
    // Takes the editor because the text builders need it; it is called again for every fixture,
    // each with an editor of its own.
    std::function<PageObject(Editor&)> make;
    BoxCorner corner;
    QPoint by;   // screen pixels at 100 %
    // What the resize leaves, checked against `before` (the record at the press); may
    // compare with the object an insertion makes at that size.
    std::function<void(Editor&, const PageObject& before, const PageObject& after, const char* scale)> check;
    // The object an insertion makes at the size the resize left (where a dialog can make
    // it); the page must look as with that object in its place.
    std::function<PageObject(Editor&, const PageObject& before, const PageObject& after)> inserted = nullptr;
};

const auto kLarger = [](int after, int before) { return after > before; };

// The signs of the movement depend on the corner. Away from the box enlarges it: {60, 40} at the
// bottom right, {-30, 50} at the bottom left, {50, -20} at the top right. At the top left {40, 30}
// points inwards and makes the object smaller.
std::vector<KindCase> Kinds()
{
    return {
        {"TextLine", [](Editor& e) { return TextLine(e, 20); }, BoxCorner::BottomRight, {60, 40},
         [](Editor& e, const PageObject& b, const PageObject& a, const char* s) {
             EXPECT_GT(a.pointSize, b.pointSize) << s;
             // As a text line inserted at that size: the same cell, the same record.
             const PageObject inserted = TextLine(e, a.pointSize);
             // The cell must be the one the text needs at its new point size, not the box the
             // pointer drew.
             EXPECT_EQ(QSize(a.width, a.height), QSize(inserted.width, inserted.height)) << s;
             EXPECT_EQ(a.text, inserted.text) << s;
         },
         [](Editor& e, const PageObject&, const PageObject& a) { return TextLine(e, a.pointSize); }},
        {"TextLineSmaller", [](Editor& e) { return TextLine(e, 40); }, BoxCorner::TopLeft, {40, 30},
         [](Editor&, const PageObject& b, const PageObject& a, const char* s) { EXPECT_LT(a.pointSize, b.pointSize) << s; },
         [](Editor& e, const PageObject&, const PageObject& a) { return TextLine(e, a.pointSize); }},
        {"LinedText", [](Editor& e) { return Lined(e, 16); }, BoxCorner::BottomLeft, {-30, 50},
         [](Editor& e, const PageObject& b, const PageObject& a, const char* s) {
             EXPECT_GT(a.pointSize, b.pointSize) << s;
             const PageObject inserted = Lined(e, a.pointSize);
             EXPECT_EQ(QSize(a.width, a.height), QSize(inserted.width, inserted.height)) << s;
         },
         [](Editor& e, const PageObject&, const PageObject& a) { return Lined(e, a.pointSize); }},
        {"Month", [](Editor& e) { return Month(e, 12); }, BoxCorner::BottomRight, {80, 80},
         [](Editor&, const PageObject& b, const PageObject& a, const char* s) {
             EXPECT_TRUE(kLarger(a.pointSize, b.pointSize)) << s;
             EXPECT_EQ(a.year, b.year);
         },
         [](Editor& e, const PageObject&, const PageObject& a) { return Month(e, a.pointSize); }},
        {"Paragraph", [](Editor& e) { return Paragraph(e, {200, 120}); }, BoxCorner::BottomRight, {-90, 60},
         [](Editor&, const PageObject& b, const PageObject& a, const char* s) {
             // The area follows the corner, in page pixels.
             EXPECT_LT(a.width, b.width) << s;
             // One side shrinks while the other grows: the two follow the pointer separately and
             // no aspect is kept.
             EXPECT_GT(a.height, b.height) << s;
             EXPECT_EQ(QPoint(a.x, a.y), QPoint(b.x, b.y)) << s;
         },
         [](Editor& e, const PageObject&, const PageObject& a) { return Paragraph(e, {a.width, a.height}); }},
        {"ParagraphAtLeastTenByTen", [](Editor& e) { return Paragraph(e, {40, 30}); }, BoxCorner::TopLeft, {300, 300},
         [](Editor&, const PageObject&, const PageObject& a, const char* s) {
             // The corner is pulled 300 pixels inwards on a 40 x 30 area, far past the opposite
             // one. The area stops at 10 x 10 and does not turn over.
             EXPECT_EQ(QSize(a.width, a.height), QSize(10, 10)) << s;
         }},
        {"Shape", [](Editor&) { return Shape({120, 60}); }, BoxCorner::TopRight, {50, -20},
         [](Editor&, const PageObject& b, const PageObject& a, const char* s) {
             EXPECT_GT(a.width, b.width) << s;
             EXPECT_GT(a.height, b.height) << s;
             // The shape an insertion makes at that size.
             ShapeSettings shape = ShapeSettingsOf(b);
             shape.shapeWidth = a.width;
             shape.shapeHeight = a.height;
             PageObject inserted = ShapeObject(shape);
             EXPECT_EQ(QSize(inserted.width, inserted.height), QSize(a.width, a.height)) << s;
         },
         [](Editor&, const PageObject& b, const PageObject& a) {
             // Pen and fill are taken from the record before the resize, so a resize that altered
             // them would show as a different page.
             ShapeSettings shape = ShapeSettingsOf(b);
             shape.shapeWidth = a.width;
             shape.shapeHeight = a.height;
             return ShapeObject(shape);
         }},
        {"Arrow", [](Editor&) { return Arrow(100, 10); }, BoxCorner::BottomRight, {50, 50},
         [](Editor&, const PageObject& b, const PageObject& a, const char* s) {
             EXPECT_GT(a.arrow.length, b.arrow.length) << s;
             EXPECT_GT(a.arrow.headSize, b.arrow.headSize) << s;
             // Length and head grow together, while the line keeps its thickness.
             EXPECT_EQ(a.arrow.penWidth, b.arrow.penWidth) << s;
         },
         [](Editor&, const PageObject&, const PageObject& a) { return Arrow(a.arrow.length, a.arrow.headSize); }},
        {"Bubble", [](Editor&) { return Bubble(100); }, BoxCorner::BottomRight, {-40, -40},
         [](Editor&, const PageObject& b, const PageObject& a, const char* s) { EXPECT_LT(a.glyphSize, b.glyphSize) << s; },
         [](Editor&, const PageObject&, const PageObject& a) { return Bubble(a.glyphSize); }},
        {"Picture", [](Editor&) { return Picture(ObjectKind::Image, {160, 100}); }, BoxCorner::BottomRight, {80, 10},
         [](Editor&, const PageObject& b, const PageObject& a, const char* s) {
             // Its aspect kept, its whole bitmap kept.
             EXPECT_GT(a.scaledWidth, b.bitmap.width()) << s;
             // 160 / 100 = 1.6, although the movement (80, 10) is far from that proportion. The
             // margin allows for rounding to whole pixels.
             EXPECT_NEAR(double(a.scaledWidth) / a.scaledHeight, 1.6, 0.03) << s;
             // Equal cache keys mean the same pixel data: the bitmap is not replaced by a scaled
             // one, so repeated resizes lose no detail.
             EXPECT_EQ(a.bitmap.cacheKey(), b.bitmap.cacheKey()) << s;
         }},
        {"TransparentPicture", [](Editor&) { return Picture(ObjectKind::TransparentImage, {120, 90}); }, BoxCorner::TopLeft,
         {40, 30},
         [](Editor&, const PageObject& b, const PageObject& a, const char* s) {
             EXPECT_LT(a.scaledWidth, b.bitmap.width()) << s;
         }},
        {"TurnedPicture", [](Editor&) { return Picture(ObjectKind::RotatedImage, {160, 100}, 90); }, BoxCorner::BottomLeft,
         {-30, 60},
         [](Editor&, const PageObject& b, const PageObject& a, const char* s) {
             EXPECT_GT(a.scaledHeight, b.bitmap.height()) << s;
             // The scaled size describes the bitmap before it is turned: at 90 degrees the ratio
             // is still 160 / 100, not 100 / 160.
             EXPECT_NEAR(double(a.scaledWidth) / a.scaledHeight, 1.6, 0.03) << s;
         }},
        {"TurnedTransparentPicture",
         [](Editor&) { return Picture(ObjectKind::RotatedTransparentImage, {100, 100}, 180); }, BoxCorner::TopRight, {30, -30},
         [](Editor&, const PageObject& b, const PageObject& a, const char* s) { EXPECT_GT(a.scaledWidth, b.bitmap.width()) << s; }},
    };
}

// Every kind, by a corner, at several scales: the opposite corner stays, the kind's size
// follows, the page shown is the page a whole composition makes, and the release is one
// step of the history.
TEST(CanvasResizeTest, EveryKindResizesByACornerAtEveryScale)
{
    for (const KindCase& c : Kinds()) {
        for (const int step : {kFull, kHalf, kOneAndAHalf}) {
            // A new editor for every kind and step, because the undo checks below count on a
            // history with just this insertion and this resize.
            ResizeFixture f;
            f.ZoomTo(step);
            const std::string scale = std::string(c.name) + " at step " + std::to_string(step);
            const int index = f.Insert(c.make(f.editor), {150, 120});
            const PageObject before = f.editor.page.objects[index];
            const QRect box = f.editor.page.PickBox(index);
            const BoxCorner stays = OppositeCorner(c.corner);
            ASSERT_EQ(SelectedObject(f.editor), index) << scale << ": the new object is selected";
            // `by` is meant at 100 %, so it is multiplied by the scale: {60, 40} becomes (30, 20)
            // on the canvas at 50 %, which is again 60 x 40 on the page.
            f.DragCorner(index, c.corner, c.by * f.Scale().Factor());
            // Refers to the live record, which undo changes; `resized` below keeps a copy for the
            // comparison after redo.
            const PageObject& after = f.editor.page.objects[index];
            c.check(f.editor, before, after, scale.c_str());
            if (c.inserted) {
                PageObject inserted = c.inserted(f.editor, before, after);
                // The rebuilt object takes the final position, so that a difference can only come
                // from its size or content.
                inserted.x = after.x;
                inserted.y = after.y;
                EXPECT_EQ(f.ComposedWith(index, inserted), f.Composed()) << scale << ": as inserted at that size";
            }
            const QPoint kept = CornerPoint(f.editor.page.PickBox(index), stays);
            // A distance of zero: the opposite corner may not move by even one pixel.
            EXPECT_LE((kept - CornerPoint(box, stays)).manhattanLength(), 0) << scale;
            EXPECT_EQ(f.editor.page.pageBitmap.Image(), f.Composed()) << scale << ": partial recomposition";
            EXPECT_FALSE(CanvasMouseHeld(f.editor)) << scale;

            // One step back and again.
            const PageObject resized = after;
            f.window.Action(CommandId::Undo)->trigger();
            // The two movements and the release together make one step, so a single undo brings
            // back the box from before the press.
            EXPECT_EQ(f.editor.page.PickBox(index), box) << scale << ": undone";
            EXPECT_EQ(f.editor.page.objects[index].pointSize, before.pointSize) << scale;
            EXPECT_EQ(f.editor.page.objects[index].scaledWidth, before.scaledWidth) << scale;
            EXPECT_EQ(f.editor.page.objects[index].width, before.width) << scale;
            f.window.Action(CommandId::Undo)->trigger();
            // The record left is the page's own.
            EXPECT_EQ(f.editor.page.objects.Count(), 1) << scale << ": the insertion was the step before";
            // The first redo inserts the object again, the second resizes it.
            QTest::keyClick(&f.window, Qt::Key_Y, Qt::ControlModifier);
            QTest::keyClick(&f.window, Qt::Key_Y, Qt::ControlModifier);
            // ASSERT, since the record read next exists only if both redos worked.
            ASSERT_EQ(f.editor.page.objects.Count(), 2) << scale;
            const PageObject& redone = f.editor.page.objects[index];
            EXPECT_EQ(QRect(redone.x, redone.y, redone.width, redone.height),
                      QRect(resized.x, resized.y, resized.width, resized.height)) << scale;
            EXPECT_EQ(redone.pointSize, resized.pointSize) << scale;
            EXPECT_EQ(redone.scaledWidth, resized.scaledWidth) << scale;
            EXPECT_EQ(redone.glyphSize, resized.glyphSize) << scale;
        }
    }
}

// A resized picture is saved with its new size in the work; reopened by a restarted
// program it shows as it did and resizes again by its corners.
TEST(CanvasResizeTest, AResizedPictureReopensAtItsSizeAndResizesAgain)
{
    ResizeFixture first;
    first.ZoomTo(kFull);
    const int index = first.Insert(Picture(ObjectKind::Image, {160, 100}), {150, 120});
    first.DragCorner(index, BoxCorner::BottomRight, {80, 50});
    const PageObject resized = first.editor.page.objects[index];
    ASSERT_GT(resized.scaledWidth, 160);
    first.editor.settings.app.saveFormat = kFormatPng;
    const QString saved = first.home.File(QStringLiteral("cartel.png"));
    // Queues the path that the fake file prompt gives as the answer when the picture is saved.
    first.fakes.files.paths.push_back(saved);
    SavePicture(first.editor);
    const QImage page = first.editor.page.FileComposition();

    // Has an editor and a home of its own; what it shares with the first is the saved file.
    ResizeFixture again;
    again.fakes.files.paths.push_back(saved);
    ReadPicture(again.editor);
    QApplication::processEvents();
    // The page and the picture: the picture came back as an object and not merely as part of the
    // background.
    ASSERT_EQ(again.editor.page.objects.Count(), 2) << "the work was rebuilt";
    const PageObject& reopened = again.editor.page.objects[2];
    EXPECT_EQ(QSize(reopened.scaledWidth, reopened.scaledHeight), QSize(resized.scaledWidth, resized.scaledHeight));
    EXPECT_EQ(again.editor.page.FileComposition(), page);

    again.ZoomTo(kFull);
    // Handles belong to the selected object. Reading a work is no insertion, so the picture is
    // selected here first.
    SelectObject(again.editor, 2);
    again.DragCorner(2, BoxCorner::BottomRight, {40, 25});
    EXPECT_GT(again.editor.page.objects[2].scaledWidth, resized.scaledWidth);
    EXPECT_EQ(QPoint(again.editor.page.objects[2].x, again.editor.page.objects[2].y), QPoint(resized.x, resized.y));
    EXPECT_EQ(again.editor.page.pageBitmap.Image(), again.Composed());
}

// A picture at a new size is its whole bitmap scaled, area-averaged or smooth, the key
// still a hole.
TEST(CanvasResizeTest, APictureIsDrawnFromItsWholeBitmapAtItsNewSize)
{
    for (const ObjectKind kind : {ObjectKind::Image, ObjectKind::TransparentImage}) {
        ResizeFixture f;
        f.ZoomTo(kFull);
        const int index = f.Insert(Picture(kind, {200, 120}), {100, 100});
        f.DragCorner(index, BoxCorner::BottomRight, {-100, -60});
        const PageObject& picture = f.editor.page.objects[index];
        // Half of 200 x 120. The width may be off by one, since keeping the aspect involves
        // rounding.
        ASSERT_NEAR(PictureSize(picture).width(), 100, 1);
        ASSERT_EQ(PictureSize(picture).height(), 60);
        const bool keyed = kind == ObjectKind::TransparentImage;
        // The scaler is called directly with the record's bitmap and size, so what is tested here
        // is that the page shows its result in the right place.
        const QImage expected = ScalePicture(picture.bitmap, PictureSize(picture), keyed, false);
        const QImage& page = f.editor.page.pageBitmap.Image();
        int differing = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 100; ++x) {
                // The mask leaves out alpha. Where the scaled picture still has the key colour,
                // the paper must show through.
                const QRgb want = (expected.pixel(x, y) & 0xFFFFFFu) == 0xFF00FFu && keyed ? kPaperBlue : expected.pixel(x, y);
                differing += page.pixel(picture.x + x, picture.y + y) != want;
            }
        // One count for all 6000 pixels gives a single failure rather than one for each pixel.
        EXPECT_EQ(differing, 0) << "keyed " << keyed;
        // Reduced by averaging: a pixel is the mean of the 2 x 2 it stands for.
        const QRgb mean = expected.pixel(50, 50);
        // Red depends on x alone, so these two pixels hold the reds of both columns averaged: 100
        // * 255 / 200 = 127 and 101 * 255 / 200 = 128.
        const QRgb a = picture.bitmap.pixel(100, 100), b = picture.bitmap.pixel(101, 101);
        EXPECT_NEAR(qRed(mean), (qRed(a) + qRed(b)) / 2, 3);
        // No magenta fringe where the key meets the picture.
        for (int x = 0; keyed && x < 100; ++x) {
            // The key filled the top 40 of 120 rows, 20 after halving, so this is the first row of
            // the picture proper, where a blend with the key would show.
            const QRgb p = page.pixel(picture.x + x, picture.y + 20);
            EXPECT_FALSE(qRed(p) > 200 && qBlue(p) > 200 && qGreen(p) < 60) << x;
        }
    }
}

// Shift frees a picture's aspect and keeps a shape's.
TEST(CanvasResizeTest, ShiftFreesAPicturesAspectAndKeepsAShapes)
{
    ResizeFixture f;
    f.ZoomTo(kFull);
    const int picture = f.Insert(Picture(ObjectKind::Image, {100, 100}), {100, 100});
    // A purely horizontal movement: without the aspect the height stays at 100 while the width
    // doubles.
    f.DragCorner(picture, BoxCorner::BottomRight, {100, 0}, Qt::ShiftModifier);
    EXPECT_EQ(PictureSize(f.editor.page.objects[picture]), QSize(200, 100));
    const int shape = f.Insert(Shape({100, 50}), {400, 400});
    f.DragCorner(shape, BoxCorner::BottomRight, {100, 0}, Qt::ShiftModifier);
    const PageObject& kept = f.editor.page.objects[shape];
    // The same movement on a 100 x 50 shape must raise the height as well; the width is checked
    // too, because an unchanged shape would also have the ratio 2.
    EXPECT_NEAR(double(kept.width) / kept.height, 2.0, 0.05);
    EXPECT_GT(kept.width, 150);
    const int free = f.Insert(Shape({100, 50}), {60, 300});
    f.DragCorner(free, BoxCorner::BottomRight, {100, 0});
    // Without Shift a shape follows the pointer freely, so only its width changes.
    EXPECT_EQ(QSize(f.editor.page.objects[free].width, f.editor.page.objects[free].height), QSize(200, 50));
}

// The handles are drawn over the view, 7 screen pixels at any scale, never into the page;
// the pointer takes the diagonal shape over them; a press elsewhere moves the object.
TEST(CanvasResizeTest, HandlesShowOverTheViewOnlyAndPressesBesideThemMove)
{
    for (const int step : {kFull, kHalf, kOneAndAHalf}) {
        ResizeFixture f;
        f.ZoomTo(step);
        const int index = f.Insert(Shape({200, 120}), {60, 60});
        const QPoint corner = f.CornerOnScreen(index, BoxCorner::BottomRight);
        // The pointer has to be on the canvas for the marks to show, but here it is off the object
        // and its handle.
        QTest::mouseMove(f.Canvas(), corner + QPoint(20, 20));
        QApplication::processEvents();
        // grab() paints the widget with its marks, which the page raster does not hold. In RGB32
        // the pixels are opaque and compare directly with the constants.
        const QImage shown = f.Canvas()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // Three pixels to each side of the corner give 7 x 7, whatever the zoom.
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx)
                EXPECT_EQ(shown.pixel(corner + QPoint(dx, dy)), kHandleRed) << step;
        EXPECT_NE(shown.pixel(corner + QPoint(5, 5)), kHandleRed) << step << ": 7 pixels";
        // The page raster, which saves and "Captar Color" read, has none of it.
        const QPoint page = f.Scale().ToPage(QPointF(corner + QPoint(3, 3)));
        EXPECT_NE(f.editor.page.pageBitmap.Image().pixel(page), kHandleRed) << step;
        EXPECT_EQ(f.editor.page.pageBitmap.Image(), f.Composed()) << step;

        // A handle can be grabbed slightly beyond its drawing: 4 pixels off still counts, while
        // the press 6 pixels off further down does not.
        QTest::mouseMove(f.Canvas(), corner + QPoint(4, 4));
        EXPECT_EQ(f.Canvas()->cursor().shape(), Qt::SizeFDiagCursor) << step;
        QTest::mouseMove(f.Canvas(), f.CornerOnScreen(index, BoxCorner::TopRight) + QPoint(-4, 4));
        EXPECT_EQ(f.Canvas()->cursor().shape(), Qt::SizeBDiagCursor) << step;
        QTest::mouseMove(f.Canvas(), corner + QPoint(-30, -30));
        EXPECT_EQ(f.Canvas()->cursor().shape(), Qt::ArrowCursor) << step;

        // Six pixels off the corner is no handle: a drag.
        const PageObject before = f.editor.page.objects[index];
        const QPoint beside = corner + QPoint(-6, -6);
        QTest::mousePress(f.Canvas(), Qt::LeftButton, Qt::NoModifier, beside);
        QTest::mouseMove(f.Canvas(), beside + QPoint(30, 0));
        QTest::mouseRelease(f.Canvas(), Qt::LeftButton, Qt::NoModifier, beside + QPoint(30, 0));
        const PageObject& moved = f.editor.page.objects[index];
        EXPECT_EQ(QSize(moved.width, moved.height), QSize(before.width, before.height)) << step;
        // Only the direction is checked, since 30 canvas pixels are a different distance on the
        // page at each scale.
        EXPECT_GT(moved.x, before.x) << step;

        // A press on an empty spot selects nothing: no handles, a handle's place is no handle.
        QTest::mouseClick(f.Canvas(), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
        EXPECT_EQ(SelectedObject(f.editor), 0) << step;
        // The place that was a handle before must no longer answer once nothing is selected.
        EXPECT_FALSE(f.Canvas()->HandleAt(QPointF(f.CornerOnScreen(index, BoxCorner::BottomRight)))) << step;
    }
}

// The object under the pointer shows its box (without handles) beside the selected one's;
// with the pointer away from the canvas, no marks show.
TEST(CanvasResizeTest, TheObjectUnderThePointerShowsItsBox)
{
    ResizeFixture f;
    f.ZoomTo(kFull);
    const int under = f.Insert(Shape({120, 80}), {40, 40});
    const int selected = f.Insert(Shape({120, 80}), {300, 40});
    // The second insertion took over the selection, which leaves the first object free to be the
    // one merely hovered.
    ASSERT_EQ(SelectedObject(f.editor), selected);
    const QRect box = f.Scale().ToScreen(f.editor.page.PickBox(under));
    const QRect chosen = f.Scale().ToScreen(f.editor.page.PickBox(selected));
    const auto shown = [&] {
        // Pending repaints run first, so that the image grabbed shows the latest pointer position.
        QApplication::processEvents();
        return f.Canvas()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    QTest::mouseMove(f.Canvas(), box.center());
    QImage image = shown();
    EXPECT_EQ(HoveredObject(f.editor), under);
    EXPECT_EQ(image.pixel(box.left(), box.center().y()), kHandleRed) << "its box";
    // Two pixels inside the corner lies within a handle, which reaches 3, but not on the thin line
    // of the box. That tells the two marks apart.
    EXPECT_NE(image.pixel(box.topLeft() + QPoint(2, 2)), kHandleRed) << "no handle";
    EXPECT_EQ(image.pixel(chosen.topLeft() + QPoint(2, 2)), kHandleRed) << "the selected one's handle";
    // Away from the canvas: the page alone.
    QEvent leave(QEvent::Leave);
    // Sent straight to the canvas, so the test does not depend on where the real pointer is.
    QApplication::sendEvent(f.Canvas(), &leave);
    image = shown();
    EXPECT_NE(image.pixel(box.left(), box.center().y()), kHandleRed);
    EXPECT_NE(image.pixel(chosen.topLeft() + QPoint(2, 2)), kHandleRed);
}

// Resized past the dialogs' limits, down to 1 point and up to the page's size.
TEST(CanvasResizeTest, SizesGoPastTheDialogsLimitsWithinThePage)
{
    ResizeFixture f;
    f.ZoomTo(kHalf);
    const int bubble = f.Insert(Bubble(400), {20, 20});
    f.DragCorner(bubble, BoxCorner::BottomRight, {600, 600});
    EXPECT_GT(f.editor.page.objects[bubble].glyphSize, BubbleSettings::kMaxSize);
    // 600 canvas pixels at 50 % are 1200 on the page, more than it can hold; the size stops at the
    // page's height, 900.
    EXPECT_LE(f.editor.page.objects[bubble].glyphSize, 900);
    const int text = f.Insert(TextLine(f.editor, 20), {300, 300});
    f.DragCorner(text, BoxCorner::BottomRight, {-400, -400});
    // The corner is pulled 800 page pixels up and left, well past the opposite one, and the text
    // stops at 1 point instead of reaching zero or less.
    EXPECT_EQ(f.editor.page.objects[text].pointSize, 1);
}

} // namespace
} // namespace cartelio
