/*
 * Runs the picture insertion commands on a whole editor and checks the page pixel by pixel. A
 * picture built in memory is written as a bitmap file, its path is queued in the fake file
 * chooser, and a command then reads it, places it at (100, 100) and records a page object. The
 * results are read back from the page bitmap, the object list and the fakes for messages and
 * sounds. The page starts with one object, so a count of 2 means that the picture went in and 1
 * that it did not.
 */
#include "app/Dispatcher.h"
#include "app/Editor.h"
#include "app/commands/ObjectCommands.h"
#include "page/PictureFiles.h"
#include "codecs/PictureCodec.h"
#include "support/EditorTest.h"

#include <QFile>
#include <functional>

#include <gtest/gtest.h>

namespace cartelio {
namespace {

constexpr QRgb kMagenta = 0xFFFF00FFu;
constexpr QRgb kGreen = 0xFF00C800u;
constexpr Colour kMagentaColour = RgbColour(255, 0, 255);
constexpr Colour kGreenColour = RgbColour(0, 200, 0);

// Compared whole with the message shown, so the \r\n line breaks and the spaces belong to the
// expectation.
const QString kTooLarge = QStringLiteral("La imagen bitmap no puede ser mayor a : \r\n500 x 500\r\nDisculpen ...");

QImage Filled(int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// 40 x 30: the left half magenta, the right half green.
QImage HalfMagenta()
{
    QImage image = Filled(40, 30, kGreen);
    // Columns 0 to 19 turn magenta. Inserted at x = 100 they land on 100 to 119, and green begins
    // at 120, the edge that the pixel checks look at.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 20; ++x)
            image.setPixel(x, y, kMagenta);
    return image;
}

// Every pixel a colour of its own: red 40 * x + 1, green 40 * y + 1.
QImage Numbered(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    // The colours stay distinct for up to 7 columns and rows: index 6 gives 40 * 6 + 1 = 241,
    // while index 7 would give 281 and no longer fit in a byte. With blue fixed at 9, no pixel can
    // be white or magenta, so each one differs from the empty page and from the transparent key.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(40 * x + 1, 40 * y + 1, 9));
    return image;
}
// Must keep the same formula as Numbered: it gives the colour of source pixel (sx, sy) in the
// page's own colour type.
Colour NumberedColour(int sx, int sy) { return RgbColour(40 * sx + 1, 40 * sy + 1, 9); }

struct PictureInsertionTest : testing::EditorTest {
    void SetUp() override
    {
        EditorTest::SetUp();
        // With 0 here an insertion plays its sound, which the checks on fakes.sound.played depend
        // on.
        editor.settings.app.soundOff = 0;
    }

    QString Write(const char* name, const QImage& image)
    {
        const QString path = home.File(QLatin1String(name));
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot stand in a
        // function that returns a path.
        EXPECT_TRUE(WritePictureFile(image, path, PictureFormat::Bmp));
        return path;
    }

    // Queues the chooser's answer before the command runs, since the command asks for the file
    // while it is running. An empty path plays the part of a cancelled chooser.
    void Insert(void (*command)(Editor&), const QString& path)
    {
        fakes.files.paths.push_back(path);
        command(editor);
    }

    Colour Pixel(int x, int y) const { return editor.page.pageBitmap.GetPixel(x, y); }
    int Count() const { return editor.page.objects.Count(); }
    // Objects are numbered from 1, so Count() is itself the index of the last one, not one past
    // it.
    const PageObject& Last() const { return editor.page.objects[Count()]; }
};

TEST_F(PictureInsertionTest, TransparentPictureLeavesItsMagentaHalfOut)
{
    Insert(InsertTransparentPicture, Write("half.bmp", HalfMagenta()));
    ASSERT_EQ(Count(), 2);
    EXPECT_EQ(Last().kind, ObjectKind::TransparentImage);
    EXPECT_EQ(Last().x, 100);
    EXPECT_EQ(Last().width, 40);
    EXPECT_EQ(Last().height, 30);
    // The first and the last row of the picture: 100 + 30 - 1 = 129. In each, the columns on both
    // sides of the colour edge are checked, 119 and 120, so a key that is one pixel off shows.
    for (int y : {100, 129}) {
        EXPECT_EQ(Pixel(100, y), kWhite);
        EXPECT_EQ(Pixel(119, y), kWhite);
        EXPECT_EQ(Pixel(120, y), kGreenColour);
        EXPECT_EQ(Pixel(139, y), kGreenColour);
    }
    // The first column to the right of the picture: 100 + 40 = 140.
    EXPECT_EQ(Pixel(140, 110), kWhite);
    EXPECT_EQ(view.shown, editor.page.pageBitmap.Image());
    EXPECT_EQ(fakes.sound.played, std::vector<Sound>{Sound::Insert});

    // Composed again, the picture looks the same.
    const QImage inserted = editor.page.pageBitmap.Image().copy();
    // The copy taken before is a deep one, so it keeps the pixels of the first drawing whatever
    // Recompose does to the page bitmap.
    editor.page.Recompose();
    EXPECT_EQ(editor.page.pageBitmap.Image(), inserted);
}

TEST_F(PictureInsertionTest, PlainPictureDrawsTheMagentaToo)
{
    Insert(InsertPicture, Write("half.bmp", HalfMagenta()));
    ASSERT_EQ(Count(), 2);
    EXPECT_EQ(Last().kind, ObjectKind::Image);
    EXPECT_EQ(Last().backColour, kWhite);
    EXPECT_EQ(Pixel(100, 100), kMagentaColour);
    EXPECT_EQ(Pixel(119, 129), kMagentaColour);
    EXPECT_EQ(Pixel(120, 100), kGreenColour);
}

TEST_F(PictureInsertionTest, TransparentPictureOverFiveHundredIsRefusedButTheTurnedOneIsNot)
{
    // The limit holds for each side on its own, and 500 itself still passes. The 501 x 10 picture
    // comes twice, so that only the command differs between the refusal and the insertion.
    struct Case {
        const char* name;
        void (*command)(Editor&);
        int w, h;
        bool refused;
    };
    const Case cases[] = {
        {"501 x 10 transparent", InsertTransparentPicture, 501, 10, true},
        {"10 x 501 transparent", InsertTransparentPicture, 10, 501, true},
        {"500 x 500 transparent", InsertTransparentPicture, 500, 500, false},
        {"501 x 10 turned transparent", InsertTurnedTransparentPicture, 501, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a page with one object again, or the counts of 1 and 2 below would
        // depend on the cases before it.
        RunStartup(editor);
        editor.settings.app.soundOff = 0;
        // The fakes gather their records over the cases. Cleared after the startup, they hold only
        // what this insertion shows and plays.
        fakes.messages.shown.clear();
        fakes.sound.played.clear();
        Insert(c.command, Write("big.bmp", Filled(c.w, c.h, kGreen)));
        if (c.refused) {
            // ASSERT, because the next lines index shown[0], which must not be reached when no
            // message came.
            ASSERT_EQ(fakes.messages.shown.size(), 1u);
            EXPECT_EQ(fakes.messages.shown[0].text, kTooLarge);
            EXPECT_EQ(fakes.messages.shown[0].title, QStringLiteral("Programador"));
            EXPECT_EQ(Count(), 1);
            EXPECT_TRUE(fakes.sound.played.empty());
        } else {
            EXPECT_TRUE(fakes.messages.shown.empty());
            ASSERT_EQ(Count(), 2);
            EXPECT_EQ(Last().width, c.w);
            EXPECT_EQ(Last().height, c.h);
        }
    }
}

TEST_F(PictureInsertionTest, TurnsAreTrueQuarterTurnsAndMirror)
{
    // Source pixel (sx, sy) must appear at page pixel (px, py). For the 3 x 2 picture, 90
    // clockwise gives px = 101 - sy and py = 100 + sx, so (2, 0) lands on (101, 102). The mirror
    // gives px = 102 - sx and keeps the row, so (0, 0) lands on (102, 100).
    struct Landing {
        int sx, sy, px, py;
    };
    struct Case {
        const char* name;
        int rotation;
        std::vector<Landing> landings;
        QRect covered;
    };
    // A 3 x 2 picture at (100, 100).
    const Case cases[] = {
        {"90 clockwise", kTurn90, {{0, 0, 101, 100}, {0, 1, 100, 100}, {2, 0, 101, 102}, {2, 1, 100, 102}},
         QRect(100, 100, 2, 3)},
        {"270 anticlockwise", kTurn270, {{0, 0, 100, 102}, {2, 0, 100, 100}, {2, 1, 101, 100}, {0, 1, 101, 102}},
         QRect(100, 100, 2, 3)},
        {"180", kTurn180, {{0, 0, 102, 101}, {2, 1, 100, 100}}, QRect(100, 100, 3, 2)},
        {"espejo", kMirror, {{0, 0, 102, 100}, {2, 0, 100, 100}, {1, 1, 101, 101}}, QRect(100, 100, 3, 2)},
    };
    for (const Case& c : cases) {
        // The numbered picture holds no magenta, so the transparent command must give the same
        // pixels as the plain one.
        for (auto command : {InsertTurnedPicture, InsertTurnedTransparentPicture}) {
            SCOPED_TRACE(c.name);
            RunStartup(editor);
            editor.fileRotation = c.rotation;
            Insert(command, Write("numbered.bmp", Numbered(3, 2)));
            ASSERT_EQ(Count(), 2);
            EXPECT_EQ(Last().rotation, c.rotation);
            EXPECT_EQ(Last().width, 3);   // the box stays unturned
            EXPECT_EQ(Last().height, 2);
            for (const Landing& l : c.landings)
                EXPECT_EQ(Pixel(l.px, l.py), NumberedColour(l.sx, l.sy)) << l.sx << ", " << l.sy;
            // Compares in both directions over an 8 x 8 area that reaches beyond the picture on
            // all sides: a pixel left white inside the covered rectangle fails, and so does one
            // painted outside it.
            for (int y = 98; y < 106; ++y)
                for (int x = 98; x < 106; ++x)
                    EXPECT_EQ(Pixel(x, y) != kWhite, c.covered.contains(x, y)) << x << ", " << y;
        }
    }
}

TEST_F(PictureInsertionTest, MirrorPutsTheRightColumnOnTheLeft)
{
    // Black left column, white right column. Mirrored, white must come to x = 100 and black to x =
    // 101.
    QImage picture = Filled(2, 4, 0xFFFFFFFFu);
    for (int y = 0; y < 4; ++y)
        picture.setPixel(0, y, 0xFF000000u);
    editor.fileRotation = kMirror;
    // The picture's white column would not show on a white page. Page bitmap and background both
    // become blue, so that white at (100, 101) can come only from the picture, even if the page is
    // composed again from its background.
    editor.page.pageBitmap.ClearTarget(RgbColour(0, 0, 200));
    editor.page.backgroundBitmap = Surface(794, 955, RgbColour(0, 0, 200));
    Insert(InsertTurnedPicture, Write("columns.bmp", picture));
    EXPECT_EQ(Pixel(100, 101), kWhite);
    EXPECT_EQ(Pixel(101, 101), kBlack);
}

TEST_F(PictureInsertionTest, ImageSizeChoiceScalesEveryPictureAndTheBox)
{
    // A first value of 0 applies the 60 x 20 that follows; the last part of the test sets it to 1,
    // and the picture keeps its own size.
    editor.settings.imageSize = {0, 60, 20};
    Insert(InsertPicture, Write("half.bmp", HalfMagenta()));
    ASSERT_EQ(Count(), 2);
    EXPECT_EQ(Last().width, 60);
    EXPECT_EQ(Last().height, 20);
    // The last pixel of the scaled box: 100 + 60 - 1 and 100 + 20 - 1.
    EXPECT_EQ(Pixel(159, 119), kGreenColour);
    EXPECT_EQ(Pixel(160, 110), kWhite);

    // Transparent kinds scale by nearest pixel: the key stays exact, no pink fringe.
    RunStartup(editor);
    // The size choice outlives RunStartup, so this picture too is drawn 60 wide.
    Insert(InsertTransparentPicture, Write("half.bmp", HalfMagenta()));
    ASSERT_EQ(Count(), 2);
    EXPECT_EQ(Last().width, 60);
    // The edge at source column 20 of 40 moves to 30 of 60, that is x = 130. A blend of magenta
    // and green would be neither white nor green and fail here.
    for (int x = 100; x < 160; ++x) {
        const Colour c = Pixel(x, 110);
        EXPECT_TRUE(c == kWhite || c == kGreenColour) << x;
        EXPECT_EQ(c == kGreenColour, x >= 130) << x;
    }

    // The size limit is checked on the drawn size.
    RunStartup(editor);
    // The file is 900 wide but drawn at 60 x 20, so it passes. Below, a 10 x 10 file drawn 501
    // wide is refused.
    Insert(InsertTransparentPicture, Write("wide.bmp", Filled(900, 10, kGreen)));
    EXPECT_EQ(Count(), 2);
    EXPECT_TRUE(fakes.messages.shown.empty());
    RunStartup(editor);
    editor.settings.imageSize = {0, 501, 20};
    Insert(InsertTransparentPicture, Write("small.bmp", Filled(10, 10, kGreen)));
    EXPECT_EQ(Count(), 1);
    ASSERT_EQ(fakes.messages.shown.size(), 1u);
    EXPECT_EQ(fakes.messages.shown[0].text, kTooLarge);

    // Back at the true size nothing is scaled.
    RunStartup(editor);
    editor.settings.imageSize = {1, 60, 20};
    Insert(InsertPicture, Write("half.bmp", HalfMagenta()));
    EXPECT_EQ(Last().width, 40);
}

TEST_F(PictureInsertionTest, UnreadablePictureIsNotInserted)
{
    const QString path = home.File(QStringLiteral("broken.bmp"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Begins with the letters of a real bitmap, so neither the extension nor the first two bytes
    // give it away; reading must fail further on.
    file.write("BM this is no bitmap at all");
    file.close();
    Insert(InsertPicture, path);
    EXPECT_EQ(Count(), 1);
    ASSERT_EQ(fakes.messages.shown.size(), 1u);   // the loader's read error
    EXPECT_TRUE(fakes.messages.shown[0].text.contains(path));
    EXPECT_TRUE(fakes.sound.played.empty());
}

TEST_F(PictureInsertionTest, CancelledOrShortNameDoesNothing)
{
    editor.page.pageBitmap.ClearTarget(kRed);   // would be cleared by a recomposition
    // A null name is the cancelled chooser, and "a.b" is a name too short to be taken. Both run on
    // the same page, without a startup between them.
    for (const QString& path : {QString(), QStringLiteral("a.b")}) {
        Insert(InsertPicture, path);
        // The name is remembered even when nothing is inserted, which is how a cancel empties it
        // for the next command.
        EXPECT_EQ(editor.insertPictureName, path);
    }
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(Pixel(10, 10), kRed);
    EXPECT_TRUE(fakes.messages.shown.empty());
    EXPECT_TRUE(fakes.sound.played.empty());
}

TEST_F(PictureInsertionTest, TheFourCommandsShareTheNameAndAskForTheirKindOfFile)
{
    const QString path = Write("half.bmp", HalfMagenta());
    Insert(InsertPicture, path);
    // Called directly, with no path queued, so the fake chooser has no file to give.
    InsertTransparentPicture(editor);   // cancelled
    Insert(InsertTurnedPicture, path);
    ASSERT_EQ(fakes.files.asked.size(), 3u);
    // A request records the name as it stood before its own answer: empty at first, then the path
    // of the first insertion, then empty again after the cancel.
    EXPECT_TRUE(fakes.files.asked[0].request.fileName.isEmpty());
    EXPECT_EQ(fakes.files.asked[1].request.fileName, path);
    EXPECT_TRUE(fakes.files.asked[2].request.fileName.isEmpty());   // the cancel emptied it
    EXPECT_EQ(fakes.files.asked[1].request.filters.at(0).pattern, QStringLiteral("*.bmp"));
    EXPECT_EQ(fakes.files.asked[0].request.filters.at(0).pattern, OpenPictureRequest({}).filters.at(0).pattern);
    for (const auto& asked : fakes.files.asked) {
        EXPECT_FALSE(asked.save);
        // A picture whose name has no extension opens as it is.
        EXPECT_TRUE(asked.request.defaultExtension.isEmpty());
    }
}

TEST_F(PictureInsertionTest, InsertionFirstRemovesTheEarlierFramesAndUndoRemovesThePicture)
{
    editor.page.pageBitmap.DrawBox(300, 300, 350, 350, 0, kRed, kNoColour, 0);   // a stale frame
    Insert(InsertPicture, Write("half.bmp", HalfMagenta()));
    // The frame's corner lies far from the picture, which covers 100 to 139 by 100 to 129, so it
    // can turn white only if the page is drawn anew.
    EXPECT_EQ(Pixel(300, 300), kWhite);
    InsertionContext context = editor.Insertion();
    UndoLastObject(context);
    EXPECT_EQ(Count(), 1);
    // This pixel was in the green half. White shows that undo also repaints the page and does not
    // just drop the object.
    EXPECT_EQ(Pixel(120, 110), kWhite);
}

TEST_F(PictureInsertionTest, FullPageShowsTheCapacityMessageAndOpensNoChooser)
{
    // Fills the list to its limit without naming the number, so the test holds if the capacity
    // changes.
    while (editor.page.objects.HasRoom())
        editor.page.objects.Append();
    // No path is queued: the command must stop before it asks for a file.
    InsertPicture(editor);
    EXPECT_TRUE(fakes.files.asked.empty());
    ASSERT_EQ(fakes.messages.shown.size(), 1u);
    EXPECT_EQ(fakes.messages.shown[0].text, QStringLiteral("No puedo insertar mas objetos ..."));
}

} // namespace
} // namespace cartelio
