// An object is grabbed by what it draws, not only by its box.
#include "app/CanvasMouse.h"
#include "app/Editor.h"
#include "dialogs/BubbleSettings.h"
#include "dialogs/DrawArrow.h"
#include "page/ShapeSettings.h"
#include "page/TextRenderers.h"
#include "support/Fakes.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>
#include <optional>

namespace cartelio {
namespace {

constexpr QPoint kAt(150, 150);
constexpr QRgb kPaper = 0xFFFFFFFFu;

PageObject Line(ObjectKind kind, const QString& text, int rotation = 0)
{
    PageObject o;
    o.kind = kind;
    o.SetFaceName(QStringLiteral("Liberation Serif"));
    o.pointSize = 18;
    o.SetText(text);
    o.textColour = kBlack;
    o.backColour = kNoColour;
    o.rotation = rotation;
    o.alignment = kAlignLeft;
    Surface measure;
    measure.SelectFont(kind == ObjectKind::AngledText ? AngledTextFont(o) : ObjectTextFont(o));
    o.width = measure.CharCellSize().width();
    o.height = measure.CharCellSize().height();
    return o;
}

PageObject Picture(ObjectKind kind, int rotation)
{
    PageObject o;
    o.kind = kind;
    o.bitmap = QImage(60, 20, QImage::Format_RGB32);
    o.bitmap.fill(qRgb(0, 0, 200));
    o.width = 60;
    o.height = 20;
    o.rotation = rotation;
    return o;
}

struct KindCase {
    const char* name;
    PageObject object;
};

std::vector<KindCase> Kinds()
{
    ShapeSettings shape;
    shape.penWidth = 9;
    shape.shapeWidth = 50;
    shape.shapeHeight = 30;
    shape.fillColour = kNoColour;
    PageObject arrow;
    arrow.kind = ObjectKind::Arrow;
    arrow.width = arrow.height = 10;
    arrow.arrow.direction = 5;
    arrow.arrow.length = 80;
    arrow.arrow.penWidth = 3;
    arrow.arrow.headSize = 10;
    arrow.arrow.heads = 1;
    BubbleSettings bubble;
    bubble.glyphSize = 120;
    PageObject month;
    month.kind = ObjectKind::Month;
    month.year = 2026;
    month.month = 3;
    month.pointSize = 10;
    month.SetFaceName(QStringLiteral("Liberation Sans"));
    month.framed = 1;
    month.borderColour = kBlack;
    month.backColour = RgbColour(200, 255, 200);
    month.width = 10;   // smaller than its grid: the grid is what it draws
    month.height = 10;
    PageObject block = Line(ObjectKind::AlignedText, QStringLiteral("Un parrafo de varias lineas que se parten en el area"));
    block.width = 120;
    block.height = 10;   // its lines go below the area
    PageObject lines = Line(ObjectKind::LinedText, QStringLiteral("uno\r\ndos\r\ntres lineas\r\n"));
    return {
        {"angled text by its words", Line(ObjectKind::AngledText, QStringLiteral("Titulo de la pagina"))},
        {"turned angled text", Line(ObjectKind::AngledText, QStringLiteral("Titulo en diagonal"), 450)},
        {"lined text by any of its lines", lines},
        {"aligned text by its lines", block},
        {"shape by its wide pen", ShapeObject(shape)},
        {"arrow by its shaft", arrow},
        {"bubble by its glyph", BubbleObject(bubble)},
        {"month by its grid", month},
        {"picture", Picture(ObjectKind::Image, 0)},
        {"transparent picture", Picture(ObjectKind::TransparentImage, 0)},
        {"turned picture beyond its box", Picture(ObjectKind::RotatedImage, 90)},
        {"turned transparent picture beyond its box", Picture(ObjectKind::RotatedTransparentImage, 270)},
    };
}

struct PickingTest : ::testing::Test {
    testing::TempHome home;
    testing::FakePrompts fakes;
    Editor editor{fakes.Get(), home.Folder()};

    void SetUp() override
    {
        editor.page.backgroundBitmap = Surface(500, 500, kWhite);
        editor.page.pageBitmap = Surface(500, 500, kWhite);
    }

    int Insert(PageObject object, QPoint at)
    {
        object.x = at.x();
        object.y = at.y();
        return editor.page.history.Insert(object);
    }

    int Picked(QPoint p)
    {
        CanvasLeftPress(editor, p);
        const int picked = editor.canvasMouse.draggedObject;
        CanvasLeftRelease(editor, p);
        return picked;
    }

    // A pixel the object draws (in file mode, no frame), outside its box if there is one.
    std::optional<QPoint> DrawnPixel(const PageObject& object, bool outsideBox)
    {
        Page alone;
        alone.renderers = editor.page.renderers;
        alone.pageBitmap = Surface(500, 500, kWhite);
        alone.history.Insert(object);
        alone.ComposePage(false);
        const QRect box(QPoint(object.x, object.y), QPoint(object.x + object.width, object.y + object.height));
        const QImage& image = alone.pageBitmap.Image();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != kPaper && (!outsideBox || !box.contains(x, y)))
                    return QPoint(x, y);
        return std::nullopt;
    }
};

TEST_F(PickingTest, EveryKindIsPickedByWhatItDraws)
{
    for (const KindCase& c : Kinds()) {
        SCOPED_TRACE(c.name);
        editor.page.objects.Reset();
        editor.page.history.Clear();
        const int index = Insert(c.object, kAt);
        const PageObject& placed = editor.page.objects[index];
        const bool reachesOut = c.object.kind != ObjectKind::Image && c.object.kind != ObjectKind::TransparentImage;
        const std::optional<QPoint> drawn = DrawnPixel(placed, reachesOut);
        ASSERT_TRUE(drawn) << "draws nothing" << (reachesOut ? " outside its box" : "");
        EXPECT_EQ(Picked(*drawn), index);
        // Its box always picks it, and far from anything it draws nothing is picked.
        EXPECT_EQ(Picked(kAt + QPoint(placed.width, placed.height)), index);
        EXPECT_EQ(Picked({5, 495}), 0);
        EXPECT_EQ(Picked({495, 5}), 0);
    }
}

TEST_F(PickingTest, OverlapsPickTheTopmostThatDrawsThere)
{
    for (const KindCase& c : Kinds()) {
        SCOPED_TRACE(c.name);
        editor.page.objects.Reset();
        editor.page.history.Clear();
        // A large picture beneath, and the object over it.
        PageObject under = Picture(ObjectKind::Image, 0);
        under.bitmap = QImage(400, 400, QImage::Format_RGB32);
        under.bitmap.fill(qRgb(250, 250, 0));
        under.width = under.height = 400;
        const int lower = Insert(under, {20, 20});
        const int upper = Insert(c.object, kAt);
        const std::optional<QPoint> drawn = DrawnPixel(editor.page.objects[upper], false);
        ASSERT_TRUE(drawn);
        EXPECT_EQ(Picked(*drawn), upper);
        EXPECT_EQ(Picked({25, 410}), lower);   // only the picture reaches there
        // Taken away, the object leaves the picture to be picked where it was.
        editor.page.history.Remove(upper);
        EXPECT_EQ(Picked(*drawn), lower);
    }
}

// A long diagonal arrow's box covers much of the page: what lies there is picked through it,
// and the arrow only by its shaft and head, a few pixels around them included.
TEST_F(PickingTest, AnArrowIsPickedByItsShaftAndHeadOnly)
{
    BubbleSettings settings;
    settings.glyphSize = 60;
    const int bubble = Insert(BubbleObject(settings), {300, 60});
    PageObject object;
    object.kind = ObjectKind::Arrow;
    object.width = object.height = 10;
    object.arrow.direction = 2;   // up right: the box runs from (20, 460) to (420, 60)
    object.arrow.length = 400;
    object.arrow.penWidth = 3;
    object.arrow.headSize = 20;
    const int arrow = Insert(object, {20, 460});
    const std::optional<QPoint> glyph = DrawnPixel(editor.page.objects[bubble], false);
    ASSERT_TRUE(glyph);
    ASSERT_TRUE(editor.page.ScreenExtent(arrow).contains(*glyph));   // inside the arrow's box

    const int reach = 1 + kArrowPickTolerance;   // half the pen and the tolerance
    struct Case {
        const char* name;
        QPoint at;
        int picked;
    };
    const Case cases[] = {
        {"the bubble inside the box", *glyph, bubble},
        {"the shaft's middle", {220, 260}, arrow},
        {"beside the shaft, within the tolerance", QPoint(220, 260) + QPoint(reach, reach) / 2, arrow},
        {"beside the shaft, past the tolerance", {220 + reach + 3, 260 + reach + 3}, 0},
        {"the tip", {420, 60}, arrow},
        {"a barb's end", {400, 60}, arrow},
        {"the handle box", {25, 465}, arrow},
        {"the box's empty corner", {40, 80}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Picked(c.at), c.picked);
    }
    // A double click and Supr take what a press takes: the bubble, not the arrow over it.
    CanvasDelete(editor, *glyph);
    ASSERT_EQ(editor.page.objects.Count(), 2);
    EXPECT_EQ(editor.page.objects[2].kind, ObjectKind::Arrow);
}

} // namespace
} // namespace cartelio
