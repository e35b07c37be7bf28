/*
 * Calls the canvas mouse functions directly on an editor, without a window, and checks the state
 * between press, movement and release. A recording view receives what the page shows and keeps the
 * pointer shapes, the number of shows and the last image. The background encodes positions in its
 * colours, so a test can tell where a pixel was taken from. The editor's `mouseMode` and
 * `rightClickMode` decide what a gesture does, so a test that needs another mode sets it before
 * the gesture. Undo and redo go through an insertion context taken from the same editor.
 */
#include "app/CanvasMouse.h"
#include "app/Editor.h"
#include "platform/ui/DialogKit.h"
#include "support/Fakes.h"
#include "support/RecordingPageView.h"
#include "support/TempHome.h"


#include <gtest/gtest.h>

namespace cartelio {
namespace {

constexpr QRgb kOrange = 0xFFFF8040u;
constexpr QRgb kRedPixel = 0xFFFF0000u;

// Every pixel tells where it is: red = x % 256, green = y % 256, blue = x / 256 + 16 (y / 256).
QImage Located(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x % 256, y % 256, x / 256 + 16 * (y / 256)));
    return image;
}

QPoint LocationOf(QRgb pixel)
{
    // Reverses Located: blue holds x / 256 in its low four bits and y / 256 above them. Position
    // (300, 260) is stored as red 44, green 4, blue 17, and comes back as 44 + 256 * 1 and 4 + 256
    // * 1. This holds for coordinates below 4096.
    return {qRed(pixel) + 256 * (qBlue(pixel) % 16), qGreen(pixel) + 256 * (qBlue(pixel) / 16)};
}

struct CanvasMouseTest : ::testing::Test {
    testing::TempHome home;
    testing::FakePrompts fakes;
    Editor editor{fakes.Get(), home.Folder()};
    testing::RecordingPageView view;

    void SetUp() override
    {
        editor.page.SetView(&view);
        // Background and composed page start out equal, so a test can compare the two without
        // composing first.
        editor.page.backgroundBitmap = Surface(Located(400, 400));
        editor.page.pageBitmap = Surface(Located(400, 400));
    }
    void TearDown() override { ui::DiscardProgramDialogs(); }

    // Goes through the history, so the square can be undone; the index returned is the one
    // `draggedObject` holds while the square is dragged.
    int AddSquare(int x, int y, int size, QRgb colour)
    {
        PageObject object;
        object.kind = ObjectKind::Image;
        object.bitmap = QImage(size, size, QImage::Format_RGB32);
        object.bitmap.fill(colour);
        object.x = x;
        object.y = y;
        object.width = object.height = size;
        return editor.page.history.Insert(object);
    }

    void Drag(QPoint from, QPoint to)
    {
        CanvasLeftPress(editor, from);
        CanvasMouseMove(editor, (from + to) / 2);
        CanvasMouseMove(editor, to);
        CanvasLeftRelease(editor, to);
    }

    // Reads the background, not the page shown: a band in progress must not appear here.
    QRgb Background(int x, int y) const { return editor.page.backgroundBitmap.Image().pixel(x, y); }
};

TEST_F(CanvasMouseTest, DragMovesTheTopmostObjectUnderThePointer)
{
    const int lower = AddSquare(100, 100, 20, qRgb(0, 0, 255));
    const int upper = AddSquare(110, 110, 20, qRgb(0, 255, 0));
    // The point (115, 115) lies in both squares; the one inserted later is picked.
    CanvasLeftPress(editor, {115, 115});
    EXPECT_EQ(editor.canvasMouse.draggedObject, upper);
    EXPECT_EQ(editor.page.objects[upper].dragging, 1);
    EXPECT_EQ(view.pointers, std::vector<Pointer>{Pointer::Cross});

    CanvasMouseMove(editor, {120, 118});
    CanvasMouseMove(editor, {125, 125});
    EXPECT_EQ(view.showCount, 2);   // every movement recomposes and shows
    EXPECT_EQ(view.shown.pixel(120, 120), qRgb(0, 255, 0));
    CanvasLeftRelease(editor, {125, 125});
    // The press was 5 pixels in from the square's corner, and that distance is kept: a release at
    // (125, 125) puts the corner at (120, 120).
    EXPECT_EQ(editor.page.objects[upper].x, 120);
    EXPECT_EQ(editor.page.objects[upper].y, 120);
    EXPECT_EQ(editor.page.objects[upper].dragging, 0);
    EXPECT_EQ(editor.page.objects[lower].x, 100);
    // Index 0 stands for no object.
    EXPECT_EQ(editor.canvasMouse.draggedObject, 0);
    EXPECT_EQ(view.pointers.back(), Pointer::Arrow);

    // Moving the pointer without a press moves nothing.
    CanvasMouseMove(editor, {200, 200});
    EXPECT_EQ(editor.page.objects[upper].x, 120);
}

TEST_F(CanvasMouseTest, PickIncludesTheEdgesAndNeverThePage)
{
    struct Case {
        QPoint press;
        bool picked;
    };
    // The far edge counts as inside: a 20 pixel square at 100 fills 100 to 119, yet 120 still
    // picks it, while 121 and 99 do not. A press on the bare page gives 0, not the page's record.
    const Case cases[] = {{{100, 100}, true},  {{120, 120}, true},  {{120, 100}, true}, {{100, 120}, true},
                          {{121, 110}, false}, {{110, 121}, false}, {{99, 110}, false}, {{5, 5}, false}};
    const int index = AddSquare(100, 100, 20, qRgb(0, 0, 255));
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.press.x() << ", " << c.press.y());
        CanvasLeftPress(editor, c.press);
        EXPECT_EQ(editor.canvasMouse.draggedObject, c.picked ? index : 0);
        CanvasLeftRelease(editor, c.press);
    }
}

TEST_F(CanvasMouseTest, PositionsAreRelativeToThePageRecord)
{
    editor.page.objects.PageRecord().x = 30;
    editor.page.objects.PageRecord().y = 40;
    const int index = AddSquare(100, 100, 10, qRgb(0, 0, 255));
    // With the page record at (30, 40), this press is (75, 65) on the page and misses; the next,
    // (135, 145), is (105, 105) and hits.
    CanvasLeftPress(editor, {105, 105});
    EXPECT_EQ(editor.canvasMouse.draggedObject, 0);
    CanvasLeftPress(editor, {135, 145});
    EXPECT_EQ(editor.canvasMouse.draggedObject, index);
}

TEST_F(CanvasMouseTest, ObjectsCanLeaveThePage)
{
    const int index = AddSquare(10, 10, 20, qRgb(0, 0, 255));
    Drag({15, 15}, {-40, -60});
    // The press was 5 pixels into the square, so it ends at -40 - 5 and -60 - 5, with no stop at
    // the page's edge.
    EXPECT_EQ(editor.page.objects[index].x, -45);
    EXPECT_EQ(editor.page.objects[index].y, -65);
}

TEST_F(CanvasMouseTest, AfterUndoThePressFindsTheObjectBeneath)
{
    const int lower = AddSquare(100, 100, 20, qRgb(0, 0, 255));
    AddSquare(100, 100, 20, qRgb(0, 255, 0));
    InsertionContext context = editor.Insertion();
    // Takes away the upper square only; an undone object must no longer be found by a press.
    UndoLastObject(context);
    CanvasLeftPress(editor, {110, 110});
    EXPECT_EQ(editor.canvasMouse.draggedObject, lower);
    CanvasLeftRelease(editor, {110, 110});
    UndoLastObject(context);
    CanvasLeftPress(editor, {110, 110});
    EXPECT_EQ(editor.canvasMouse.draggedObject, 0);
}

TEST_F(CanvasMouseTest, CoverTurnsTheAreaIntoBlocks)
{
    editor.mouseMode = MouseMode::Cover;
    // copy() gives the image pixels of its own, so later painting into the background cannot alter
    // the reference.
    const QImage before = editor.page.backgroundBitmap.Image().copy();
    CanvasLeftPress(editor, {200, 300});
    CanvasMouseMove(editor, {260, 330});
    // While moving: a red band on the page shown, the background untouched.
    EXPECT_EQ(view.shown.pixel(200, 300), kRedPixel);
    EXPECT_EQ(view.shown.pixel(260, 330), kRedPixel);
    EXPECT_EQ(view.shown.pixel(230, 330), kRedPixel);
    EXPECT_EQ(view.shown.pixel(230, 315), before.pixel(230, 315));
    EXPECT_EQ(editor.page.backgroundBitmap.Image(), before);

    // The release sets the far corner, not the last movement: the band stood at (260, 330), but
    // the area covered reaches to (300, 350).
    CanvasLeftRelease(editor, {300, 350});
    EXPECT_FALSE(editor.canvasMouse.bandActive);
    EXPECT_EQ(editor.canvasMouse.bandStart, QPoint());
    // The 100 x 50 area holds the top-left tenth of itself, each pixel about 10 x 10.
    for (int y = 300; y < 350; ++y)
        for (int x = 200; x < 300; ++x) {
            // The pixel at (250, 325) must come from about (205, 302.5). ASSERT stops at the first
            // wrong pixel instead of reporting up to 5000 of them.
            const QPoint from = LocationOf(Background(x, y));
            ASSERT_NEAR(from.x(), 200 + (x - 200) / 10.0, 1.0) << x << ", " << y;
            ASSERT_NEAR(from.y(), 300 + (y - 300) / 10.0, 1.0) << x << ", " << y;
        }
    EXPECT_EQ(Background(200, 300), before.pixel(200, 300));
    EXPECT_EQ(Background(205, 305), before.pixel(200, 300));
    // Just outside the area nothing changed.
    for (QPoint p : {QPoint(300, 320), QPoint(250, 350), QPoint(199, 320), QPoint(250, 299)})
        EXPECT_EQ(Background(p.x(), p.y()), before.pixel(p)) << p.x() << ", " << p.y();
    EXPECT_EQ(view.shown, editor.page.backgroundBitmap.Image());

    // Undo puts the background's pixels back, redo the blocks again.
    const QImage covered = editor.page.backgroundBitmap.Image().copy();
    InsertionContext context = editor.Insertion();
    UndoLastObject(context);
    EXPECT_EQ(editor.page.backgroundBitmap.Image(), before);
    EXPECT_EQ(view.shown, before);
    RedoNextStep(context);
    EXPECT_EQ(editor.page.backgroundBitmap.Image(), covered);
}

TEST_F(CanvasMouseTest, DegenerateCoverChangesNothing)
{
    editor.mouseMode = MouseMode::Cover;
    const QImage before = editor.page.backgroundBitmap.Image().copy();
    // No width and height at all, then an end to the left, above, and both. Cover does not swap
    // its corners, so a drag left or up covers nothing.
    for (QPoint end : {QPoint(150, 150), QPoint(100, 180), QPoint(180, 100), QPoint(90, 90)}) {
        const int shows = view.showCount;
        CanvasLeftPress(editor, {150, 150});
        CanvasLeftRelease(editor, end);
        EXPECT_EQ(editor.page.backgroundBitmap.Image(), before);
        EXPECT_EQ(view.showCount, shows + 1);   // shown again all the same
    }
}

TEST_F(CanvasMouseTest, BandCornersOutsideTheCanvasAreClamped)
{
    editor.mouseMode = MouseMode::Cover;
    const QImage before = editor.page.backgroundBitmap.Image().copy();
    CanvasLeftPress(editor, {380, 390});
    CanvasLeftRelease(editor, {600, -20});   // a release outside: y clamps to 0, nothing to cover
    EXPECT_EQ(editor.page.backgroundBitmap.Image(), before);
    CanvasLeftPress(editor, {380, 390});
    CanvasLeftRelease(editor, {900, 900});   // clamped to (399, 399): a 19 x 9 area from (380, 390)
    EXPECT_NE(Background(398, 398), before.pixel(398, 398));
    const QPoint from = LocationOf(Background(398, 398));
    // 380 + 18 / 10 and 390 + 8 / 10. The pixel (399, 399) below is on the exclusive far edge and
    // stays as it was.
    EXPECT_NEAR(from.x(), 381.8, 1.0);
    EXPECT_NEAR(from.y(), 390.8, 1.0);
    EXPECT_EQ(Background(399, 399), before.pixel(399, 399));
    EXPECT_EQ(Background(379, 395), before.pixel(379, 395));
}

TEST_F(CanvasMouseTest, UnderlineDrawsATwoPixelOrangeOutline)
{
    editor.mouseMode = MouseMode::Underline;
    const QImage before = editor.page.backgroundBitmap.Image().copy();
    struct Case {
        QPoint press, release;
    };
    // The same rectangle dragged from either corner: unlike cover, underline accepts both
    // directions.
    for (const Case& c : {Case{{10, 10}, {30, 20}}, Case{{30, 20}, {10, 10}}}) {
        // A fresh background for each case; otherwise the first outline would satisfy the checks
        // of the second.
        editor.page.backgroundBitmap = Surface(before);
        CanvasLeftPress(editor, c.press);
        CanvasMouseMove(editor, {25, 18});
        EXPECT_EQ(view.shown.pixel(25, 18), kOrange);
        EXPECT_EQ(Background(25, 18), before.pixel(25, 18));
        CanvasLeftRelease(editor, c.release);
        // Sides at 10 and 30 cover 10 to 11 and 30 to 31, so (31, 21) is the outermost pixel
        // drawn, and (32, 22) and (12, 12) are free.
        for (QPoint p : {QPoint(10, 10), QPoint(11, 11), QPoint(30, 20), QPoint(31, 21), QPoint(20, 11),
                         QPoint(11, 15), QPoint(31, 15), QPoint(20, 21)})
            EXPECT_EQ(Background(p.x(), p.y()), kOrange) << p.x() << ", " << p.y();
        for (QPoint p : {QPoint(12, 12), QPoint(20, 15), QPoint(29, 19), QPoint(9, 9), QPoint(32, 22)})
            EXPECT_EQ(Background(p.x(), p.y()), before.pixel(p)) << p.x() << ", " << p.y();
        EXPECT_EQ(view.shown.pixel(20, 11), kOrange);
    }
}

TEST_F(CanvasMouseTest, BandsAreUndoneAndRedoneInTurnWithTheSounds)
{
    // Sounds are turned on so that the fake records them.
    editor.settings.app.soundOff = 0;
    const QImage original = editor.page.backgroundBitmap.Image().copy();
    // An underline at the background's corner, where its pen reaches past the raster, then a cover.
    editor.mouseMode = MouseMode::Underline;
    CanvasLeftPress(editor, {350, 360});
    CanvasMouseMove(editor, {399, 399});
    CanvasLeftRelease(editor, {399, 399});
    const QImage underlined = editor.page.backgroundBitmap.Image().copy();
    editor.mouseMode = MouseMode::Cover;
    CanvasLeftPress(editor, {20, 30});
    CanvasMouseMove(editor, {120, 90});
    CanvasLeftRelease(editor, {120, 90});
    const QImage covered = editor.page.backgroundBitmap.Image().copy();
    ASSERT_NE(underlined, original);
    ASSERT_NE(covered, underlined);

    InsertionContext context = editor.Insertion();
    // The latest band goes first: the cover is removed while the underline stays.
    UndoLastObject(context);
    EXPECT_EQ(editor.page.backgroundBitmap.Image(), underlined);
    UndoLastObject(context);
    EXPECT_EQ(editor.page.backgroundBitmap.Image(), original);
    EXPECT_EQ(view.shown, original);
    UndoLastObject(context);   // nothing left: no sound
    RedoNextStep(context);
    RedoNextStep(context);
    EXPECT_EQ(editor.page.backgroundBitmap.Image(), covered);
    EXPECT_EQ(view.shown, covered);
    // Two undos and two redos sounded; the undo with an empty history did not, and a redo plays
    // the insertion sound.
    EXPECT_EQ(fakes.sound.played, (std::vector<Sound>{Sound::Undo, Sound::Undo, Sound::Insert, Sound::Insert}));
}

TEST_F(CanvasMouseTest, UnderlineClickWithoutMovementDrawsADot)
{
    editor.mouseMode = MouseMode::Underline;
    const QImage before = editor.page.backgroundBitmap.Image().copy();
    CanvasLeftPress(editor, {50, 60});
    CanvasLeftRelease(editor, {50, 60});
    // The whole raster is scanned, so a stray pixel anywhere fails. An outline without extent
    // still leaves the pen's own 2 x 2 square, from (50, 60) to (51, 61).
    int changed = 0;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 400; ++x)
            if (Background(x, y) != before.pixel(x, y)) {
                ++changed;
                EXPECT_TRUE(QRect(50, 60, 2, 2).contains(x, y)) << x << ", " << y;
            }
    EXPECT_EQ(changed, 4);
}

TEST_F(CanvasMouseTest, RightClickCapturesTheShownColour)
{
    // A framed kind whose renderer draws nothing: its red frame is what the canvas shows.
    editor.page.renderers.Set(ObjectKind::Arrow, [](Surface&, PageObject&, bool) {});
    PageObject arrow;
    arrow.kind = ObjectKind::Arrow;
    arrow.x = 50;
    arrow.y = 50;
    arrow.width = arrow.height = 10;
    editor.page.objects[editor.page.objects.Append()] = arrow;
    // The record was appended directly, so the page must be composed before its frame can be
    // captured.
    editor.page.RefreshPage();

    // x = 60 is the frame's right side, 50 + 10. Read from the background, the colour would be
    // (60, 55, 0) instead of red.
    CanvasRightRelease(editor, {60, 55});
    EXPECT_EQ(editor.selectedColour, kRed);
    CanvasRightRelease(editor, {70, 80});
    EXPECT_EQ(editor.selectedColour, RgbColour(70, 80, 0));

    // Favourites mode captures nothing.
    editor.rightClickMode = RightClickMode::FavouriteColours;
    CanvasRightRelease(editor, {60, 55});
    EXPECT_EQ(editor.selectedColour, RgbColour(70, 80, 0));
}

} // namespace
} // namespace cartelio
