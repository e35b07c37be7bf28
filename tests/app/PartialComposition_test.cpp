// Dragging recomposes only what the dragged object leaves and reaches: the page, what the
// canvas was given and the settings records must be those of a whole composition.
#include "app/CanvasMouse.h"
#include "app/Dispatcher.h"
#include "app/Editor.h"
#include "app/commands/FileCommands.h"
#include "codecs/PictureCodec.h"
#include "page/BlankPage.h"
#include "calendar/MonthRenderer.h"
#include "dialogs/BubbleSettings.h"
#include "page/Insertion.h"
#include "page/ObjectResize.h"
#include "page/RasterOutline.h"
#include "page/ShapeSettings.h"
#include "support/Fakes.h"
#include "support/TempHome.h"

#include <QImage>
#include <QPainter>
#include <functional>
#include <gtest/gtest.h>
#include <random>

namespace cartelio {
namespace {

// A view that keeps what a canvas would show: the whole page on ShowPage, only the area on
// ShowPageArea.
class CanvasCopyView : public PageView {
public:
    // A deep copy, so that later drawing on the page cannot reach what the canvas is taken to
    // show.
    void ShowPage(const Surface& page) override { shown = page.Image().copy(); }
    void ShowPageArea(const Surface& page, const QRect& area) override
    {
        // Before a first ShowPage, or after the page changed size, there is no picture that an
        // area could be patched into, so the whole page is taken.
        if (shown.size() != page.Size()) {
            shown = page.Image().copy();
            return;
        }
        // An area may reach past the page when an object is dragged over its edge. Clipping keeps
        // the row copies inside both rasters, and an empty intersection has its bottom above its
        // top, so the loop does nothing.
        const QRect inside = area & shown.rect();
        // Only the given area is copied, on purpose: if the page reports too small an area, old
        // pixels stay here and the comparison with a whole composition fails. The casts need rows
        // of 32-bit pixels in both images.
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            std::copy_n(reinterpret_cast<const QRgb*>(page.Image().constScanLine(y)) + inside.left(), inside.width(),
                        reinterpret_cast<QRgb*>(shown.scanLine(y)) + inside.left());
    }
    void FitToPicture(int, int) override {}
    void SetCaption(const QString&) override {}
    void SetPointer(Pointer) override {}

    QImage shown;
};

// A gradient in which neighbouring pixels differ, so that a shift by one pixel shows. qRgb keeps
// the low eight bits of each channel, so large pictures wrap: at x 72 red is 40 + 216 = 256, which
// becomes 0. With `keyed`, the diagonals where x + y divides by 5, such as (0, 0) and (4, 1), are
// magenta.
QImage Picture(int w, int h, bool keyed)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, keyed && (x + y) % 5 == 0 ? 0xFFFF00FFu : qRgb(40 + x * 3, 200 - y * 2, (x * y) % 256));
    return image;
}

// The box is a fixed 7 by 21 whatever the text, so longer texts are drawn well beyond it and the
// extents cannot lean on the box alone.
PageObject Text(ObjectKind kind, const QString& text, int styleBits, int rotation)
{
    PageObject o;
    o.kind = kind;
    o.SetFaceName(QStringLiteral("Times New Roman"));
    o.pointSize = 14;
    o.styleBits = styleBits;
    o.SetText(text);
    o.textColour = RgbColour(10, 20, 160);
    o.backColour = rotation % 2 ? kNoColour : RgbColour(255, 255, 200);
    o.rotation = rotation;
    o.width = 7;
    o.height = 21;
    return o;
}

// Every kind, with the variants whose drawing reaches furthest beyond the box: turned and
// italic text, wide and dashed pens, all hatches, arrow heads at both ends, framed months
// and text blocks, turned and keyed pictures.
std::vector<PageObject> Mix()
{
    std::vector<PageObject> mix;
    // Italic goes with the rotations that 600 does not divide: 300, 900, 2700 and 3150 are italic,
    // 0 and 1800 upright.
    for (int rotation : {0, 300, 900, 1800, 2700, 3150})
        mix.push_back(Text(ObjectKind::AngledText, QStringLiteral("fjÁgy Oferta"), rotation % 600 ? kFontItalic : 0,
                           rotation));
    mix.push_back(Text(ObjectKind::AngledText, QStringLiteral("subrayado"), kFontUnderline | kFontBold, 0));
    for (int alignment : {kAlignLeft, kAlignRight, kAlignCentre}) {
        // Lines of different length with an empty one between them, so that each alignment moves
        // the lines by different amounts.
        PageObject o = Text(ObjectKind::LinedText, QStringLiteral("uno\r\ndos mas largo\r\n\r\nfin"), kFontItalic, 0);
        o.alignment = static_cast<std::int16_t>(alignment);
        mix.push_back(o);
    }
    for (int alignment : {kAlignLeft, kAlignRight, kAlignCentre, kAlignJustified}) {
        // The long word is there for the case where a single word does not fit the 120 pixel width
        // and cannot be wrapped at a space.
        PageObject o = Text(ObjectKind::AlignedText,
                            QStringLiteral("Un parrafo que se parte en varias lineas ajustadas al ancho del area "
                                           "con palabras largasimasquenocabenenningunaparte y cortas"),
                            alignment == kAlignCentre ? kFontItalic : 0, 0);
        o.alignment = static_cast<std::int16_t>(alignment);
        o.width = 120;
        o.height = 50;
        o.frameOn = alignment % 2;
        o.frameColour = RgbColour(0, 120, 0);
        o.frameFill = RgbColour(230, 230, 255);
        mix.push_back(o);
    }
    // Eight shapes, a number the resize test counts on. Odd ones are ellipses, 2 and 6 rounded
    // rectangles; 5 has no outline and 6 no fill. Pens are 1 wide for 0, 3 and 6 and 2 + i for the
    // others, up to 9, while sizes go from 40 by 70 to 103 by 35.
    for (int i = 0; i < 8; ++i) {
        ShapeSettings shape;
        shape.shapeType = i % 2 ? kShapeEllipse : kShapeRectangle;
        shape.rounded = i % 4 == 2 ? 1 : 0;
        shape.cornerRounding = 40;
        shape.fillStyle = i % 7;
        shape.penStyle = i % 5;
        shape.penWidth = i % 3 == 0 ? 1 : 2 + i;
        shape.borderColour = i == 5 ? kNoColour : RgbColour(150, 0, 0);
        shape.fillColour = i == 6 ? kNoColour : RgbColour(0, 60 + 20 * i, 200);
        shape.shapeWidth = static_cast<std::int16_t>(40 + 9 * i);
        shape.shapeHeight = static_cast<std::int16_t>(70 - 5 * i);
        mix.push_back(ShapeObject(shape));
    }
    // The box stays 10 by 10 while the length grows from 35 to 70, so the arrow itself lies mostly
    // outside its box. Heads cycle through 1, 2, 0, pen widths through 2, 3, 4, 1, and odd
    // directions have closed heads.
    for (int direction = 1; direction <= 8; ++direction) {
        PageObject o;
        o.kind = ObjectKind::Arrow;
        o.width = 10;
        o.height = 10;
        o.arrow.direction = static_cast<std::int16_t>(direction);
        o.arrow.length = static_cast<std::int16_t>(30 + 5 * direction);
        o.arrow.heads = static_cast<std::uint8_t>(direction % 3);
        o.arrow.closedHead = direction % 2;
        o.arrow.penWidth = static_cast<std::int16_t>(1 + direction % 4);
        o.arrow.headSize = 9;
        o.arrow.colour = RgbColour(0, 0, 0);
        mix.push_back(o);
    }
    for (const char* glyph : {"(", "*", "^Y", "}"}) {
        BubbleSettings bubble;
        bubble.glyph = glyph;
        bubble.glyphSize = 40;
        bubble.bubbleColour = RgbColour(250, 240, 120);
        mix.push_back(BubbleObject(bubble));
    }
    for (int month : {2, 9, 12}) {
        PageObject o;
        o.kind = ObjectKind::Month;
        o.year = 2026;
        o.month = month;
        o.pointSize = 9;
        o.SetFaceName(QStringLiteral("Arial"));
        o.borderColour = RgbColour(0, 0, 120);
        o.backColour = RgbColour(220, 255, 220);
        o.framed = month != 2;
        o.transparentFill = month == 12;
        o.includeHolidays = 1;
        o.alignment = month == 9 ? 2 : 1;
        // Measured from the origin, so the right and bottom of the extent are the width and height
        // themselves.
        const MonthExtent extent = MeasureMonth(o.year, o.month, 0, 0, o.pointSize);
        o.width = extent.right;
        o.height = extent.bottom;
        mix.push_back(o);
    }
    const struct {
        ObjectKind kind;
        int rotation;
    } pictures[] = {{ObjectKind::Image, 0},         {ObjectKind::TransparentImage, 0},
                    {ObjectKind::RotatedImage, 90}, {ObjectKind::RotatedImage, -4},
                    {ObjectKind::RotatedTransparentImage, 270}, {ObjectKind::RotatedTransparentImage, 180}};
    for (const auto& p : pictures) {
        PageObject o;
        o.kind = p.kind;
        // The sides differ, so a quarter turn changes the outline as well as the pixels. The two
        // transparent kinds get the keyed picture, where background has to show through.
        o.bitmap = Picture(37, 23, p.kind == ObjectKind::TransparentImage || p.kind == ObjectKind::RotatedTransparentImage);
        o.width = 37;
        o.height = 23;
        o.rotation = p.rotation;
        mix.push_back(o);
    }
    return mix;
}

// The settings that drawing an object loads as a side effect, and so part of what a partial
// composition must reproduce. Of the month options only these four fields are compared; year,
// month and colours are not.
struct Records {
    ShapeSettings shape;
    ArrowSettings arrow;
    MonthOptions month;
    std::int16_t areaWidth = 0;
    std::int16_t areaHeight = 0;

    friend bool operator==(const Records& a, const Records& b)
    {
        return a.shape == b.shape && a.arrow == b.arrow && a.month.nameAlignment == b.month.nameAlignment &&
               a.month.includeHolidays == b.month.includeHolidays &&
               a.month.transparentFill == b.month.transparentFill && a.month.framed == b.month.framed &&
               a.areaWidth == b.areaWidth && a.areaHeight == b.areaHeight;
    }
};

// The first pixel where two rasters differ, for the failure message.
QString FirstDifference(const QImage& a, const QImage& b)
{
    // Checked first, because the loops below read both images with the bounds of `a`.
    if (a.size() != b.size())
        return QStringLiteral("sizes differ");
    // Row by row from the top, so the pixel named is the uppermost difference, and the leftmost in
    // its row. Equal rasters give an empty string.
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return QStringLiteral("(%1, %2): %3 instead of %4")
                    .arg(x)
                    .arg(y)
                    .arg(a.pixel(x, y), 8, 16)
                    .arg(b.pixel(x, y), 8, 16);
    return {};
}

// Runs once on the page the editor starts with and once on a picture, by the bool parameter. Both
// hold the same mix of objects, composed and shown before a test body begins.
struct PartialCompositionTest : ::testing::TestWithParam<bool> {
    // The folder and the prompts come before the editor because its constructor takes them, and
    // members are built in the order of declaration.
    testing::TempHome home;
    testing::FakePrompts fakes;
    Editor editor{fakes.Get(), home.Folder()};
    CanvasCopyView view;

    void SetUp() override
    {
        // Set before the first composition, so that the RefreshPage at the end already fills the
        // canvas copy.
        editor.page.SetView(&view);
        if (GetParam()) {
            // A picture read: background and page become it.
            const QImage photo = Picture(250, 210, false).scaled(500, 420);
            // Page and background change together: a composition starts again from the background,
            // so a picture on the page raster alone would be lost at the next one.
            editor.page.pageBitmap = Surface(photo);
            editor.page.backgroundBitmap = Surface(photo);
        }
        editor.objectDialogs.bubble.shadow = 1;
        // A fixed seed with plain remainders: the output of mt19937 is laid down by the standard,
        // that of the distributions is not, so the places are the same with any library.
        std::mt19937 place(7);
        const QSize size = editor.page.pageBitmap.Size();
        for (PageObject object : Mix()) {
            // On the 500 wide picture x falls between -20 and 419, and y between -10 and 369 on
            // its 420 rows. Some objects therefore hang over an edge, where the clipping matters.
            object.x = static_cast<int>(place() % static_cast<unsigned>(size.width() - 60)) - 20;
            object.y = static_cast<int>(place() % static_cast<unsigned>(size.height() - 40)) - 10;
            // Record 1 is there before any object, so the mix begins at record 2; the loops over
            // objects in the tests start there too.
            const int index = editor.page.objects.Append();
            editor.page.objects[index] = object;
        }
        editor.page.RefreshPage();
    }

    // The values must stand in the order of the fields of Records, as they are filled by position.
    Records Current() const
    {
        return {editor.objectDialogs.shape, editor.objectDialogs.arrow, editor.calendar.monthOptions,
                editor.text.alignedText.areaWidth, editor.text.alignedText.areaHeight};
    }

    // Records no composition would leave, so that a step that fails to load them shows.
    void Scramble()
    {
        // No object of the mix has a pen of 77, a width of 1, an arrow length of 3 or an area of 3
        // by 4. `framed` is flipped instead of set, so it differs from what the last composition
        // left, whichever that was.
        editor.objectDialogs.shape.penWidth = 77;
        editor.objectDialogs.shape.shapeWidth = 1;
        editor.objectDialogs.arrow.direction = 5;
        editor.objectDialogs.arrow.length = 3;
        editor.calendar.monthOptions.framed = !editor.calendar.monthOptions.framed;
        editor.calendar.monthOptions.nameAlignment = NameAlignment::Centre;
        editor.text.alignedText.areaWidth = 3;
        editor.text.alignedText.areaHeight = 4;
    }
};

TEST_P(PartialCompositionTest, RandomDragsLeaveWhatAWholeCompositionLeaves)
{
    // Separate seeds, so the two pages see different drags and cover more cases between them.
    std::mt19937 random(GetParam() ? 2024 : 1999);
    const QSize size = editor.page.pageBitmap.Size();
    for (int drag = 0; drag < 24; ++drag) {
        // The remainder runs from 0 to Count() - 2, so the index runs from 2 to Count() and record
        // 1 is never chosen.
        const int index = 2 + static_cast<int>(random() % static_cast<unsigned>(editor.page.objects.Count() - 1));
        const PageObject& object = editor.page.objects[index];
        QPoint pointer(object.x + object.width / 2, object.y + object.height / 2);
        // A press must land on the page; objects whose centre hangs outside are left out of this
        // round.
        if (!QRect(QPoint(0, 0), size).contains(pointer))
            continue;
        CanvasLeftPress(editor, pointer);
        // The press takes whatever object it finds at that point, which may be another one lying
        // over `index`. The checks and messages therefore use the index the editor reports.
        const int dragged = editor.canvasMouse.draggedObject;
        ASSERT_GE(dragged, 2);
        for (int step = 0; step < 6; ++step) {
            // Mostly small moves; now and then a jump across the page or off its edge.
            const int reach = step == 3 ? 400 : 25;
            // The remainder covers 0 to 2 * reach, so each axis moves between -25 and 25, and
            // between -400 and 400 at step 3. Nothing holds the pointer on the page.
            pointer += QPoint(static_cast<int>(random() % (2 * reach + 1)) - reach,
                              static_cast<int>(random() % (2 * reach + 1)) - reach);
            // Spoils the records before the movement, so that values left by an earlier
            // composition cannot pass for ones the partial composition loaded.
            Scramble();
            CanvasMouseMove(editor, pointer);

            // Copied now, because Recompose below writes over the same raster. `shown` and
            // `records` are kept for the same comparison.
            const QImage partial = editor.page.pageBitmap.Image().copy();
            const QImage shown = view.shown;
            const Records records = Current();
            // Spoiled again before the whole composition, which must load the records by itself;
            // otherwise it could simply keep those of the partial one and the comparison would
            // prove nothing.
            Scramble();
            // Besides giving the reference, this puts the raster right before the next step, so a
            // failure belongs to the step named in the message and not to an earlier one.
            editor.page.Recompose();
            const QImage& whole = editor.page.pageBitmap.Image();
            const QString where = QStringLiteral("drag %1 of object %2 (kind %3), step %4")
                                      .arg(drag)
                                      .arg(dragged)
                                      .arg(static_cast<int>(editor.page.objects[dragged].kind))
                                      .arg(step);
            // The images are compared inside ASSERT_TRUE, not with ASSERT_EQ, so that the message
            // gives the first differing pixel instead of a printout of two image objects.
            ASSERT_TRUE(partial == whole) << where.toStdString() << ": " << FirstDifference(partial, whole).toStdString();
            ASSERT_TRUE(shown == whole) << where.toStdString() << ", canvas: "
                                        << FirstDifference(shown, whole).toStdString();
            ASSERT_TRUE(records == Current()) << where.toStdString() << ": settings records";
        }
        // Ends the drag where the last movement left the pointer, so that the next press starts a
        // new one.
        CanvasLeftRelease(editor, pointer);
    }
}

// Resizing a shape recomposes only where it draws differently: every shape of the mix (every
// form, pen, dash, hatch, without outline or fill), resized at each corner by small steps and
// a jump past the opposite corner, leaves what a whole composition leaves.
TEST_P(PartialCompositionTest, ResizedShapesLeaveWhatAWholeCompositionLeaves)
{
    Page& page = editor.page;
    const BoxCorner corners[] = {BoxCorner::BottomRight, BoxCorner::TopLeft, BoxCorner::TopRight, BoxCorner::BottomLeft};
    const QPoint steps[] = {{7, 5}, {1, 0}, {0, 1}, {-3, 9}, {13, -2}, {-90, -70}, {4, 4}};
    int resized = 0;
    for (int index = 2; index <= page.objects.Count(); ++index) {
        if (page.objects[index].kind != ObjectKind::Shape)
            continue;
        // The corners take turns by the count of shapes, not by record index: eight shapes use
        // each of the four corners twice.
        const BoxCorner corner = corners[resized++ % 4];
        SelectObject(editor, index);
        // Starting exactly on the corner makes the pointer's offset equal to the corner's, with no
        // grip distance to account for.
        QPoint pointer = CornerPoint(page.PickBox(index), corner);
        CanvasStartResize(editor, corner, pointer);
        ASSERT_EQ(editor.canvasMouse.resizedObject, index);
        for (std::size_t step = 0; step < std::size(steps); ++step) {
            // Shift counts as held for the fifth step only, {13, -2}, and is released again by the
            // next one, so both the change into and out of that state are composed.
            editor.canvasMouse.shiftHeld = step == 4;
            // The steps add up: after the fifth the pointer is at (18, 13) from the handle, and
            // the jump of {-90, -70} takes it to (-72, -57). For the first shape, 40 wide and held
            // by its bottom right, that is beyond the left edge.
            pointer += steps[step];
            Scramble();
            CanvasMouseMove(editor, pointer);

            const QImage partial = page.pageBitmap.Image().copy();
            const QImage shown = view.shown;
            const Records records = Current();
            Scramble();
            page.Recompose();
            const QImage& whole = page.pageBitmap.Image();
            const QString where = QStringLiteral("shape %1, step %2").arg(index).arg(step);
            ASSERT_TRUE(partial == whole) << where.toStdString() << ": " << FirstDifference(partial, whole).toStdString();
            ASSERT_TRUE(shown == whole) << where.toStdString() << ", canvas: "
                                        << FirstDifference(shown, whole).toStdString();
            ASSERT_TRUE(records == Current()) << where.toStdString() << ": settings records";
        }
        CanvasLeftRelease(editor, pointer);
    }
    // Guards against a loop that found no shapes, which would otherwise pass without having tested
    // anything.
    EXPECT_EQ(resized, 8);
}

// Cover and underline bands: each movement leaves the whole composition with only the
// band's outline over it, on the page and on the canvas; the release leaves the whole
// composition of the changed background.
TEST_P(PartialCompositionTest, BandMovesLeaveTheCompositionWithTheOutlineOnly)
{
    // Colour and pen width of the outline expected for each mode, given here so that the test can
    // draw the band by itself.
    const struct {
        MouseMode mode;
        QRgb colour;
        int penWidth;
    } modes[] = {{MouseMode::Cover, 0xFFFF0000u, 1}, {MouseMode::Underline, 0xFFFF8040u, 2}};
    std::mt19937 random(GetParam() ? 5 : 6);
    const QSize size = editor.page.pageBitmap.Size();
    for (const auto& m : modes) {
        editor.mouseMode = m.mode;
        // Any pixel of the page may be the start, those on its edges included, so a band can begin
        // where there is no room on one side.
        const QPoint start(static_cast<int>(random() % static_cast<unsigned>(size.width())),
                           static_cast<int>(random() % static_cast<unsigned>(size.height())));
        CanvasLeftPress(editor, start);
        QPoint pointer = start;
        for (int step = 0; step < 12; ++step) {
            // Each axis moves between -60 and 60, so the band can shrink, turn over its start or
            // leave the page.
            pointer += QPoint(static_cast<int>(random() % 121) - 60, static_cast<int>(random() % 121) - 60);
            Scramble();
            CanvasMouseMove(editor, pointer);
            const QImage partial = editor.page.pageBitmap.Image().copy();
            const QImage shown = view.shown;
            const Records records = Current();

            editor.page.Recompose();
            const CanvasMouseState& mouse = editor.canvasMouse;
            // Recompose leaves no band, so the expected outline is drawn by hand from the
            // positions the movement stored. It also puts back on the raster the pixels the
            // movement had left there, from which the next movement goes on.
            DrawOutline(editor.page.pageBitmap.Image(), mouse.bandStart.x(), mouse.bandStart.y(), mouse.bandEnd.x(),
                        mouse.bandEnd.y(), m.colour, m.penWidth);
            const QImage& whole = editor.page.pageBitmap.Image();
            ASSERT_TRUE(partial == whole) << "step " << step << ": " << FirstDifference(partial, whole).toStdString();
            ASSERT_TRUE(shown == whole) << "step " << step << ", canvas: " << FirstDifference(shown, whole).toStdString();
            ASSERT_TRUE(records == Current()) << "step " << step << ": settings records";
        }
        // The release covers or underlines the background: again what a whole composition gives.
        CanvasLeftRelease(editor, pointer);
        // After the release no outline is added to the reference: it must be gone from page and
        // canvas, and the change must be in the background, since Recompose would otherwise lose
        // it.
        const QImage partial = editor.page.pageBitmap.Image().copy();
        const QImage shown = view.shown;
        editor.page.Recompose();
        const QImage& whole = editor.page.pageBitmap.Image();
        ASSERT_TRUE(partial == whole) << "release: " << FirstDifference(partial, whole).toStdString();
        ASSERT_TRUE(shown == whole) << "release, canvas: " << FirstDifference(shown, whole).toStdString();
    }
}

// The first step of a drag recomposes the whole page only when the page does not hold its
// composition of now, shown, or that of before a setting changed: after each change between
// two drags, the step leaves the page, the canvas and the settings records as a whole
// composition does, and recomposes the whole page exactly when something other than a
// setting changed since the last one.
TEST_P(PartialCompositionTest, TheFirstStepOfADragRecomposesTheWholePageOnlyWhenSomethingChanged)
{
    Page& page = editor.page;
    const QSize size = page.pageBitmap.Size();
    // A record the pointer picks at the centre of its box, within the page.
    const auto grip = [&] {
        // Searched from the last record down. The centre must keep 20 pixels from the right and
        // bottom edges, more than the largest offset of 11 used by the movements below, so they
        // stay within those edges. A point is returned, not an index, because the press picks by
        // position.
        for (int i = page.objects.Count(); i >= 2; --i) {
            const QPoint centre = Page::RecordBox(page.objects[i]).center();
            if (QRect(QPoint(0, 0), size).adjusted(0, 0, -20, -20).contains(centre) && page.ObjectAt(centre) >= 2)
                return centre;
        }
        // ADD_FAILURE records the failure and goes on; FAIL would not compile in a lambda that
        // returns a value.
        ADD_FAILURE() << "no object to drag";
        return QPoint();
    };
    // The release repeats the point of the last movement, so it adds no displacement of its own.
    const auto drag = [&] {
        const QPoint at = grip();
        CanvasLeftPress(editor, at);
        CanvasMouseMove(editor, at + QPoint(4, 3));
        CanvasMouseMove(editor, at + QPoint(11, -2));
        CanvasLeftRelease(editor, at + QPoint(11, -2));
    };
    const auto firstOfKind = [&](ObjectKind kind) {
        for (int i = 2; i <= page.objects.Count(); ++i)
            if (page.objects[i].kind == kind)
                return i;
        // Zero means none found. The cases index with the result directly and so depend on Mix
        // holding each kind they ask for.
        return 0;
    };
    // Taken by value, because callers pass a record of the very list that the insertion appends
    // to; a reference could be left dangling when the list grows.
    const auto insert = [&](PageObject object) {
        InsertionContext context = editor.Insertion();
        FinishInsertion(context, std::move(object));
    };
    const auto toggleShadow = [&] { editor.objectDialogs.bubble.shadow = editor.objectDialogs.bubble.shadow == 1 ? 0 : 1; };
    // `meanwhile` runs between the two movements, when the band is already on the page, to change
    // something behind its back.
    const auto band = [&](MouseMode mode, const std::function<void()>& meanwhile = {}) {
        editor.mouseMode = mode;
        CanvasLeftPress(editor, QPoint(40, 50));
        CanvasMouseMove(editor, QPoint(90, 80));
        if (meanwhile)
            meanwhile();
        CanvasMouseMove(editor, QPoint(130, 110));
        CanvasLeftRelease(editor, QPoint(130, 110));
        // Back to Move, or the press that follows the change would start another band instead of
        // picking an object.
        editor.mouseMode = MouseMode::Move;
    };
    // `recomposes` is the expectation for the first movement after `change`: true for exactly one
    // whole composition, false for none.
    const struct Case {
        const char* name;
        std::function<void()> change;
        bool recomposes;
    } cases[] = {
        {"nothing", [] {}, false},
        {"another drag", drag, false},
        // A setting: only the objects of its kind are drawn again.
        {"the bubble shadow", toggleShadow, false},
        // September is on the page with its holidays.
        {"a holiday colour", [&] { editor.calendar.holidayColours.Set(8, 9, RgbColour(0, 170, 60)); }, false},
        {"the holiday colours cleared", [&] { editor.calendar.holidayColours.Clear(); }, false},
        {"the bubble shadow and a month's colours",
         [&] {
             // Two settings of different kinds at once: bubbles and months must both be drawn
             // again, still without a whole composition.
             toggleShadow();
             editor.calendar.holidayColours.Set(24, 12, RgbColour(0, 0, 250));
         },
         false},
        {"a setting and a record",
         [&] {
             // The setting alone could be met by redrawing the bubbles; the changed month record
             // beside it makes that insufficient.
             toggleShadow();
             page.objects[firstOfKind(ObjectKind::Month)].borderColour = RgbColour(250, 0, 0);
         },
         true},
        {"a setting, then the page refreshed", [&] { toggleShadow(); page.RefreshPage(); }, false},
        {"a setting, then the page recomposed but not shown", [&] { toggleShadow(); page.Recompose(); }, true},
        {"a mark painted on the page raster",
         [&] {
             // Written straight to the raster, so no record or setting tells of it. The painter
             // ends with the lambda, before the raster is used again.
             QPainter painter(&page.pageBitmap.Image());
             painter.fillRect(QRect(30, 40, 25, 15), Qt::blue);
         },
         true},
        {"a pixel of the page raster", [&] { page.pageBitmap.SetPixel(5, 5, RgbColour(1, 2, 3)); }, true},
        {"the background drawn on",
         [&] {
             // A page without a background gets a grey one; otherwise a single pixel, (60, 50), is
             // changed, the smallest difference that must still be noticed.
             if (page.backgroundBitmap.IsNull())
                 page.backgroundBitmap = Surface(size.width(), size.height(), RgbColour(90, 90, 90));
             else
                 reinterpret_cast<QRgb*>(page.backgroundBitmap.Image().scanLine(50))[60] = 0xFF00FF00u;
         },
         true},
        {"a record changed in place",
         [&] { page.objects[firstOfKind(ObjectKind::AngledText)].textColour = RgbColour(255, 0, 255); }, true},
        {"a picture's pixels", [&] { page.objects[firstOfKind(ObjectKind::Image)].bitmap.fill(0xFF123456u); }, true},
        {"two records swapped",
         [&] { std::swap(page.objects[firstOfKind(ObjectKind::Shape)], page.objects[firstOfKind(ObjectKind::Arrow)]); },
         true},
        {"an object added without a composition",
         [&] {
             const int index = page.objects.Append();
             page.objects[index] = page.objects[firstOfKind(ObjectKind::Bubble)];
             // Moved by 30 so that the copy does not lie exactly over its original, where its
             // absence from the raster would hardly show.
             page.objects[index].x += 30;
         },
         true},
        // An object inserted is drawn on top of the page: a current page stays current.
        {"a bubble inserted",
         [&] {
             PageObject bubble = page.objects[firstOfKind(ObjectKind::Bubble)];
             bubble.bitmap = QImage();
             insert(bubble);
         },
         false},
        {"a picture inserted",
         [&] { insert(page.objects[firstOfKind(ObjectKind::Image)]); }, false},
        {"a month inserted after a setting",
         [&] {
             toggleShadow();
             insert(page.objects[firstOfKind(ObjectKind::Month)]);
         },
         false},
        // An insertion on a page not current composes it first: the page is current after it.
        {"a text inserted on a page not current",
         [&] {
             // The foreign pixel makes the page stale, and the insertion has to put that right.
             // Its whole composition happens before the count is read below, so none is expected
             // of the drag.
             page.pageBitmap.SetPixel(5, 5, RgbColour(1, 2, 3));
             insert(page.objects[firstOfKind(ObjectKind::AngledText)]);
         },
         false},
        {"a text inserted after a composition not shown",
         [&] {
             toggleShadow();
             page.Recompose();
             insert(page.objects[firstOfKind(ObjectKind::AngledText)]);
         },
         false},
        {"the last object removed without a composition", [&] { page.objects.RemoveAt(page.objects.Count()); }, true},
        {"a composition while pictures were drafts",
         [&] {
             // The drafts are switched off again without a composition: records and settings are
             // as before, yet the raster holds pictures drawn as drafts.
             page.scaledPictures.SetDraft(true);
             page.RefreshPage();
             page.scaledPictures.SetDraft(false);
         },
         true},
        // A band leaves the page current: from the composition of now, or from the whole one
        // its first movement makes.
        {"a cover band", [&] { band(MouseMode::Cover); }, false},
        {"an underline band", [&] { band(MouseMode::Underline); }, false},
        {"a cover band after a setting", [&] { toggleShadow(); band(MouseMode::Cover); }, false},
        {"a cover band after a record changed",
         [&] {
             // The band's first movement takes up the changed record with a whole composition, so
             // the drag after the band finds nothing left to do.
             page.objects[firstOfKind(ObjectKind::Bubble)].bubbleColour = RgbColour(0, 250, 250);
             band(MouseMode::Cover);
         },
         false},
        {"an underline band on a page raster written on",
         [&] {
             page.pageBitmap.SetPixel(5, 5, RgbColour(1, 2, 3));
             band(MouseMode::Underline);
         },
         false},
        {"a setting during a cover band", [&] { band(MouseMode::Cover, toggleShadow); }, true},
        {"a record changed during an underline band",
         [&] { band(MouseMode::Underline, [&] { page.objects[firstOfKind(ObjectKind::Arrow)].arrow.length += 9; }); },
         true},
    };
    // The cases share one page and run in order, so their changes pile up; the refresh at the
    // start of each makes the page current again and keeps one case from deciding the count of the
    // next.
    for (const Case& c : cases) {
        // An ordinary composition and a drag, then the change.
        page.RefreshPage();
        // Puts the page in the state a drag's partial compositions leave, so the change is noticed
        // from there and not only from a fresh whole composition.
        drag();
        c.change();

        // Looked up after the change, which may have added, removed or swapped records.
        const QPoint at = grip();
        CanvasLeftPress(editor, at);
        ASSERT_GE(editor.canvasMouse.draggedObject, 2) << c.name;
        // Read after the change and the press, so compositions made by an insertion, a band or a
        // refresh do not count, only those of the movement below.
        const std::uint64_t before = page.WholeCompositions();
        Scramble();
        CanvasMouseMove(editor, at + QPoint(9, 6));
        // EXPECT lets the remaining cases run after a wrong count; the ASSERT above stops because
        // without a dragged object the rest means nothing.
        EXPECT_EQ(page.WholeCompositions() - before, c.recomposes ? 1u : 0u) << c.name;

        const QImage partial = page.pageBitmap.Image().copy();
        const QImage shown = view.shown;
        const Records records = Current();
        Scramble();
        page.Recompose();
        const QImage& whole = page.pageBitmap.Image();
        EXPECT_TRUE(partial == whole) << c.name << ": " << FirstDifference(partial, whole).toStdString();
        EXPECT_TRUE(shown == whole) << c.name << ", canvas: " << FirstDifference(shown, whole).toStdString();
        EXPECT_TRUE(records == Current()) << c.name << ": settings records";
        CanvasLeftRelease(editor, at + QPoint(9, 6));
    }
}

// A resize by a corner handle starts as a drag does: its first step recomposes the whole
// page only when the page cannot be brought to its composition of now by parts; a picture's
// (large ones drawn as drafts meanwhile) goes on from the composition of the press. The
// release leaves the page current, with what a whole composition leaves: the drafts drawn of
// other pictures, during the steps or by a whole composition of the first, recomposed.
TEST_P(PartialCompositionTest, TheFirstStepOfAResizeRecomposesTheWholePageOnlyWhenSomethingChanged)
{
    Page& page = editor.page;
    const auto firstOfKind = [&](ObjectKind kind) {
        for (int i = 2; i <= page.objects.Count(); ++i)
            if (page.objects[i].kind == kind)
                return i;
        return 0;
    };
    // A picture of over a million pixels shown at a tenth of its size: drafted while resized.
    const auto large = [](PageObject& object, int x, int y) {
        // 1100 by 1000 is 1,100,000 pixels, and 110 by 100 is the size shown. The record is
        // changed in place, so the page has to be refreshed afterwards to be current.
        object.bitmap = Picture(1100, 1000, false).convertToFormat(QImage::Format_RGB32);
        object.width = 1100;
        object.height = 1000;
        object.scaledWidth = 110;
        object.scaledHeight = 100;
        object.x = x;
        object.y = y;
    };
    // Another large picture at (x, y), put above record `index` (which becomes large too),
    // then the two swapped unless `above`: record `index` is the one at (x, y) then.
    const auto another = [&](int index, int x, int y, bool sameBitmap, bool above = false) {
        // Both records become large first, each with a bitmap of its own; only then is it settled
        // whether they share one.
        large(page.objects[index], 60, 70);
        const int other = page.objects.Append();
        page.objects[other] = page.objects[index];
        large(page.objects[other], x, y);
        // Assigning a QImage shares its pixels and its cache key, so with `sameBitmap` the two
        // records hold one and the same image rather than two equal ones. Otherwise the other gets
        // a keyed picture with the sides exchanged.
        if (!sameBitmap)
            page.objects[other].bitmap = Picture(1000, 1100, true).convertToFormat(QImage::Format_RGB32);
        else
            page.objects[other].bitmap = page.objects[index].bitmap;
        if (!above)
            std::swap(page.objects[index], page.objects[other]);
    };
    const struct Case {
        const char* name;
        ObjectKind kind;
        // Left empty by the cases that need no preparation, and tested before the call, since
        // calling an empty std::function throws.
        std::function<void(int index)> setup;
        bool recomposes;
    } cases[] = {
        {"a shape", ObjectKind::Shape, {}, false},
        {"a paragraph", ObjectKind::AlignedText, {}, false},
        {"a shape after a setting", ObjectKind::Shape, [&](int) { editor.objectDialogs.bubble.shadow ^= 1; }, false},
        {"a picture", ObjectKind::Image, {}, false},
        {"a large picture", ObjectKind::Image,
         [&](int index) {
             // The refresh comes after the record is changed, so the resize starts on a current
             // page and the first step has no reason for a whole composition.
             large(page.objects[index], 60, 70);
             page.RefreshPage();
         },
         false},
        {"a large picture on a page not current", ObjectKind::Image,
         [&](int index) {
             large(page.objects[index], 60, 70);
             page.RefreshPage();
             // Written after the refresh; the other way round the refresh would wipe it and the
             // page would be current.
             page.pageBitmap.SetPixel(3, 3, RgbColour(1, 2, 3));
         },
         true},
        {"a large picture over another", ObjectKind::Image,
         [&](int index) {
             another(index, 100, 110, false);
             page.RefreshPage();
         },
         false},
        {"a large picture over another on a page not current", ObjectKind::Image,
         [&](int index) {
             another(index, 100, 110, false);
             page.RefreshPage();
             page.pageBitmap.SetPixel(3, 3, RgbColour(1, 2, 3));
         },
         true},
        {"a large picture over another of the same bitmap", ObjectKind::Image,
         [&](int index) {
             // At 110 by 100 the two overlap: one starts at (60, 70) and ends near (170, 170), the
             // other starts at (90, 95).
             another(index, 90, 95, true);
             page.RefreshPage();
         },
         false},
        // Reached by the steps only, not by where the picture ends.
        {"a large picture passing over another", ObjectKind::Image,
         [&](int index) {
             // The resized picture stays at (60, 70) with its corner near (170, 170). The second
             // movement takes the pointer to about (280, 265), over the other picture at (240,
             // 210); the last one returns it to about (201, 192), short of it.
             another(index, 240, 210, false, true);
             page.RefreshPage();
         },
         false},
    };
    // The order counts: the plain picture comes before the large ones, because those leave the
    // first Image record with its large bitmap for the cases that follow.
    for (const Case& c : cases) {
        page.RefreshPage();
        const int index = firstOfKind(c.kind);
        ASSERT_GE(index, 2) << c.name;
        // Its box in the page's top-left part, so that its bottom-right corner is on the page.
        page.objects[index].x = 60;
        page.objects[index].y = 70;
        // Composes the record at its new place before `setup`, so that a case without one starts
        // from a current page.
        page.RefreshPage();
        if (c.setup)
            c.setup(index);
        SelectObject(editor, index);
        const QPoint corner = page.PickBox(index).bottomRight();
        CanvasStartResize(editor, BoxCorner::BottomRight, corner);
        ASSERT_EQ(editor.canvasMouse.resizedObject, index) << c.name;
        // Taken after the resize has begun, so only the first movement is measured.
        const std::uint64_t before = page.WholeCompositions();
        CanvasMouseMove(editor, corner + QPoint(25, 15));
        EXPECT_EQ(page.WholeCompositions() - before, c.recomposes ? 1u : 0u) << c.name;
        // Far out and back again: what the larger box covered must be restored, though the final
        // box does not reach it.
        CanvasMouseMove(editor, corner + QPoint(110, 95));
        CanvasMouseMove(editor, corner + QPoint(31, 22));
        CanvasLeftRelease(editor, corner + QPoint(31, 22));
        // Asked before Recompose, which would hide a page left out of date by the release.
        EXPECT_TRUE(page.CompositionCurrent()) << c.name;

        const QImage partial = page.pageBitmap.Image().copy();
        const QImage shown = view.shown;
        page.Recompose();
        const QImage& whole = page.pageBitmap.Image();
        EXPECT_TRUE(partial == whole) << c.name << ": " << FirstDifference(partial, whole).toStdString();
        EXPECT_TRUE(shown == whole) << c.name << ", canvas: " << FirstDifference(shown, whole).toStdString();
    }
}

// What the renderers draw depends on nothing of the editor but the objects and their kinds'
// inputs: every other settings record changed, the whole composition is the same.
TEST_P(PartialCompositionTest, NothingButTheObjectsAndTheKindsInputsChangesTheComposition)
{
    Page& page = editor.page;
    const QImage before = page.pageBitmap.Image().copy();
    // The kinds' inputs as bytes, kept to show below that nothing changed here is one of them. The
    // bubble shadow and the holiday colours are not touched, as the drag test expects drawing to
    // follow them.
    const QByteArray inputs = page.renderers.Inputs();
    Scramble();
    TextStyle& style = editor.text.currentStyle;
    style.faceName = QStringLiteral("Arial");
    style.pointSize = 33;
    style.bold = style.italic = style.underline = 1;
    style.textColour = RgbColour(200, 0, 0);
    style.backColour = kNoColour;
    style.angled = 1;
    style.angleDegrees = 45;
    editor.text.alignedText = AlignedTextSettings{0, 1, 0, 0, QStringLiteral("otro"), 9, 9, 132, 1, kBlack, kRed};
    editor.objectDialogs.bubble.glyph = "*";
    editor.objectDialogs.bubble.glyphSize = 300;
    editor.objectDialogs.bubble.bubbleColour = RgbColour(0, 0, 255);
    MonthOptions& month = editor.calendar.monthOptions;
    month.year = 1990;
    month.month = 4;
    month.fillColour = RgbColour(0, 0, 0);
    month.borderColour = RgbColour(255, 0, 0);
    // A callable, not a value, so the colour is changed by putting another function in its place.
    editor.calendar.nameColour = [] { return RgbColour(0, 255, 0); };
    editor.calendar.holidays = HolidayList();
    // Comes before the pixels are compared: had an input changed, a different picture would be
    // right and the comparison would say nothing.
    ASSERT_EQ(page.renderers.Inputs(), inputs);

    page.Recompose();
    EXPECT_TRUE(page.pageBitmap.Image() == before) << FirstDifference(page.pageBitmap.Image(), before).toStdString();
}

// Each object alone on a grey page changes nothing outside its screen extent.
TEST_P(PartialCompositionTest, NoObjectDrawsOutsideItsExtent)
{
    const QRgb grey = qRgb(128, 128, 128);
    Page& page = editor.page;
    const int count = page.objects.Count();
    // An odd x too: centred lines round their whole start there.
    for (const int left : {150, 151}) {
        for (int i = 2; i <= count; ++i) {
            // Filled again for every record, so that what the previous one drew cannot be blamed
            // on this one.
            page.pageBitmap.Image().fill(grey);
            PageObject& object = page.objects[i];
            object.x = left;
            object.y = 160;
            // Read once and used for both swaps. For the last record the swap is with itself and
            // changes nothing.
            const int saved = page.objects.Count();
            // Compose this record only: it is the last one while the others are hidden behind it.
            std::swap(page.objects[i], page.objects[saved]);
            // From here on the record is reached through `saved`: the reference `object` still
            // names place i, which now holds the other record.
            const QRect extent = page.ScreenExtent(saved);
            const KindRenderer& renderer = page.renderers.Get(page.objects[saved].kind);
            ASSERT_TRUE(renderer);
            renderer(page.pageBitmap, page.objects[saved], true);
            // A frame is drawn apart from the renderer, and the extent has to cover it as well.
            if (KindHasScreenFrame(page.objects[saved].kind))
                DrawObjectFrame(page.pageBitmap, page.objects[saved]);
            const QImage& image = page.pageBitmap.Image();
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (!extent.contains(x, y) && image.pixel(x, y) != grey)
                        FAIL() << "record " << i << " at x " << left << " (kind "
                               << static_cast<int>(page.objects[saved].kind) << ") draws at (" << x << ", " << y
                               << ") outside its extent";
            // Restores the order, so that each value of i meets its own record. Without it the
            // former last record would stay at place 2, already passed, and never be drawn.
            std::swap(page.objects[i], page.objects[saved]);
        }
    }
}

// A page just started (a picture read, a blank page, saved work reopened) is its own
// composition: an object inserted on it and the first step of its drag recompose nothing
// of the whole page, and leave what a whole composition leaves.
TEST(StartedPageTest, TheFirstInsertionAndTheFirstDragRecomposeNothingWhole)
{
    testing::TempHome home;
    testing::FakePrompts fakes;
    Editor editor{fakes.Get(), home.Folder()};
    CanvasCopyView view;
    RunStartup(editor);
    Page& page = editor.page;
    // Set after the startup, so the copy is empty until a case first shows its page.
    page.SetView(&view);
    const QString photo = home.File(QStringLiteral("foto.png"));
    ASSERT_TRUE(WritePictureFile(Picture(250, 210, false).scaled(500, 420), photo, PictureFormat::Png));
    ShapeSettings settings;
    settings.shapeWidth = 60;
    settings.shapeHeight = 40;
    settings.fillColour = RgbColour(0, 90, 200);
    // Returns the index of the new record, for the press below to be checked against.
    const auto insertShape = [&] {
        InsertionContext context = editor.Insertion();
        return FinishInsertion(context, ShapeObject(settings));
    };
    const struct Case {
        const char* name;
        std::function<void()> start;
    } cases[] = {
        {"a picture read", [&] { ReadPictureFrom(editor, photo); }},
        {"a blank page",
         [&] {
             // A failed ASSERT leaves only this lambda; the test goes on with the page as it is,
             // and the checks in the loop then run on that.
             ASSERT_TRUE(StartBlankPage(page, QSize(400, 300), 96, RgbColour(200, 220, 240)));
             ShowNewPage(editor, QStringLiteral("Cartelio"));
         }},
        {"saved work reopened",
         [&] {
             // Makes its own saved work: the picture is read, given a shape, saved, and read back
             // from the file just written.
             ReadPictureFrom(editor, photo);
             insertShape();
             const QString saved = home.File(QStringLiteral("con objetos.png"));
             editor.settings.app.saveFormat = kFormatPng;
             // Queued before the save, as the answer the faked file prompt has ready for it.
             fakes.files.paths.push_back(saved);
             SavePicture(editor);
             ReadPictureFrom(editor, saved);   // "Seguir editandolos?": yes
             // The record a page starts with and the shape brought back as an object; a count of 1
             // would mean it came back only as pixels.
             ASSERT_EQ(page.objects.Count(), 2);
         }},
    };
    for (const Case& c : cases) {
        c.start();
        // Read after the start, so compositions made while opening the page are left out of both
        // counts below.
        const std::uint64_t before = page.WholeCompositions();
        const int index = insertShape();
        ASSERT_GE(index, 2) << c.name;
        EXPECT_EQ(page.WholeCompositions(), before) << c.name << ": the insertion";
        EXPECT_TRUE(page.CompositionCurrent()) << c.name;

        // The new object is the topmost, so a press on its centre picks it even when the reopened
        // page has a shape in the same place.
        const QPoint at = Page::RecordBox(page.objects[index]).center();
        CanvasLeftPress(editor, at);
        ASSERT_EQ(editor.canvasMouse.draggedObject, index) << c.name;
        CanvasMouseMove(editor, at + QPoint(9, 6));
        EXPECT_EQ(page.WholeCompositions(), before) << c.name << ": the first step";
        CanvasLeftRelease(editor, at + QPoint(9, 6));

        const QImage partial = page.pageBitmap.Image().copy();
        const QImage shown = view.shown;
        page.Recompose();
        const QImage& whole = page.pageBitmap.Image();
        EXPECT_TRUE(partial == whole) << c.name << ": " << FirstDifference(partial, whole).toStdString();
        EXPECT_TRUE(shown == whole) << c.name << ", canvas: " << FirstDifference(shown, whole).toStdString();
    }
}

// False is the page the editor starts with, true the picture; each TEST_P above runs once with
// either.
INSTANTIATE_TEST_SUITE_P(Pages, PartialCompositionTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, hence the words run together.
                             return info.param ? std::string("OnAPicture") : std::string("OnTheBlankPage");
                         });

} // namespace
} // namespace cartelio
