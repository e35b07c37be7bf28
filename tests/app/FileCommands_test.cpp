/*
 * Checks reading, saving and turning pictures through the editor's commands, with fakes in place
 * of the file chooser and the message boxes. A test queues a path in fakes.files.paths before it
 * calls ReadPicture, SavePicture or RotatePictureFile, and an answer in fakes.messages.answers
 * where a question is expected. It then looks at what the fakes recorded, at the page and its
 * history, at the fake view's caption and picture, and at the bytes on disk. The recorded lists
 * keep growing until they are cleared, so tests that count messages or choosers depend on OpenPage
 * or on their own clear() call.
 */
#include "app/Dispatcher.h"
#include "app/Editor.h"
#include "app/commands/FileCommands.h"
#include "page/PictureFiles.h"
#include "page/PictureRules.h"
#include "platform/AtomicWriteFault.h"
#include "codecs/PictureCodec.h"
#include "codecs/PictureStripping.h"
#include "support/EditorTest.h"

#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QImageReader>

#include <gtest/gtest.h>

namespace cartelio {
namespace {

using C = CommandId;

// The menu items expected to be usable once a picture is on the page. MoveObjects is among them
// but is expected ticked rather than merely enabled, because it shows the mouse mode in force by
// default.
const CommandId kPictureItems[] = {C::SavePicture,   C::InsertAngledText, C::InsertAlignedText,
                                   C::InsertPicture, C::InsertTransparentPicture, C::InsertShape,
                                   C::InsertArrow,   C::InsertMonth,      C::InsertBubble,
                                   C::Undo,          C::LinedTextLeft,    C::LinedTextRight,
                                   C::LinedTextCentre, C::CoverArea,      C::UnderlineArea,
                                   C::MoveObjects,   C::InsertTurnedPicture, C::InsertTurnedTransparentPicture,
                                   C::ExportPdf,     C::PrintPage};

// Red grows by 5 a column and green by 7 a row, so each pixel tells its own position and a
// shifted, mirrored or cropped result cannot compare equal. This holds up to 52 columns and 37
// rows (5 * 51 = 255, 7 * 36 = 252); beyond that the channels wrap and colours repeat. The largest
// picture here, 40 x 30, ends at red 195 and green 203.
QImage Numbered(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(5 * x, 7 * y, 200));
    return image;
}

QImage ReadBack(const QString& path)
{
    // The conversion matters because QImage compares images of different formats as unequal even
    // when they look the same. A file that cannot be read gives a null image, which then fails the
    // caller's comparison.
    QImageReader reader(path);
    QImage image = reader.read().convertToFormat(QImage::Format_RGB32);
    image.setColorSpace(QColorSpace());   // a PNG written says sRGB
    return image;
}

struct FileCommandsTest : testing::EditorTest {

    // Uses EXPECT rather than ASSERT because the ASSERT macros return without a value and so do
    // not compile in a function that returns a QString.
    QString WritePicture(const char* name, const QImage& image)
    {
        const QString path = home.File(QLatin1String(name));
        EXPECT_TRUE(WritePictureFile(image, path, PictureFormat::Png));
        return path;
    }

    // A page read from foto.png with one picture object on it.
    void OpenPage()
    {
        fakes.files.paths.push_back(WritePicture("foto.png", Numbered(40, 30)));
        ReadPicture(editor);
        PageObject object;
        object.kind = ObjectKind::Image;
        object.bitmap = QImage(4, 4, QImage::Format_RGB32);
        object.bitmap.fill(qRgb(0, 255, 0));
        object.x = 2;
        object.y = 3;
        object.width = object.height = 4;
        // Goes straight into the list and not through history.Insert, so the page still counts as
        // having no unsaved changes. A page just read already counts one object, which makes this
        // the second.
        editor.page.objects[editor.page.objects.Append()] = object;
        editor.page.RefreshPage();
        // Forgets the chooser this set-up has opened, so that a test can count its own choosers
        // and messages from zero, also when it calls OpenPage again in a loop.
        fakes.files.asked.clear();
        fakes.messages.shown.clear();
    }
};

TEST_F(FileCommandsTest, ReadPictureStartsANewPage)
{
    OpenPage();
    ASSERT_EQ(editor.page.objects.Count(), 2);
    // This name and the 300 dpi below are leftovers from an earlier page. The name must come back
    // as the chooser's proposal, and the resolution must give way to the 96 dpi of the new
    // picture.
    editor.currentFileName = home.File(QStringLiteral("antes.jpg"));
    editor.page.dotsPerInch = QSizeF(300, 300);
    const QString path = WritePicture("nueva.png", Numbered(25, 12));
    fakes.files.paths.push_back(path);
    ReadPicture(editor);

    ASSERT_EQ(fakes.files.asked.size(), 1u);
    EXPECT_FALSE(fakes.files.asked[0].save);
    EXPECT_EQ(fakes.files.asked[0].request.title, QStringLiteral("Navegador de ficheros para imagen o foto"));
    EXPECT_EQ(fakes.files.asked[0].request.fileName, home.File(QStringLiteral("antes.jpg")));
    EXPECT_TRUE(fakes.files.asked[0].request.defaultExtension.isEmpty());   // "foto" opens as "foto"
    EXPECT_EQ(editor.currentFileName, path);
    // The count falls from 2 to 1, so the green object is gone, and with nothing drawn over it the
    // composed page equals its background.
    EXPECT_EQ(editor.page.objects.Count(), 1);
    EXPECT_EQ(editor.page.pageBitmap.Image(), Numbered(25, 12));
    EXPECT_EQ(editor.page.backgroundBitmap.Image(), Numbered(25, 12));
    EXPECT_EQ(view.fitted, QSize(25, 12));
    EXPECT_EQ(view.caption, QStringLiteral("nueva.png"));
    EXPECT_EQ(view.shown, Numbered(25, 12));
    EXPECT_EQ(editor.page.dotsPerInch, QSizeF(96, 96));
    for (CommandId id : kPictureItems)
        EXPECT_EQ(editor.menu.State(id), id == C::MoveObjects ? kMenuChecked : kMenuEnabled) << static_cast<int>(id);
    EXPECT_TRUE(fakes.messages.shown.empty());
}

// The three left button modes exclude one another in the menu: reading a picture ticks the item of
// the mode in force, leaves the other two enabled but unticked, and does not change the mode
// itself.
TEST_F(FileCommandsTest, ReadPictureTicksTheActiveLeftButtonMode)
{
    struct Case {
        MouseMode mode;
        CommandId ticked;
    };
    const Case cases[] = {{MouseMode::Move, C::MoveObjects},
                          {MouseMode::Cover, C::CoverArea},
                          {MouseMode::Underline, C::UnderlineArea}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ticked));
        editor.mouseMode = c.mode;
        fakes.files.paths.push_back(WritePicture("foto.png", Numbered(8, 6)));
        ReadPicture(editor);
        for (CommandId id : {C::MoveObjects, C::CoverArea, C::UnderlineArea})
            EXPECT_EQ(editor.menu.State(id), id == c.ticked ? kMenuChecked : kMenuEnabled) << static_cast<int>(id);
        EXPECT_EQ(editor.mouseMode, c.mode);
    }
}

// The page is opened once, before the loop, because no case may change it; damage done by one case
// would also show in the next ones. A cancelled chooser and a missing file stay silent, while a
// file that exists but cannot be used gives one message.
TEST_F(FileCommandsTest, ReadPictureWithoutAPictureKeepsThePage)
{
    OpenPage();
    // copy() gives this image pixels of its own, so the comparison is not made against data shared
    // with the page.
    const QImage before = editor.page.pageBitmap.Image().copy();
    const int shows = view.showCount;
    struct Case {
        const char* name;
        QString chosen;
        bool message;
    };
    const Case cases[] = {
        {"cancelled", QString(), false},
        {"missing", home.File(QStringLiteral("no-existe.jpg")), false},
        {"damaged", QStringLiteral(CARTELIO_TEST_DATA "/not-a-picture.jpg"), true},
        {"too large", QStringLiteral(CARTELIO_TEST_DATA "/huge-header.png"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fakes.messages.shown.clear();
        fakes.files.paths.push_back(c.chosen);
        ReadPicture(editor);
        // The name follows the choice even when nothing is read, and becomes empty after a cancel,
        // while the caption goes on naming the picture still on the page.
        EXPECT_EQ(editor.currentFileName, c.chosen);
        EXPECT_EQ(editor.page.objects.Count(), 2);
        EXPECT_EQ(editor.page.pageBitmap.Image(), before);
        EXPECT_EQ(editor.page.backgroundBitmap.Image(), Numbered(40, 30));
        EXPECT_EQ(view.caption, QStringLiteral("foto.png"));
        EXPECT_EQ(view.fitted, QSize(40, 30));
        EXPECT_EQ(view.showCount, shows);
        EXPECT_EQ(fakes.messages.shown.size(), c.message ? 1u : 0u);
    }
}

TEST_F(FileCommandsTest, ReadPictureFromAPathTakesTheStepsAfterTheChooser)
{
    OpenPage();
    const QString path = WritePicture("soltada.png", Numbered(16, 9));
    ReadPictureFrom(editor, path);
    EXPECT_TRUE(fakes.files.asked.empty());
    EXPECT_EQ(editor.currentFileName, path);
    EXPECT_EQ(editor.page.objects.Count(), 1);
    EXPECT_EQ(editor.page.backgroundBitmap.Image(), Numbered(16, 9));
    EXPECT_EQ(view.fitted, QSize(16, 9));
    EXPECT_EQ(view.caption, QStringLiteral("soltada.png"));
    EXPECT_EQ(view.shown, Numbered(16, 9));

    // The failing read comes second on purpose: it must leave the 16 x 9 picture just read, and
    // the single message counted below also shows that the successful read gave none.
    ReadPictureFrom(editor, QStringLiteral(CARTELIO_TEST_DATA "/not-a-picture.jpg"));
    EXPECT_EQ(fakes.messages.shown.size(), 1u);
    EXPECT_EQ(editor.page.backgroundBitmap.Image(), Numbered(16, 9));
    EXPECT_EQ(view.caption, QStringLiteral("soltada.png"));
}

// The chosen name is carta.jpg in each case, but the configured format decides both the bytes and
// the extension: with kFormatPng the file written is carta.png. The page holds a green picture
// object and a framed text object, and the frame must stay out of the file.
TEST_F(FileCommandsTest, SavePictureWritesTheConfiguredFormatWithoutFrames)
{
    struct Case {
        int saveFormat;
        const char* written;
        const char* magic;
    };
    const Case cases[] = {{kFormatPng, "carta.png", "\x89PNG"}, {kFormatJpeg, "carta.jpg", "\xFF\xD8\xFF"},
                          {kFormatGif, "carta.gif", "GIF8"},    {kFormatTiff, "carta.tif", "II*"},
                          {kFormatBmp, "carta.bmp", "BM"}};
    OpenPage();
    // A framed kind with a renderer that draws nothing: only its red frame could show.
    editor.page.renderers.Set(ObjectKind::AngledText, [](Surface&, PageObject&, bool) {});
    PageObject text;
    text.kind = ObjectKind::AngledText;
    text.x = 20;
    text.y = 10;
    text.width = 6;
    text.height = 8;
    editor.page.objects[editor.page.objects.Append()] = text;
    // The picture without the frame: the object at (2, 3), 4 pixels wide and high, covers columns
    // 2 to 5 and rows 3 to 6. The text object draws nothing, so the pixel at its corner (20, 10)
    // must keep its background value, qRgb(100, 70, 200).
    QImage expected = Numbered(40, 30);
    for (int y = 3; y < 7; ++y)
        for (int x = 2; x < 6; ++x)
            expected.setPixel(x, y, qRgb(0, 255, 0));

    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        editor.settings.app.saveFormat = c.saveFormat;
        fakes.messages.shown.clear();
        const QString chosen = home.File(QStringLiteral("carta.jpg"));
        // The JPEG case leaves a file under this very name. Removing it lets the later cases start
        // without one, so that the one message counted below is the success message and not an
        // overwrite question.
        QFile::remove(chosen);
        fakes.files.paths.push_back(chosen);
        SavePicture(editor);

        ASSERT_FALSE(fakes.files.asked.empty());
        EXPECT_TRUE(fakes.files.asked.back().save);
        const QString written = home.File(QLatin1String(c.written));
        // The caption and the next chooser name the file written, not the name typed.
        EXPECT_EQ(editor.currentFileName, written);
        QFile file(written);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Reads four bytes but compares only as many as the signature has, since BMP's has two and
        // JPEG's and TIFF's have three.
        EXPECT_TRUE(file.read(4).startsWith(QByteArray(c.magic)));
        ASSERT_EQ(fakes.messages.shown.size(), 1u);
        EXPECT_EQ(fakes.messages.shown[0].text, QStringLiteral("Grabado con exito ..."));
        EXPECT_EQ(view.caption, QLatin1String(c.written));
        // JPEG is lossy, and a GIF frame holds at most 256 colours while this page has over a
        // thousand, so exact pixels are compared for the other formats only.
        if (c.saveFormat != kFormatJpeg && c.saveFormat != kFormatGif) {
            EXPECT_EQ(ReadBack(written), expected);
        }
        // The screen shows the frame again.
        EXPECT_EQ(view.shown.pixel(20, 10), 0xFFFF0000u);
    }
}

// Saving with the work keeps one copy of each raster and of the background's file: the
// background is never copied, the page keeps the file the saved work carries (the one a page
// reopened from it keeps), and a background no longer its file's picture keeps its file.
TEST_F(FileCommandsTest, SavingWithTheWorkKeepsTheBackgroundAndItsFileOnce)
{
    struct Case {
        const char* name;
        int saveFormat;
        // When false, the test sets backgroundSourceKey to 0, which breaks the tie between the
        // background and the file it came from. The page must then keep that file's bytes exactly
        // as they were read, instead of taking the stripped form.
        bool asRead;
    };
    const Case cases[] = {{"png", kFormatPng, true}, {"jpeg", kFormatJpeg, true}, {"drawn_on", kFormatPng, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenPage();
        Page& page = editor.page;
        // QByteArray is implicitly shared, so this takes a reference to the page's bytes and not a
        // copy. That is why the isDetached() check further down covers only the cases where saving
        // gives the page a new array; in the other case this variable still shares the old one.
        const QByteArray read = page.backgroundSource;
        ASSERT_FALSE(read.isEmpty());
        if (!c.asRead)
            page.backgroundSourceKey = 0;
        // constBits() does not detach, so the address identifies the pixel buffer itself. Finding
        // the same address after the save proves that the background was not replaced by an equal
        // copy, which comparing images could not show.
        const uchar* background = page.backgroundBitmap.Image().constBits();
        editor.settings.app.saveFormat = c.saveFormat;
        fakes.files.paths.push_back(home.File(QLatin1String(c.name)));
        SavePicture(editor);

        ASSERT_EQ(fakes.messages.shown.size(), 1u);
        EXPECT_EQ(fakes.messages.shown[0].text, QStringLiteral("Grabado con exito ..."));
        EXPECT_EQ(page.backgroundBitmap.Image().constBits(), background);
        EXPECT_TRUE(page.backgroundBitmap.Image().isDetached()) << "nothing else holds the background";
        EXPECT_TRUE(page.pageBitmap.Image().isDetached());
        EXPECT_EQ(page.backgroundSource, c.asRead ? StrippedPicture(read).value() : read);
        if (c.asRead) {
            EXPECT_TRUE(page.backgroundSource.isDetached()) << "no payload is left holding it";
        }
        // One pixel from the green object and one from the bare background show that the view has
        // the whole composed page again after the save.
        EXPECT_EQ(view.shown.pixel(2, 3), qRgb(0, 255, 0));
        EXPECT_EQ(view.shown.pixel(30, 20), Numbered(40, 30).pixel(30, 20));
    }
}

// A 300 dpi scan read gives the page its resolution, and the page saved, with or without
// objects, in any format that has a place for it, carries it; the rasters stay 96 dpi.
TEST_F(FileCommandsTest, ThePictureReadGivesThePageItsResolutionAndSavedFilesKeepIt)
{
    const QString scan = home.File(QStringLiteral("scan.png"));
    ASSERT_TRUE(WritePictureFile(WithDotsPerInch(Numbered(40, 30), {300, 300}), scan, PictureFormat::Png));
    for (bool withObject : {false, true})
        for (int format : {kFormatPng, kFormatJpeg, kFormatTiff, kFormatBmp}) {
            SCOPED_TRACE(format);
            fakes.files.paths.push_back(scan);
            ReadPicture(editor);
            EXPECT_EQ(editor.page.dotsPerInch, QSizeF(300, 300));
            // 3780 dots per metre is 96 dpi (96 / 0.0254 = 3779.5, rounded). The 300 dpi of the
            // scan is kept in page.dotsPerInch and is put back on the picture when it is saved.
            EXPECT_EQ(editor.page.backgroundBitmap.Image().dotsPerMeterX(), 3780);
            if (withObject) {
                PageObject object;
                object.kind = ObjectKind::Image;
                object.bitmap = QImage(4, 4, QImage::Format_RGB32);
                object.bitmap.fill(qRgb(0, 255, 0));
                object.width = object.height = 4;
                editor.page.objects[editor.page.objects.Append()] = object;
                editor.page.RefreshPage();
            }
            editor.settings.app.saveFormat = format;
            // The name has no extension, so the test reads the real path back from
            // currentFileName, which SavePicture sets to the file it wrote.
            const QString chosen = home.File(QStringLiteral("copia"));
            fakes.files.paths.push_back(chosen);
            SavePicture(editor);
            const QImage saved = ReadPictureFile(editor.currentFileName);
            ASSERT_FALSE(saved.isNull());
            // QImage stores whole dots per metre: 300 dpi becomes 11811, which is 299.9994 dpi
            // again. The comparison with 300 therefore needs DotsPerInchOf to round.
            EXPECT_EQ(DotsPerInchOf(saved), QSizeF(300, 300));
            // The second round, with an object, writes the same four names again; a file left here
            // would bring up the overwrite question.
            QFile::remove(editor.currentFileName);
        }
}

TEST_F(FileCommandsTest, SavePictureAnsweredNoKeepsTheOldFile)
{
    OpenPage();
    editor.settings.app.saveFormat = kFormatPng;
    const QString old = WritePicture("carta.png", Numbered(3, 3));
    // Queued before the save because the question is asked, and answered, inside SavePicture.
    fakes.messages.answers.push_back(MessageAnswer::No);
    fakes.files.paths.push_back(home.File(QStringLiteral("carta.png")));
    SavePicture(editor);
    ASSERT_EQ(fakes.messages.shown.size(), 1u);
    EXPECT_EQ(fakes.messages.shown[0].text, QStringLiteral("El fichero existe ...\r\nSobreescribir?"));
    EXPECT_EQ(ReadBack(old), Numbered(3, 3));
    // An answer of No still moves the caption to the chosen name, unlike a failed write, which
    // leaves the old caption.
    EXPECT_EQ(view.caption, QStringLiteral("carta.png"));
}

// A save that cannot write its file says why and leaves the page as unsaved as it was, under
// its old name.
TEST_F(FileCommandsTest, SavePictureThatFailsSaysWhyAndKeepsTheName)
{
    struct Case {
        const char* name;
        bool withObjects;   // composed with its work, or the background written as it stands
    };
    for (const Case& c : {Case{"objects", true}, Case{"background alone", false}}) {
        SCOPED_TRACE(c.name);
        OpenPage();
        if (c.withObjects) {
            // Index 2 is the object OpenPage appended. A copy of it inserted through the history
            // gives the page an unsaved change, which the failed save must not mark as saved.
            PageObject more = editor.page.objects[2];
            more.x = 20;
            editor.page.history.Insert(more);
        } else {
            editor.page.objects.Reset();
        }
        // Checks the starting point, so that the same comparison after the save means something.
        // In the second case it also shows that OpenPage began a clean history after the change
        // left by the first.
        ASSERT_EQ(editor.page.history.HasUnsavedChanges(), c.withObjects);
        const QString before = editor.currentFileName;
        const int shows = view.showCount;
        // The folder does not exist, so the file cannot be created. The extension already suits
        // the default format, JPEG, and the message can be expected to carry the chosen path
        // unchanged.
        const QString chosen = home.File(QStringLiteral("no-existe/carta.jpg"));
        fakes.files.paths.push_back(chosen);
        SavePicture(editor);

        ASSERT_EQ(fakes.messages.shown.size(), 1u);
        EXPECT_EQ(fakes.messages.shown[0].title, QStringLiteral("Programador"));
        // Only the beginning is compared, because the reason after the path is not fixed by this
        // test.
        EXPECT_TRUE(fakes.messages.shown[0].text.startsWith(QStringLiteral("No se ha podido grabar ...\r\n") +
                                                            chosen + QStringLiteral("\r\n")))
            << fakes.messages.shown[0].text.toStdString();
        EXPECT_EQ(editor.currentFileName, before);
        EXPECT_EQ(view.caption, QStringLiteral("foto.png"));
        EXPECT_EQ(editor.page.history.HasUnsavedChanges(), c.withObjects);
        EXPECT_EQ(view.showCount > shows, c.withObjects);   // the screen's composition comes back
    }
}

// No path is queued, which the fake chooser treats as a cancel. The current name becomes empty, as
// it does when reading is cancelled, but the caption stays and nothing is redrawn.
TEST_F(FileCommandsTest, SavePictureCancelledDoesNothing)
{
    OpenPage();
    const int shows = view.showCount;
    SavePicture(editor);
    EXPECT_TRUE(editor.currentFileName.isEmpty());
    EXPECT_EQ(view.showCount, shows);
    EXPECT_EQ(view.caption, QStringLiteral("foto.png"));
    EXPECT_TRUE(fakes.messages.shown.empty());
}

// Turned pictures go into the current folder, so these tests run inside an empty subfolder of the
// temporary home. Sources stay one level up, and whatever appears in the subfolder was written by
// the command. The current folder belongs to the whole process, so it is remembered first and put
// back in TearDown; otherwise later tests would start in a temporary folder.
struct RotateFileTest : FileCommandsTest {
    QString previous;
    void SetUp() override
    {
        FileCommandsTest::SetUp();
        previous = QDir::currentPath();
        QDir(home.Folder()).mkdir(QStringLiteral("aqui"));
        QDir::setCurrent(home.File(QStringLiteral("aqui")));
    }
    void TearDown() override { QDir::setCurrent(previous); }
};

TEST_F(RotateFileTest, WritesTheTurnedPictureIntoTheCurrentFolder)
{
    const QImage source = Numbered(5, 3);
    // Constant ints with constant initialisers can be read in the lambdas below without a capture.
    // A lambda with a capture would not convert to the plain function pointer that Case holds.
    const int W = 5, H = 3;
    struct Case {
        int rotation;
        QSize size;
        // Source pixel of result pixel (X, Y).
        QPoint (*from)(int X, int Y);
    };
    // Each mapping goes from result back to source. For 90, result pixel (0, 0) comes from source
    // (0, 2): the bottom left corner moves to the top left, which is a clockwise turn. For 270 it
    // comes from (4, 0), the top right corner. The value -4 keeps the size and mirrors left to
    // right.
    const Case cases[] = {
        {90, {H, W}, [](int X, int Y) { return QPoint(Y, H - 1 - X); }},        // clockwise
        {270, {H, W}, [](int X, int Y) { return QPoint(W - 1 - Y, X); }},       // anticlockwise
        {180, {W, H}, [](int X, int Y) { return QPoint(W - 1 - X, H - 1 - Y); }},
        {-4, {W, H}, [](int X, int Y) { return QPoint(W - 1 - X, Y); }},
    };
    editor.settings.app.saveFormat = kFormatPng;
    const QString path = WritePicture("fuente.png", source);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotation);
        editor.fileRotation = c.rotation;
        fakes.messages.shown.clear();
        fakes.files.paths.push_back(path);
        RotatePictureFile(editor);
        const QImage result = ReadBack(home.File(QStringLiteral("aqui/Migrado.png")));
        // Must stop the test on a mismatch: with another size the mapping below would ask for
        // source pixels outside the 5 x 3 picture.
        ASSERT_EQ(result.size(), c.size);
        for (int Y = 0; Y < result.height(); ++Y)
            for (int X = 0; X < result.width(); ++X)
                EXPECT_EQ(result.pixel(X, Y), source.pixel(c.from(X, Y))) << X << ", " << Y;
        ASSERT_EQ(fakes.messages.shown.size(), 1u);   // overwritten without a question
        EXPECT_EQ(fakes.messages.shown[0].text, QStringLiteral("Grabado con exito ..."));
    }
    // The page and the window are not touched.
    EXPECT_EQ(view.showCount, 0);
    EXPECT_TRUE(view.caption.isEmpty());
    // The page still has its starting size, so the turned file never passed through it.
    EXPECT_EQ(editor.page.pageBitmap.Size(), QSize(Page::kStartWidth, Page::kStartHeight));
}

TEST_F(RotateFileTest, DefaultFormatAndFailures)
{
    // 30 x 20 turned clockwise with the default format: Migrado.jpg, 20 x 30.
    fakes.files.paths.push_back(WritePicture("ancha.png", Numbered(30, 20)));
    RotatePictureFile(editor);
    EXPECT_EQ(QImageReader(home.File(QStringLiteral("aqui/Migrado.jpg"))).size(), QSize(20, 30));

    // Clears the successful result, so that the empty folder checked at the end proves that a
    // cancel, a missing file and a damaged one each write nothing.
    QFile::remove(home.File(QStringLiteral("aqui/Migrado.jpg")));
    for (const QString& chosen : {QString(), home.File(QStringLiteral("no-existe.png")),
                                  QStringLiteral(CARTELIO_TEST_DATA "/not-a-picture.jpg")}) {
        fakes.files.paths.push_back(chosen);
        RotatePictureFile(editor);
    }
    EXPECT_TRUE(QDir(home.File(QStringLiteral("aqui"))).entryList(QDir::Files).isEmpty());
}

// A turned picture that cannot be written says why, by either way of turning.
TEST_F(RotateFileTest, AFailedWriteSaysWhy)
{
    struct Case {
        const char* source;
        int saveFormat;
    };
    // The pairs cover a source and target of the same format, for PNG and for JPEG, and a PNG
    // source written as JPEG.
    const Case cases[] = {{"fuente.png", kFormatPng}, {"fuente.jpg", kFormatJpeg}, {"fuente.png", kFormatJpeg}};
    const QString png = WritePicture("fuente.png", Numbered(16, 16));
    ASSERT_TRUE(WritePictureFile(Numbered(16, 16), home.File(QStringLiteral("fuente.jpg")), PictureFormat::Jpeg));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        SCOPED_TRACE(c.saveFormat);
        editor.settings.app.saveFormat = c.saveFormat;
        fakes.messages.shown.clear();
        fakes.files.paths.push_back(home.File(QLatin1String(c.source)));
        {
            // Ten bytes is less than any of these pictures needs, so the write breaks off early.
            // The fault lasts until the closing brace and is gone before the results are checked.
            AtomicWriteFault fault(10);
            RotatePictureFile(editor);
        }
        const QString target = RotatedPictureName(c.saveFormat);
        ASSERT_EQ(fakes.messages.shown.size(), 1u);
        EXPECT_EQ(fakes.messages.shown[0].title, QStringLiteral("Programador"));
        EXPECT_EQ(fakes.messages.shown[0].text, QStringLiteral("No se ha podido grabar ...\r\n") + target +
                                                    QStringLiteral("\r\nNo space left on device"));
        // A write that breaks off must not leave a partial picture under the final name. The cases
        // need this too, since two of them share the same JPEG target.
        EXPECT_FALSE(QFile::exists(target));
    }
    EXPECT_TRUE(view.caption.isEmpty());
}

} // namespace
} // namespace cartelio
