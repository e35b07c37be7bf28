/*
 * Checks how a page is put together from its background and its table of objects. The helpers
 * build a page with a white background, append objects and compose it, and the tests then read
 * pixels from pageBitmap. Recompose starts again from the background, while ComposePage draws over
 * whatever the bitmap already holds and takes a flag for screen or file output. Objects are drawn
 * in table order. Kinds drawn by a renderer get it from page.renderers, and some kinds also
 * receive a thin red box on screen, under or over the object depending on the kind.
 */
#include "page/Page.h"
#include "page/PictureRules.h"

#include <gtest/gtest.h>

namespace cartelio {
namespace {

// The alpha byte is 0xFF because QImage::pixel returns opaque values for Format_RGB32; without it
// the comparisons would fail.
constexpr QRgb kWhitePixel = 0xFFFFFFFFu;
constexpr QRgb kRedPixel = 0xFFFF0000u;
constexpr QRgb kMagenta = 0xFFFF00FFu;

// A w x h picture whose pixels all differ: red = 10 + 50 sx, green = 10 + 100 sy.
QImage Numbered(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(10 + 50 * x, 10 + 100 * y, 7));
    return image;
}

PageObject Picture(ObjectKind kind, const QImage& bitmap, int x, int y, int rotation = 0)
{
    PageObject object;
    object.kind = kind;
    object.bitmap = bitmap;
    object.x = x;
    object.y = y;
    // The box takes the size of the unturned bitmap, even when the rotation makes the drawn
    // picture 2 x 3 instead of 3 x 2.
    object.width = bitmap.width();
    object.height = bitmap.height();
    object.rotation = rotation;
    return object;
}

// A page with a white background of the given size and the objects appended.
void Fill(Page& page, int w, int h, std::initializer_list<PageObject> objects)
{
    page.backgroundBitmap = Surface(w, h, kWhite);
    page.pageBitmap = Surface(w, h, kWhite);
    // Append returns the index of the new record, which is then overwritten, so the objects keep
    // the order of the list.
    for (const PageObject& object : objects)
        page.objects[page.objects.Append()] = object;
}

QRect NonWhiteBounds(const QImage& image, int* count = nullptr)
{
    // Starts as a null rectangle, which a union ignores, so an all-white image yields QRect().
    QRect bounds;
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != kWhitePixel) {
                bounds |= QRect(x, y, 1, 1);
                ++n;
            }
    if (count)
        *count = n;
    return bounds;
}

struct TurnCase {
    const char* name;
    int rotation;
    QRect covered;   // page rectangle covered by the 3 x 2 picture at (10, 20)
    // Source pixel (sx, sy) is expected at page pixel (px, py).
    struct Landing {
        int sx, sy, px, py;
    } landings[4];
};

class TurnedPicture : public ::testing::TestWithParam<TurnCase> {};

TEST_P(TurnedPicture, LandsWhereTheTurnSays)
{
    const TurnCase& c = GetParam();
    const QImage source = Numbered(3, 2);
    for (ObjectKind kind : {ObjectKind::RotatedImage, ObjectKind::RotatedTransparentImage}) {
        Page page;
        Fill(page, 30, 30, {Picture(kind, source, 10, 20, c.rotation)});
        page.Recompose();
        const QImage& result = page.pageBitmap.Image();
        int count = 0;
        EXPECT_EQ(NonWhiteBounds(result, &count), c.covered);
        // Six pixels in, six out: a turn moves pixels without scaling or blending.
        EXPECT_EQ(count, 6);
        for (const auto& l : c.landings)
            EXPECT_EQ(result.pixel(l.px, l.py), source.pixel(l.sx, l.sy))
                << "source (" << l.sx << ", " << l.sy << ") at (" << l.px << ", " << l.py << ")";
        // The same turn as TurnPicture gives, placed at (10, 20).
        EXPECT_EQ(result.copy(c.covered), TurnPicture(source, c.rotation));
    }
}

// The object's position is the top-left corner of the turned picture, not a pivot. For 90 degrees,
// source (x, y) goes to (1 - y, x): (2, 1) lands at (0, 2), which is page pixel (10, 22). For 270
// it goes to (y, 2 - x), so (0, 0) lands at (0, 2). The code -4 is no angle but a left-to-right
// mirror, taking (0, 0) to (2, 0).
INSTANTIATE_TEST_SUITE_P(
    Composition, TurnedPicture,
    ::testing::Values(
        // Clockwise: the left column becomes the top row, read bottom to top.
        TurnCase{"Clockwise90", 90, QRect(QPoint(10, 20), QPoint(11, 22)),
                 {{0, 0, 11, 20}, {2, 0, 11, 22}, {0, 1, 10, 20}, {2, 1, 10, 22}}},
        TurnCase{"Anticlockwise270", 270, QRect(QPoint(10, 20), QPoint(11, 22)),
                 {{0, 0, 10, 22}, {2, 1, 11, 20}, {2, 0, 10, 20}, {0, 1, 11, 22}}},
        TurnCase{"Half180", 180, QRect(QPoint(10, 20), QPoint(12, 21)),
                 {{0, 0, 12, 21}, {2, 1, 10, 20}, {2, 0, 10, 21}, {0, 1, 12, 20}}},
        TurnCase{"Mirror", -4, QRect(QPoint(10, 20), QPoint(12, 21)),
                 {{0, 0, 12, 20}, {2, 1, 10, 21}, {2, 0, 10, 20}, {0, 1, 12, 21}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Composition, TurnPictureOfALandscapePicture)
{
    const QImage source = Numbered(5, 3);
    const QImage clockwise = TurnPicture(source, 90);
    const QImage anticlockwise = TurnPicture(source, 270);
    ASSERT_EQ(clockwise.size(), QSize(3, 5));
    ASSERT_EQ(anticlockwise.size(), QSize(3, 5));
    for (int i = 0; i < 3; ++i) {
        // Top row of the clockwise turn: the left column read bottom to top.
        EXPECT_EQ(clockwise.pixel(i, 0), source.pixel(0, 2 - i));
        // Top row of the anticlockwise turn: the right column read top to bottom.
        EXPECT_EQ(anticlockwise.pixel(i, 0), source.pixel(4, i));
    }
    // A turn and its opposite must give the source back exactly, as must two half turns. Any other
    // rotation code tried here, 0, leaves the picture as it is.
    EXPECT_EQ(TurnPicture(clockwise, 270), source);
    EXPECT_EQ(TurnPicture(TurnPicture(source, 180), 180), source);
    EXPECT_EQ(TurnPicture(source, -4), source.mirrored(true, false));
    EXPECT_EQ(TurnPicture(source, 0), source);
}

TEST(Composition, PicturesAreClippedAtEveryEdge)
{
    const QImage source = Numbered(3, 2);
    struct Case {
        int rotation, x, y;
    };
    // The cases leave a corner, an edge strip or nothing on the 5 x 4 page. With 90 at (-1, -2),
    // the turned picture is 2 x 3 and just its pixel (1, 2), source pixel (2, 0), shows at page
    // (0, 0). The last two lie wholly off the page and must leave it white.
    for (const Case& c : {Case{0, -2, -1}, Case{90, -1, -2}, Case{270, 4, 3}, Case{180, 3, -1}, Case{-4, -10, -10},
                          Case{90, 100, 100}}) {
        SCOPED_TRACE(::testing::Message() << c.rotation << " at " << c.x << ", " << c.y);
        Page page;
        Fill(page, 5, 4, {Picture(ObjectKind::RotatedImage, source, c.x, c.y, c.rotation)});
        page.Recompose();
        // What lands on the page is the page-sized window of the turned picture.
        const QImage turned = TurnPicture(source, c.rotation);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x) {
                const QPoint local(x - c.x, y - c.y);
                const QRgb expected = turned.rect().contains(local) ? turned.pixel(local) : kWhitePixel;
                EXPECT_EQ(page.pageBitmap.Image().pixel(x, y), expected) << x << ", " << y;
            }
    }
}

TEST(Composition, KeyedKindsLeaveExactMagentaOut)
{
    QImage source(3, 1, QImage::Format_RGB32);
    source.setPixel(0, 0, kMagenta);
    // This pixel and the next are one step away from magenta in a single channel, so a key with
    // any tolerance would wrongly drop them.
    source.setPixel(1, 0, qRgb(254, 0, 255));
    source.setPixel(2, 0, qRgb(255, 1, 255));
    const QRgb under = qRgb(0, 200, 0);
    struct Case {
        ObjectKind kind;
        int rotation;
        bool keyed;
    };
    for (const Case& c : {Case{ObjectKind::Image, 0, false}, Case{ObjectKind::TransparentImage, 0, true},
                          Case{ObjectKind::RotatedImage, 180, false},
                          Case{ObjectKind::RotatedTransparentImage, 180, true}}) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        Page page;
        Fill(page, 3, 1, {});
        // Changes the background alone; the page bitmap stays white until Recompose copies the
        // green into it. A dropped pixel then shows green, which differs from white and from the
        // source.
        page.backgroundBitmap.Image().fill(under);
        page.objects[page.objects.Append()] = Picture(c.kind, source, 0, 0, c.rotation);
        page.Recompose();
        const QImage drawn = TurnPicture(source, c.rotation);
        for (int x = 0; x < 3; ++x) {
            const QRgb s = drawn.pixel(x, 0);
            // After the half turn the magenta pixel is at x = 2, so the expected colour is looked
            // up in the turned picture.
            EXPECT_EQ(page.pageBitmap.Image().pixel(x, 0), c.keyed && s == kMagenta ? under : s) << x;
        }
    }
}

TEST(Composition, AllMagentaTransparentPictureLeavesThePage)
{
    QImage magenta(4, 4, QImage::Format_RGB32);
    magenta.fill(kMagenta);
    Page page;
    Fill(page, 6, 6, {Picture(ObjectKind::TransparentImage, magenta, 1, 1)});
    page.Recompose();
    EXPECT_EQ(NonWhiteBounds(page.pageBitmap.Image()), QRect());
}

TEST(Composition, LaterObjectsCoverEarlierOnesInTableOrder)
{
    QImage blue(4, 4, QImage::Format_RGB32), green(4, 4, QImage::Format_RGB32);
    blue.fill(qRgb(0, 0, 255));
    green.fill(qRgb(0, 255, 0));
    Page page;
    // Blue covers 1 to 4 and green 3 to 6 in both directions, so they overlap at 3 and 4, where
    // the later green must win.
    Fill(page, 10, 10, {Picture(ObjectKind::Image, blue, 1, 1), Picture(ObjectKind::Image, green, 3, 3)});
    page.Recompose();
    const QImage& result = page.pageBitmap.Image();
    EXPECT_EQ(result.pixel(2, 2), qRgb(0, 0, 255));
    EXPECT_EQ(result.pixel(3, 3), qRgb(0, 255, 0));
    EXPECT_EQ(result.pixel(4, 4), qRgb(0, 255, 0));
    EXPECT_EQ(result.pixel(6, 6), qRgb(0, 255, 0));
    EXPECT_EQ(result.pixel(7, 7), kWhitePixel);
}

TEST(Composition, EmptyTableShowsTheBackgroundAlone)
{
    Page page;
    page.backgroundBitmap = Surface(QImage(Numbered(3, 2)));
    // The page is larger than the background and starts black, so the white expected at (4, 4)
    // shows that the old content goes, even where the background does not reach.
    page.pageBitmap = Surface(5, 5, kBlack);
    page.Recompose();
    EXPECT_EQ(page.pageBitmap.Image().copy(0, 0, 3, 2), Numbered(3, 2));
    EXPECT_EQ(page.pageBitmap.Image().pixel(4, 4), kWhitePixel);
}

TEST(Composition, ComposePageDrawsOverWhatIsThere)
{
    Page page;
    Fill(page, 6, 6, {Picture(ObjectKind::Image, Numbered(2, 2), 0, 0)});
    // Black instead of the background's white tells the two apart: had ComposePage started from
    // the background, (5, 5) would be white.
    page.pageBitmap = Surface(6, 6, kBlack);
    page.ComposePage(true);
    EXPECT_EQ(page.pageBitmap.Image().pixel(0, 0), Numbered(2, 2).pixel(0, 0));
    EXPECT_EQ(page.pageBitmap.Image().pixel(5, 5), 0xFF000000u);
}

TEST(Composition, RedFramesOnScreenOnlyForTheirKinds)
{
    const ObjectKind kinds[] = {ObjectKind::Image,      ObjectKind::Month,     ObjectKind::AlignedText,
                                ObjectKind::AngledText, ObjectKind::Shape,     ObjectKind::Arrow,
                                ObjectKind::Bubble,     ObjectKind::TransparentImage, ObjectKind::LinedText,
                                ObjectKind::RotatedImage, ObjectKind::RotatedTransparentImage};
    for (ObjectKind kind : kinds) {
        for (bool screen : {true, false}) {
            SCOPED_TRACE(::testing::Message() << static_cast<int>(kind) << (screen ? " screen" : " file"));
            Page page;
            PageObject object;
            object.kind = kind;
            object.x = 2;
            object.y = 3;
            object.width = 4;
            object.height = 2;
            // No renderer is set and the picture kinds have no bitmap, so whatever is painted must
            // be the frame.
            Fill(page, 12, 12, {object});
            page.ComposePage(screen);
            const bool framed = screen && (kind == ObjectKind::AngledText || kind == ObjectKind::Arrow ||
                                           kind == ObjectKind::Bubble || kind == ObjectKind::LinedText);
            int count = 0;
            const QRect bounds = NonWhiteBounds(page.pageBitmap.Image(), &count);
            if (!framed) {
                EXPECT_EQ(count, 0);
                continue;
            }
            // (2, 3) to (6, 5) inclusive, 1 pixel wide: 5 x 3 box, 12 pixels of outline.
            EXPECT_EQ(bounds, QRect(QPoint(2, 3), QPoint(6, 5)));
            // The frame includes x + width and y + height, so a 4 x 2 box spans 5 x 3 pixels, and
            // 2 x 5 + 2 x 3 - 4 = 12.
            EXPECT_EQ(count, 12);
            EXPECT_EQ(page.pageBitmap.Image().pixel(2, 3), kRedPixel);
            EXPECT_EQ(page.pageBitmap.Image().pixel(6, 5), kRedPixel);
            EXPECT_EQ(page.pageBitmap.Image().pixel(4, 4), kWhitePixel);
        }
    }
}

// A renderer that leaves a wide dashed pen behind and paints its whole box black.
void PaintBoxBlack(Surface& surface, PageObject& object, bool)
{
    // The pen stays with the surface after the renderer returns, so a frame drawn without
    // resetting it would come out wide and dashed.
    surface.SetPenWidth(6);
    surface.SetPenStyle(1);
    // Both bounds are inclusive, to cover the very pixels where the frame goes; red there
    // afterwards means that the frame was drawn last.
    for (int y = object.y; y <= object.y + object.height; ++y)
        for (int x = object.x; x <= object.x + object.width; ++x)
            surface.Image().setPixel(x, y, qRgb(0, 0, 0));
}

TEST(Composition, FramesStayThinAfterAWidePenAndLieOverTheObject)
{
    for (ObjectKind kind : {ObjectKind::AngledText, ObjectKind::Bubble, ObjectKind::LinedText}) {
        SCOPED_TRACE(static_cast<int>(kind));
        Page page;
        page.renderers.Set(kind, PaintBoxBlack);
        PageObject object;
        object.kind = kind;
        object.x = 3;
        object.y = 3;
        object.width = 10;
        object.height = 10;
        Fill(page, 20, 20, {object});
        page.Recompose();
        const QImage& result = page.pageBitmap.Image();
        for (int i = 3; i <= 13; ++i) {
            EXPECT_EQ(result.pixel(i, 3), kRedPixel) << i;
            EXPECT_EQ(result.pixel(3, i), kRedPixel) << i;
            EXPECT_EQ(result.pixel(13, i), kRedPixel) << i;
            EXPECT_EQ(result.pixel(i, 13), kRedPixel) << i;
        }
        // One pixel inside the corner is still the renderer's black, and (2, 2) and (14, 14) just
        // outside are white, which pins the frame to a width of one.
        EXPECT_EQ(result.pixel(4, 4), 0xFF000000u);
        EXPECT_EQ(result.pixel(2, 2), kWhitePixel);
        EXPECT_EQ(result.pixel(14, 14), kWhitePixel);
    }
}

TEST(Composition, TheArrowIsDrawnOverItsHandleBox)
{
    Page page;
    // A shaft to the right along the box's top edge, as an arrow of direction 3 draws it.
    page.renderers.Set(ObjectKind::Arrow, [](Surface& surface, PageObject& object, bool) {
        // The order is the reverse of the other framed kinds: the box comes first and the renderer
        // after it, so the wide black shaft hides the box's top edge. It runs to x = 18, past the
        // box's right side at 13.
        surface.SetPenWidth(4);
        surface.MoveTo(object.x, object.y);
        surface.LineTo(object.x + 15, object.y, kBlack);
    });
    PageObject arrow;
    arrow.kind = ObjectKind::Arrow;
    arrow.x = 3;
    arrow.y = 5;
    arrow.width = 10;
    arrow.height = 10;
    Fill(page, 24, 24, {arrow});
    page.Recompose();
    const QImage& result = page.pageBitmap.Image();
    for (int x = 3; x <= 13; ++x)
        EXPECT_EQ(result.pixel(x, 5), 0xFF000000u) << x;   // the shaft covers the top edge
    EXPECT_EQ(result.pixel(3, 10), kRedPixel);              // the rest of the box stays red, 1 pixel wide
    EXPECT_EQ(result.pixel(13, 15), kRedPixel);
    EXPECT_EQ(result.pixel(12, 14), kWhitePixel);
}

} // namespace
} // namespace cartelio
