/*
 * Checks inserting an object on a page and taking the last one back. Each test builds its own
 * page, settings, fakes and recording view, calls FinishInsertion or UndoLastObject through the
 * shared context, then looks at the object list, the sounds played or single pixels of what the
 * view was shown. An empty page already counts 1, so the first insertion gets index 2.
 */
#include "page/Insertion.h"
#include "support/Fakes.h"
#include "support/RecordingPageView.h"

#include <gtest/gtest.h>

namespace cartelio {
namespace {

constexpr QRgb kRedPixel = 0xFFFF0000u;
constexpr QRgb kWhitePixel = 0xFFFFFFFFu;

struct Fixture {
    Page page;
    AppSettings settings;
    testing::FakeMessagePrompt messages;
    testing::FakeSoundPlayer sound;
    testing::RecordingPageView view;
    // Stays below the members it is built from, because members are initialised in the order they
    // are declared.
    InsertionContext context{page, settings, messages, sound, {}};

    Fixture()
    {
        page.SetView(&view);
        page.backgroundBitmap = Surface(60, 60, kWhite);
        page.pageBitmap = Surface(60, 60, kWhite);
        settings.startX = 10;
        settings.startY = 20;
        context.start = QPoint(settings.startX, settings.startY);
    }
};

// Leaves x and y alone: insertion puts the square at (10, 20), where it covers 10 to 14 across and
// 20 to 24 down.
PageObject Square(QRgb colour)
{
    PageObject object;
    object.kind = ObjectKind::Image;
    object.bitmap = QImage(5, 5, QImage::Format_RGB32);
    object.bitmap.fill(colour);
    object.width = 5;
    object.height = 5;
    return object;
}

TEST(Insertion, FinishesAtTheStartPosition)
{
    for (int soundOff : {0, 1}) {
        SCOPED_TRACE(soundOff);
        Fixture f;
        f.settings.soundOff = soundOff;
        PageObject text;
        text.kind = ObjectKind::AngledText;
        text.width = 8;
        text.height = 12;
        text.x = 999;   // replaced by the start position
        const int index = FinishInsertion(f.context, text);
        EXPECT_EQ(index, 2);
        EXPECT_EQ(f.page.objects.Count(), 2);
        EXPECT_EQ(f.page.objects[2].x, 10);
        EXPECT_EQ(f.page.objects[2].y, 20);
        EXPECT_EQ(f.page.objects[2].kind, ObjectKind::AngledText);
        // The frame around the new box, shown once.
        EXPECT_EQ(f.view.showCount, 1);
        EXPECT_EQ(f.view.shown.pixel(10, 20), kRedPixel);
        // The frame's far corner is the start plus the size: 10 + 8 = 18 and 20 + 12 = 32.
        EXPECT_EQ(f.view.shown.pixel(18, 32), kRedPixel);
        EXPECT_EQ(f.view.shown.pixel(11, 21), kWhitePixel);
        EXPECT_EQ(f.sound.played, soundOff ? std::vector<Sound>{} : std::vector<Sound>{Sound::Insert});
    }
}

// The new record is drawn through its kind's renderer; a picture has no red frame.
TEST(Insertion, PicturesGetNoFrame)
{
    Fixture f;
    FinishInsertion(f.context, Square(qRgb(0, 0, 255)));
    EXPECT_EQ(f.view.shown.pixel(10, 20), 0xFF0000FFu);
    EXPECT_EQ(f.view.shown.pixel(14, 24), 0xFF0000FFu);
    // (15, 20), (10, 25) and (15, 25) are where a frame around the 5 x 5 picture would have its
    // corners, so white there shows that none was drawn.
    for (const QPoint outside : {QPoint(9, 19), QPoint(15, 25), QPoint(15, 20), QPoint(10, 25)})
        EXPECT_EQ(f.view.shown.pixel(outside), kWhitePixel) << outside.x() << "," << outside.y();
}

TEST(Insertion, AnArrowLiesOverItsHandleBox)
{
    Fixture f;
    // Draws along the top edge of the handle box, so the black pixels checked below prove that the
    // arrow is painted after the red frame.
    const auto shaft = [](Surface& surface, PageObject& object, bool) {
        surface.MoveTo(object.x, object.y);
        surface.LineTo(object.x + 15, object.y, kBlack);
    };
    f.page.renderers.Set(ObjectKind::Arrow, shaft);
    PageObject arrow;
    arrow.kind = ObjectKind::Arrow;
    arrow.width = 10;
    arrow.height = 10;
    FinishInsertion(f.context, arrow);
    for (int x = 10; x <= 20; ++x)
        EXPECT_EQ(f.view.shown.pixel(x, 20), 0xFF000000u) << x;
    EXPECT_EQ(f.view.shown.pixel(10, 25), kRedPixel);
    EXPECT_EQ(f.view.shown.pixel(20, 30), kRedPixel);
}

TEST(Undo, DoesNothingOnAnEmptyPage)
{
    Fixture f;
    f.settings.soundOff = 0;
    UndoLastObject(f.context);
    EXPECT_EQ(f.page.objects.Count(), 1);
    EXPECT_TRUE(f.sound.played.empty());
    EXPECT_EQ(f.view.showCount, 0);
}

TEST(Undo, RemovesTheLastObjectAndRedrawsWithoutIt)
{
    Fixture f;
    f.settings.soundOff = 0;
    FinishInsertion(f.context, Square(qRgb(0, 0, 255)));
    FinishInsertion(f.context, Square(qRgb(0, 255, 0)));
    // The later object was dragged away; undo still takes it.
    f.page.objects[3].x = 40;
    f.page.RefreshPage();
    // Makes sure the green square shows at its new place first, or the white pixel after undo
    // would prove nothing.
    ASSERT_EQ(f.view.shown.pixel(40, 20), qRgb(0, 255, 0));
    f.sound.played.clear();

    UndoLastObject(f.context);
    EXPECT_EQ(f.page.objects.Count(), 2);
    // The slot past the end can still be read, and undo has emptied its picture.
    EXPECT_TRUE(f.page.objects[3].bitmap.isNull());
    EXPECT_EQ(f.sound.played, std::vector<Sound>{Sound::Undo});
    EXPECT_EQ(f.view.shown.pixel(40, 20), kWhitePixel);
    EXPECT_EQ(f.view.shown.pixel(10, 20), qRgb(0, 0, 255));
}

TEST(Undo, InsertUndoInsertReusesTheIndex)
{
    Fixture f;
    EXPECT_EQ(FinishInsertion(f.context, Square(qRgb(0, 0, 255))), 2);
    UndoLastObject(f.context);
    EXPECT_EQ(FinishInsertion(f.context, Square(qRgb(0, 255, 0))), 2);
    EXPECT_EQ(f.page.objects.Count(), 2);
    // Green shows that the slot holds the new picture and not the undone blue one.
    EXPECT_EQ(f.page.objects[2].bitmap.pixel(0, 0), qRgb(0, 255, 0));
}

} // namespace
} // namespace cartelio
