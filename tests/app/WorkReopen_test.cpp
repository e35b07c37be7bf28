// Saving a page and reading the saved picture back: the work it carries rebuilds the page.
#include "app/CanvasMouse.h"
#include "app/Dispatcher.h"
#include "app/Editor.h"
#include "app/commands/FileCommands.h"
#include "app/commands/ObjectCommands.h"
#include "page/ObjectFields.h"
#include "page/ShapeSettings.h"
#include "page/WorkPayload.h"
#include "codecs/PayloadCarriage.h"
#include "codecs/PictureCodec.h"
#include "codecs/PictureStripping.h"
#include "support/ExifFixture.h"
#include "support/EditorTest.h"
#include "support/PrivateFiles.h"

#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QtEndian>

#include <functional>
#include <gtest/gtest.h>
#include <zlib.h>

namespace cartelio {
namespace {

// Restarted::Asked compares this text character by character, line break included, so it has to
// change together with the program's question.
const QString kKeepsObjects = QStringLiteral("Esta imagen guarda sus objetos ...\r\nSeguir editandolos?");

// A picture whose channels vary with position and seed, so that a shifted, turned or swapped
// picture shows up as different pixels. Values wrap at 256; with seed 1 the pixel (2, 3) is (11,
// 24, 7).
QImage Numbered(int w, int h, int seed)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb((5 * x + seed) & 255, (7 * y + 3 * seed) & 255, (x * y + seed) & 255));
    return image;
}

// A file that cannot be opened gives an empty array, the same as an empty file.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QImage Decoded(const QString& path)
{
    // QImage equality takes in the pixel format and the colour space, so both are brought to one
    // form before callers compare the result with a page's picture.
    QImage image = QImageReader(path).read().convertToFormat(QImage::Format_RGB32);
    image.setColorSpace(QColorSpace());   // a PNG written says sRGB
    return image;
}

// Every saved field of two records (ObjectFields.h), the bitmap by its pixels.
void ExpectSameRecord(const PageObject& a, const PageObject& b)
{
    for (const ObjectField& field : kObjectFields) {
        // Fields whose `since` is 0 are left out, and bitmap fields wait for the pixel comparison
        // below.
        if (field.since != 0 && field.coding != FieldCoding::Bitmap) {
            EXPECT_TRUE(SameValue(field, a, b)) << field.name;
        }
    }
    // Checked on its own so that a bitmap present on one side alone fails even when `a` is the
    // side without one.
    EXPECT_EQ(a.bitmap.isNull(), b.bitmap.isNull());
    if (!a.bitmap.isNull()) {
        // Both sides go to one format first, so a bitmap that came back in another storage format
        // but with the same colours still counts as equal.
        EXPECT_TRUE(a.bitmap.convertToFormat(QImage::Format_RGB32) == b.bitmap.convertToFormat(QImage::Format_RGB32));
    }
}

// A text of `kind` in 18-point bold DejaVu Serif, red, in a box of `box`.
PageObject TextObject(ObjectKind kind, const QString& text, std::int16_t alignment = 0, QSize box = {24, 28})
{
    // Fields not named here keep the record's defaults. The back colour is a real colour for
    // aligned text and -2 for the other kinds.
    return PageObject{.width = box.width(), .height = box.height(),
                      .backColour = kind == ObjectKind::AlignedText ? RgbColour(230, 230, 120) : -2,
                      .textColour = RgbColour(200, 20, 20), .kind = kind, .pointSize = 18, .alignment = alignment,
                      .faceName = QStringLiteral("DejaVu Serif"), .styleBits = 1, .text = text};
}

// One record of each kind that is not a picture, as their insertions leave them.
struct Kind {
    const char* name;
    // Builds a new record at each call, so a test can change the one it gets without touching the
    // table.
    std::function<PageObject()> make;
};

const std::vector<Kind>& DrawnKinds()
{
    // Built at the first call and shared by the tests, which pick entries by index: 0 is the
    // angled text, 1 the lined text, 3 the shape and 4 the arrow. A new kind belongs at the end,
    // or those indices have to follow.
    static const std::vector<Kind> kinds = {
        {"AngledText",
         [] {
             PageObject o = TextObject(ObjectKind::AngledText, QStringLiteral("Oferta \u00f1and\u00fa"));
             o.rotation = 300;
             return o;
         }},
        {"LinedText",
         [] {
             return TextObject(ObjectKind::LinedText, QStringLiteral("uno\r\ndos\r\ntres\r\n"), kAlignRight);
         }},
        {"AlignedText",
         [] {
             PageObject o = TextObject(ObjectKind::AlignedText, QStringLiteral("Un parrafo que se reparte en el area."),
                                       kAlignJustified, {160, 90});
             o.frameOn = 1;
             o.frameFill = RgbColour(10, 200, 240);
             o.frameColour = RgbColour(0, 0, 120);
             return o;
         }},
        {"Shape",
         [] {
             return ShapeObject({.rounded = 1, .fillStyle = 5, .penStyle = 0, .penWidth = 3,
                                 .borderColour = RgbColour(0, 120, 0), .fillColour = RgbColour(250, 0, 100),
                                 .cornerRounding = 30, .shapeWidth = 120, .shapeHeight = 70});
         }},
        {"Arrow",
         [] {
             return PageObject{.width = 10, .height = 10, .kind = ObjectKind::Arrow,
                               .arrow = {.length = 80, .colour = RgbColour(0, 0, 255), .heads = 2, .penWidth = 4,
                                         .direction = 3, .closedHead = 1, .headSize = 14}};
         }},
        {"Bubble",
         [] {
             return PageObject{.width = 50, .height = 50, .kind = ObjectKind::Bubble,
                               .bubbleColour = RgbColour(255, 200, 0), .glyph = "a", .glyphSize = 60};
         }},
        {"Month",
         [] {
             return PageObject{.width = 150, .height = 120, .backColour = RgbColour(255, 250, 200),
                               .kind = ObjectKind::Month, .year = 2026, .month = 2, .borderColour = RgbColour(90, 0, 0),
                               .pointSize = 9, .includeHolidays = 1, .framed = 1, .alignment = 2};
         }},
    };
    return kinds;
}

// The picture insertions, each with the file it inserts.
struct PictureKind {
    const char* name;
    // The insertion command itself, which takes its file name from the prompts; AddPicture queues
    // that name before the call.
    void (*insert)(Editor&);
    const char* file;
};

// The files are those WriteSources makes, and Moved deletes them by name, so a new source file has
// to be added in both places. Tests use entry 0 as the logo.
const std::vector<PictureKind> kPictureKinds = {
    {"Image", InsertPicture, "logo.png"},
    {"TransparentImage", InsertTransparentPicture, "sello.bmp"},
    {"RotatedImage", InsertTurnedPicture, "flecha.jpg"},
    {"RotatedTransparentImage", InsertTurnedTransparentPicture, "marca.bmp"},
};

// A second program run: its own folder and prompts, as after a restart.
struct Restarted {
    // `home` and `fakes` stand before `editor` because members are initialised in declaration
    // order and the editor is built from both.
    testing::TempHome home;
    testing::FakePrompts fakes;
    Editor editor{fakes.Get(), home.Folder()};
    testing::RecordingPageView view;
    Restarted()
    {
        RunStartup(editor);
        editor.page.SetView(&view);
    }
    // The body of a destructor runs before the members are destroyed, so the dialogs are discarded
    // while the editor still exists.
    ~Restarted() { ui::DiscardProgramDialogs(); }
    void Read(const QString& path, MessageAnswer answer = MessageAnswer::Yes)
    {
        // Answer and path are queued before the command runs, since it asks for them while
        // running. The answer is queued whether or not the question comes; Asked tells whether it
        // did.
        fakes.messages.answers.push_back(answer);
        fakes.files.paths.push_back(path);
        ReadPicture(editor);
    }
    bool Asked() const
    {
        // Looks through every message this run has shown, so its result speaks of one file only as
        // long as a run reads a single one.
        for (const auto& shown : fakes.messages.shown)
            if (shown.text == kKeepsObjects && shown.title == kProgramTitle && shown.buttons == MessageButtons::YesNo)
                return true;
        return false;
    }
    QImage FileComposition() { return editor.page.FileComposition(); }
};

struct WorkReopenTest : testing::EditorTest {
    void SetUp() override
    {
        // The base fixture comes first, as the steps below use its home folder, prompts and
        // editor. Each test then starts with foto.jpg, 300 x 240, as the background and no objects
        // on the page.
        EditorTest::SetUp();
        QDir().mkpath(home.File(QStringLiteral("trabajo")));
        WriteSources();
        fakes.files.paths.push_back(home.File(QStringLiteral("foto.jpg")));
        ReadPicture(editor);
        ASSERT_FALSE(editor.page.backgroundBitmap.IsNull());
    }

    void WriteSources()
    {
        ASSERT_TRUE(WritePictureFile(Numbered(300, 240, 1), home.File(QStringLiteral("foto.jpg")), PictureFormat::Jpeg));
        ASSERT_TRUE(WritePictureFile(Numbered(30, 20, 2), home.File(QStringLiteral("logo.png")), PictureFormat::Png));
        QImage stamp = Numbered(24, 16, 3);
        // Twelve pixels of one colour in row 5 of 16. The vertically mirrored copy written as
        // marca.bmp has them in row 10, so the two stamps cannot be mistaken for each other.
        for (int x = 0; x < 12; ++x)
            stamp.setPixel(x, 5, 0xFFFF00FFu);
        ASSERT_TRUE(WritePictureFile(stamp, home.File(QStringLiteral("sello.bmp")), PictureFormat::Bmp));
        ASSERT_TRUE(WritePictureFile(Numbered(21, 13, 4), home.File(QStringLiteral("flecha.jpg")), PictureFormat::Jpeg));
        ASSERT_TRUE(WritePictureFile(stamp.mirrored(), home.File(QStringLiteral("marca.bmp")), PictureFormat::Bmp));
    }

    void AddDrawn(const Kind& kind, QPoint at)
    {
        PageObject object = kind.make();
        object.x = at.x();
        object.y = at.y();
        // Append gives the index of the new record, which is then overwritten whole. This goes
        // past the page's history; tests that need the insertion to count as an unsaved change
        // call history.Insert instead.
        editor.page.objects[editor.page.objects.Append()] = object;
    }

    void AddPicture(const PictureKind& kind, QPoint at, int turn = 90)
    {
        // The rotation and the file name must be in place before the insertion command runs, as it
        // takes no arguments but the editor.
        editor.fileRotation = turn;
        fakes.files.paths.push_back(home.File(QLatin1String(kind.file)));
        kind.insert(editor);
        // Records count from 1, so Count() is the index of the last one, here the picture just
        // inserted. Its position is replaced by the one the test wants.
        PageObject& last = editor.page.objects[editor.page.objects.Count()];
        last.x = at.x();
        last.y = at.y();
    }

    // Each kind alone on the page in turn, a drawn one at (40, 50), a picture at (60, 30):
    // `check` runs with the page holding that one object, told its kind's name.
    void ForEachKindAlone(const std::function<void(const std::string&)>& check)
    {
        // The page is emptied before each kind. A check that deletes the source files must write
        // them again, or the next picture insertion finds nothing to read.
        for (const Kind& kind : DrawnKinds()) {
            editor.page.objects.Reset();
            AddDrawn(kind, {40, 50});
            check(kind.name);
        }
        for (const PictureKind& kind : kPictureKinds) {
            editor.page.objects.Reset();
            AddPicture(kind, {60, 30});
            check(kind.name);
        }
    }

    // One object of every drawn kind, then of every picture kind: the n-th (from 1) at
    // `at(n)`, a picture turned by `turn(n)`.
    void AddEveryKind(const std::function<QPoint(int)>& at, const std::function<int(int)>& turn = [](int) { return 90; })
    {
        // The count runs on from the drawn kinds to the pictures: with seven drawn kinds, the
        // pictures get 8 to 11.
        int step = 0;
        for (const Kind& kind : DrawnKinds())
            AddDrawn(kind, at(++step));
        for (const PictureKind& kind : kPictureKinds) {
            ++step;
            AddPicture(kind, at(step), turn(step));
        }
    }

    // Saves the page in `format` as trabajo/cartel + its extension; the file's path.
    QString Save(int format)
    {
        editor.settings.app.saveFormat = format;
        editor.page.RefreshPage();
        // The name offered ends in .jpg whatever the format, so the path returned below is right
        // only if saving replaces the extension with that of the format. Formats other than PNG
        // and GIF count as JPEG here; the BMP and TIFF test queues its own names.
        fakes.files.paths.push_back(home.File(QStringLiteral("trabajo/cartel.jpg")));
        SavePicture(editor);
        const QString ext = format == kFormatPng ? QStringLiteral(".png") : format == kFormatGif ? QStringLiteral(".gif")
                                                                                                  : QStringLiteral(".jpg");
        return home.File(QStringLiteral("trabajo/cartel") + ext);
    }

    // The file moved to another folder than the one it was saved in and its sources deleted.
    QString Moved(const QString& saved)
    {
        const QString elsewhere = home.File(QStringLiteral("otra"));
        QDir().mkpath(elsewhere);
        const QString moved = elsewhere + QStringLiteral("/") + QFileInfo(saved).fileName();
        // QFile::rename does not overwrite, so a file left by an earlier round has to go first.
        QFile::remove(moved);
        EXPECT_TRUE(QFile::rename(saved, moved));
        // With the sources gone, a page can be rebuilt only from what the saved picture carries.
        for (const char* name : {"foto.jpg", "logo.png", "sello.bmp", "flecha.jpg", "marca.bmp"})
            QFile::remove(home.File(QLatin1String(name)));
        return moved;
    }

    QImage FileComposition() { return editor.page.FileComposition(); }

    // Saved in `format`, moved to another folder with its sources gone, read back by a
    // restarted program: the same records and background, composed into the same page.
    void ExpectRoundTrip(int format)
    {
        // Taken before saving, so the rebuilt page is compared with the page itself and not with
        // what a lossy format made of it.
        const QImage page = FileComposition();
        Restarted run;
        run.Read(Moved(Save(format)));
        // Puts back the sources that Moved deleted, so a loop can insert pictures again in its
        // next round.
        WriteSources();
        ExpectRebuilt(run);
        EXPECT_TRUE(run.FileComposition() == page);
    }

    // Compares against the page that was saved, which therefore must not change between the save
    // and this call. A failed ASSERT leaves only this function; the calling test goes on.
    void ExpectRebuilt(Restarted& run)
    {
        EXPECT_TRUE(run.Asked());
        const Page& before = editor.page;
        const Page& after = run.editor.page;
        ASSERT_EQ(after.objects.Count(), before.objects.Count());
        // Objects start at index 2: a page without objects already counts one record.
        for (int i = 2; i <= before.objects.Count(); ++i) {
            SCOPED_TRACE(i);
            ExpectSameRecord(after.objects[i], before.objects[i]);
        }
        EXPECT_TRUE(after.backgroundBitmap.Image() == before.backgroundBitmap.Image());
        EXPECT_EQ(run.editor.menu.State(CommandId::SavePicture), kMenuEnabled);
    }
};

TEST_F(WorkReopenTest, EachKindAloneComesBackInPngAndJpeg)
{
    // Eleven kinds in two formats make 22 round trips, each with a restarted program of its own.
    // The trace names the kind and format, as the failing line is shared by them all.
    for (int format : {kFormatPng, kFormatJpeg}) {
        ForEachKindAlone([&](const std::string& name) {
            SCOPED_TRACE(name + (format == kFormatPng ? " png" : " jpeg"));
            ExpectRoundTrip(format);
        });
    }
}

TEST_F(WorkReopenTest, APngRebuildsTheSavedPicturePixelForPixel)
{
    const int drawn = static_cast<int>(DrawnKinds().size());
    // Drawn kinds step down to the right, from (40, 40) to (220, 190). Pictures run back to the
    // left, from (40, 170) to (-20, 230), so the last one begins outside the page. Odd numbers
    // turn by 270 and even ones by -4, which takes in a negative angle.
    AddEveryKind([drawn](int n) { return n <= drawn ? QPoint(10 + 30 * n, 15 + 25 * n) : QPoint(200 - 20 * n, 10 + 20 * n); },
                 [](int n) { return n % 2 ? 270 : -4; });
    const QString saved = Save(kFormatPng);
    // Decoded before Moved renames the file away from this path.
    const QImage written = Decoded(saved);

    Restarted run;
    run.Read(Moved(saved));
    ExpectRebuilt(run);
    // PNG loses nothing, so the rebuilt page must match the very pixels in the file, not just the
    // page before saving.
    EXPECT_TRUE(run.FileComposition() == written);
}

TEST_F(WorkReopenTest, JpegAndGifRebuildThePageAsItWasBeforeCompression)
{
    // These formats may change colours, so the round trip compares with the page's composition
    // instead of the decoded file.
    for (int format : {kFormatJpeg, kFormatGif}) {
        SCOPED_TRACE(format);
        editor.page.objects.Reset();
        const int drawn = static_cast<int>(DrawnKinds().size());
        // The last two pictures get y = 260 and 285, past the 240 rows of the background: records
        // off the page must come back too.
        AddEveryKind([drawn](int n) { return n <= drawn ? QPoint(12 + 25 * n, 20 + 20 * n) : QPoint(150, 10 + 25 * n); });
        ExpectRoundTrip(format);
    }
}

TEST_F(WorkReopenTest, ACoveredAndUnderlinedBackgroundComesBackAsItWas)
{
    AddDrawn(DrawnKinds()[0], {30, 30});
    // What a cover and an underline leave in the background.
    QImage& background = editor.page.backgroundBitmap.Image();
    // Dividing and multiplying by 8 gives flat blocks: x = 57 becomes 56 and y = 100 becomes 96.
    // The result is nothing that reading foto.jpg again could give.
    for (int y = 100; y < 140; ++y)
        for (int x = 50; x < 120; ++x)
            background.setPixel(x, y, qRgb(x / 8 * 8, y / 8 * 8, 0));
    editor.page.backgroundBitmap.SetPenWidth(2);
    editor.page.backgroundBitmap.DrawBox(150, 20, 260, 60, 0, RgbColour(255, 128, 0), -2, 0);
    // Makes sure that the edits took the page off its file. Otherwise the round trips below would
    // only repeat the case of an untouched background.
    EXPECT_FALSE(editor.page.BackgroundAsRead());

    for (int format : {kFormatPng, kFormatJpeg}) {
        SCOPED_TRACE(format);
        ExpectRoundTrip(format);
    }
}

TEST_F(WorkReopenTest, TheFileGrowsByItsSourcesAndTheRecordsOnly)
{
    const int drawn = static_cast<int>(DrawnKinds().size());
    AddEveryKind([drawn](int n) { return n <= drawn ? QPoint(10 + 20 * n, 10 + 20 * n) : QPoint(100, 10 + 20 * n); });
    // The same logo twice is carried once.
    AddPicture(kPictureKinds[0], {5, 200});

    qint64 sources = 0;
    for (const char* name : {"foto.jpg", "logo.png", "sello.bmp", "flecha.jpg", "marca.bmp"})
        sources += QFileInfo(home.File(QLatin1String(name))).size();
    // The records uncompressed (ObjectFields.h), and the headers.
    qint64 records = 1024;
    for (int i = 2; i <= editor.page.objects.Count(); ++i)
        records += SavedRecordSize(editor.page.objects[i]);

    for (int format : {kFormatPng, kFormatJpeg}) {
        SCOPED_TRACE(format);
        const QString withWork = Save(format);
        const qint64 grown = QFileInfo(withWork).size();
        // The same page written without the work.
        const QString plain = home.File(QStringLiteral("plain"));
        // The name has no extension, so the format is passed explicitly.
        ASSERT_TRUE(WritePictureFile(FileComposition(), plain,
                                     format == kFormatPng ? PictureFormat::Png : PictureFormat::Jpeg));
        EXPECT_GT(grown, QFileInfo(plain).size());
        // The growth is bounded above by the source files plus the uncompressed records, and the
        // check before it proves that the file does carry something.
        EXPECT_LE(grown - QFileInfo(plain).size(), sources + records);
    }
}

// A phone photo stored sideways with a colour profile, read as the page at a resolution of
// its own: saved with work in each format, it is carried as its stripped file (no EXIF) and
// comes back upright, in the colours it was read in and at its resolution.
TEST_F(WorkReopenTest, ASidewaysPhotoWithAProfileComesBackAsItsFileUprightAtItsResolution)
{
    QByteArray photo = ReadAll(home.File(QStringLiteral("foto.jpg")));
    // An APP2 segment with the standard ICC header: the 12-byte identifier with its closing NUL,
    // then chunk 1 of 1. The length 14 is given because the NUL would otherwise end the string
    // early.
    photo = test::WithJpegSegment(photo, 0xE2, QByteArray("ICC_PROFILE\0\x01\x01", 14) +
                                                    QColorSpace(QColorSpace::AdobeRgb).iccProfile());
    // Orientation 6 means that the stored picture has to be turned a quarter to stand upright, so
    // the 300 x 240 file is read as 240 x 300.
    photo = test::WithJpegSegment(photo, 0xE1, test::ExifApp1(test::MakeExifBlock({6})));
    const QString path = home.File(QStringLiteral("movil.jpg"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(photo);
    }
    fakes.files.paths.push_back(path);
    ReadPicture(editor);
    ASSERT_EQ(editor.page.backgroundBitmap.Image().size(), QSize(240, 300));
    // Different values for the two axes, so that a swap when the picture is turned would be
    // noticed.
    editor.page.dotsPerInch = QSizeF(300, 150);
    AddDrawn(DrawnKinds()[0], {20, 20});
    const QByteArray stripped = StrippedPicture(photo).value();

    for (int format : {kFormatPng, kFormatJpeg, kFormatGif}) {
        SCOPED_TRACE(format);
        const QString saved = Save(format);
        const QByteArray payload = FindPicturePayload(ReadAll(saved));
        // The stripped file must lie in the payload byte for byte, neither compressed nor encoded
        // again.
        EXPECT_TRUE(payload.contains(stripped));
        // These six bytes open the EXIF data in a JPEG APP1 segment; the length is explicit
        // because of the NULs.
        EXPECT_FALSE(payload.contains(QByteArray("Exif\0\0", 6)));
        Restarted run;
        run.Read(saved);
        ExpectRebuilt(run);
        // The pixels are upright after reading, yet the orientation is kept as well, since the
        // carried file is still the sideways one.
        EXPECT_EQ(run.editor.page.backgroundOrientation, 6);
        EXPECT_EQ(run.editor.page.dotsPerInch, QSizeF(300, 150));
        EXPECT_TRUE(run.editor.page.BackgroundAsRead());
    }
}

TEST_F(WorkReopenTest, AnsweringNoReadsThePlainPicture)
{
    AddDrawn(DrawnKinds()[3], {20, 20});
    const QString saved = Save(kFormatPng);

    Restarted run;
    run.Read(saved, MessageAnswer::No);
    EXPECT_TRUE(run.Asked());
    // One record means no objects: after No, the shape exists only as pixels in the background.
    EXPECT_EQ(run.editor.page.objects.Count(), 1);
    EXPECT_TRUE(run.editor.page.backgroundBitmap.Image() == Decoded(saved));
}

TEST_F(WorkReopenTest, APictureReadPlainKeepsItsFileWithoutTheWorkItCarried)
{
    AddDrawn(DrawnKinds()[3], {20, 20});
    const QString saved = Save(kFormatPng);
    Restarted run;
    run.Read(saved, MessageAnswer::No);
    ASSERT_TRUE(run.editor.page.BackgroundAsRead());
    // The background source is what a later save carries, so the work of the first page must
    // already be out of it, while its pixels stay the same.
    EXPECT_TRUE(FindPicturePayload(run.editor.page.backgroundSource).isEmpty());
    EXPECT_TRUE(ReadPictureData(run.editor.page.backgroundSource) == Decoded(saved));

    // Its own work, saved on top of that picture, comes back as itself.
    PageObject text = DrawnKinds()[0].make();
    // Goes through the history, as an insertion in the program does.
    run.editor.page.history.Insert(text);
    run.editor.settings.app.saveFormat = kFormatJpeg;
    run.fakes.files.paths.push_back(run.home.File(QStringLiteral("encima.jpg")));
    SavePicture(run.editor);
    Restarted again;
    again.Read(run.home.File(QStringLiteral("encima.jpg")));
    // The empty page's record and the new text. The shape of the first page must not return as an
    // object; it is part of the background's pixels.
    ASSERT_EQ(again.editor.page.objects.Count(), 2);
    EXPECT_EQ(again.editor.page.objects[2].kind, ObjectKind::AngledText);
    EXPECT_TRUE(again.editor.page.backgroundBitmap.Image() == Decoded(saved));
}

// Files with the work taken out, damaged or from a later version read as plain pictures,
// without the question.
TEST_F(WorkReopenTest, AnUnusablePayloadReadsAsAPlainPictureWithoutAQuestion)
{
    AddDrawn(DrawnKinds()[1], {20, 20});
    const QString saved = Save(kFormatPng);
    const QByteArray file = ReadAll(saved);
    const QByteArray payload = FindPicturePayload(file);
    ASSERT_FALSE(payload.isEmpty());

    // A payload byte changed inside the file: the PNG stays readable, the work does not.
    const qsizetype inside = file.indexOf(payload) + payload.size() / 2;
    QByteArray damaged = file;
    damaged[inside] = static_cast<char>(damaged[inside] ^ 0x40);
    // A version from a later program, its checksum made right.
    QByteArray newer = payload;
    newer[8] = static_cast<char>(kWorkPayloadVersion + 1);
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"removed", WithoutPicturePayload(file)},
        {"damaged", damaged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = home.File(QLatin1String(c.name) + QStringLiteral(".png"));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(c.bytes);
        // Closed before reading, so that the buffered bytes are on disk.
        out.close();
        Restarted run;
        // Read answers Yes, so if the question did come, the object would be rebuilt and the count
        // below would fail too.
        run.Read(path);
        EXPECT_FALSE(run.Asked());
        EXPECT_EQ(run.editor.page.objects.Count(), 1);
        EXPECT_TRUE(run.editor.page.backgroundBitmap.Image() == Decoded(saved));
    }
    EXPECT_FALSE(ReadWorkPayload(newer).has_value());
}

TEST_F(WorkReopenTest, ARebuiltPageCanBeSavedAndReopenedAgain)
{
    AddDrawn(DrawnKinds()[0], {20, 20});
    AddPicture(kPictureKinds[0], {80, 80});
    Restarted first;
    // Moved also deletes foto.jpg and logo.png, so the second save has to take its sources from
    // what the first file carried.
    first.Read(Moved(Save(kFormatPng)));
    ASSERT_EQ(first.editor.page.objects.Count(), 3);
    EXPECT_TRUE(first.editor.page.BackgroundAsRead());
    // Record 3 is the logo, after the text at 2. The move is relative: x goes from 80 to 95.
    first.editor.page.MoveObject(3, {15, -5});
    // Composed after the move, so the second run must show the change and not the page as first
    // reopened.
    const QImage moved = first.FileComposition();

    first.editor.settings.app.saveFormat = kFormatJpeg;
    first.fakes.files.paths.push_back(first.home.File(QStringLiteral("otra.jpg")));
    SavePicture(first.editor);
    ASSERT_FALSE(FindPicturePayload(ReadAll(first.home.File(QStringLiteral("otra.jpg")))).isEmpty());
    Restarted second;
    second.Read(first.home.File(QStringLiteral("otra.jpg")));
    ASSERT_EQ(second.editor.page.objects.Count(), 3);
    EXPECT_EQ(second.editor.page.objects[3].x, 95);
    EXPECT_TRUE(second.FileComposition() == moved);
}

TEST_F(WorkReopenTest, SettingsRecordsAreThoseOfTheLastObjectOfEachKind)
{
    AddDrawn(DrawnKinds()[3], {20, 20});
    // Same kind as the first shape but with another pen width and type, so the check can tell
    // which of the two filled the dialog's settings.
    PageObject second = DrawnKinds()[3].make();
    second.penWidth = 7;
    second.shapeType = 7002;
    editor.page.objects[editor.page.objects.Append()] = second;
    // The arrow comes last on the page, so the shape's settings must be found by kind and not
    // taken from the final record.
    AddDrawn(DrawnKinds()[4], {60, 60});
    Restarted run;
    run.Read(Save(kFormatPng));
    EXPECT_TRUE(run.editor.objectDialogs.shape == ShapeSettingsOf(second));
    EXPECT_TRUE(run.editor.objectDialogs.arrow == DrawnKinds()[4].make().arrow);
}

TEST_F(WorkReopenTest, BmpAndTiffAreWrittenWithoutWork)
{
    AddDrawn(DrawnKinds()[0], {20, 20});
    for (int format : {kFormatBmp, kFormatTiff}) {
        editor.settings.app.saveFormat = format;
        const QString name = format == kFormatBmp ? QStringLiteral("trabajo/c.bmp") : QStringLiteral("trabajo/c.tif");
        // Queued with the extension of its format, as Save knows no name for these two.
        fakes.files.paths.push_back(home.File(name));
        SavePicture(editor);
        const QByteArray written = ReadAll(home.File(name));
        ASSERT_FALSE(written.isEmpty());
        const QString plain = home.File(QStringLiteral("plain"));
        ASSERT_TRUE(WritePictureFile(FileComposition(), plain,
                                     format == kFormatBmp ? PictureFormat::Bmp : PictureFormat::Tiff));
        // Equal bytes leave no room for a payload, whatever form it might take.
        EXPECT_EQ(written, ReadAll(plain));
    }
}

TEST_F(WorkReopenTest, APageWithoutObjectsIsWrittenAsItsPictureAlone)
{
    // As read, then with a cover on it: the file is the plain picture of the background.
    for (bool covered : {false, true}) {
        // Both rounds use the same page: the second starts from the background as read and paints
        // a blue cover of 80 x 40 on it.
        SCOPED_TRACE(covered);
        if (covered) {
            QImage& background = editor.page.backgroundBitmap.Image();
            for (int y = 10; y < 50; ++y)
                for (int x = 10; x < 90; ++x)
                    background.setPixel(x, y, qRgb(0, 0, 255));
            editor.page.RefreshPage();
        }
        for (int format : {kFormatPng, kFormatJpeg, kFormatGif}) {
            SCOPED_TRACE(format);
            const QString saved = Save(format);
            const QString plain = home.File(QStringLiteral("plain"));
            ASSERT_TRUE(WritePictureFile(editor.page.backgroundBitmap.Image(), plain,
                                         format == kFormatPng    ? PictureFormat::Png
                                         : format == kFormatJpeg ? PictureFormat::Jpeg
                                                                 : PictureFormat::Gif));
            // Compared as bytes: without objects nothing may be added, not even once the
            // background differs from its file.
            EXPECT_EQ(ReadAll(saved), ReadAll(plain));
            // Leaving out the work must not leave the page marked as unsaved.
            EXPECT_FALSE(editor.page.history.HasUnsavedChanges());
            Restarted run;
            run.Read(saved);
            EXPECT_FALSE(run.Asked());
            EXPECT_EQ(run.editor.page.objects.Count(), 1);
        }
    }
}

TEST_F(WorkReopenTest, ARebuiltPageIsSavedAndDeshacerTakesItsObjectsFromTheLast)
{
    AddDrawn(DrawnKinds()[0], {20, 20});
    AddDrawn(DrawnKinds()[3], {50, 50});
    AddPicture(kPictureKinds[0], {80, 80});
    Restarted run;
    run.Read(Save(kFormatPng));
    ASSERT_EQ(run.editor.page.objects.Count(), 4);
    // A page just rebuilt matches its file, so it starts as saved; the first undo below changes
    // that.
    EXPECT_FALSE(run.editor.page.history.HasUnsavedChanges());
    // The kind of the last record after each undo. The records are text, shape and logo at 2 to 4,
    // so removing the logo leaves the shape, then the text, then the first record, whose kind is
    // None.
    for (ObjectKind left : {ObjectKind::Shape, ObjectKind::AngledText, ObjectKind::None}) {
        RunCommand(run.editor, CommandId::Undo);
        EXPECT_EQ(run.editor.page.objects[run.editor.page.objects.Count()].kind, left);
        EXPECT_TRUE(run.editor.page.history.HasUnsavedChanges());
    }
    EXPECT_EQ(run.editor.page.objects.Count(), 1);
    // One undo more than there are objects must leave the first record in place.
    RunCommand(run.editor, CommandId::Undo);
    EXPECT_EQ(run.editor.page.objects.Count(), 1);
}

TEST_F(WorkReopenTest, OnlyASaveThatWroteTheFileMarksTheWorkSaved)
{
    editor.settings.app.saveFormat = kFormatPng;
    const QString name = home.File(QStringLiteral("trabajo/cartel.png"));
    // Puts a file at the target name, so that saving there has to ask about overwriting.
    ASSERT_TRUE(WritePictureFile(Numbered(4, 4, 0), name, PictureFormat::Png));
    // Inserted through the history, so the page has an unsaved change before the first case.
    editor.page.history.Insert(DrawnKinds()[0].make());
    struct Case {
        const char* name;
        QString chosen;
        MessageAnswer overwrite;
        bool saved;
    };
    // The cases share one page and its unsaved mark, so the one that does save must stay last.
    for (const Case& c : {Case{"cancelled", QString(), MessageAnswer::Yes, false},
                          Case{"overwrite refused", name, MessageAnswer::No, false},
                          Case{"overwritten", name, MessageAnswer::Yes, true}}) {
        SCOPED_TRACE(c.name);
        fakes.files.paths.push_back(c.chosen);
        // Replaces the queue instead of adding to it, so that an answer one case did not use
        // cannot reach the next.
        fakes.messages.answers.assign(1, c.overwrite);
        SavePicture(editor);
        EXPECT_EQ(editor.page.history.HasUnsavedChanges(), !c.saved);
    }
}

// The pictures every blob of a payload holds: files decoded, rows inflated to the size of
// `background` when they have it (the records name the sizes; these are enough here).
std::vector<QImage> BlobPictures(const QByteArray& payload, QSize background)
{
    std::vector<QImage> pictures;
    // Blobs begin after 24 bytes. Each has one byte of encoding, a little-endian 32-bit length and
    // then its data: a blob at 24 with length 100 has its data at 29 to 128, and the next one
    // begins at 129. Other encodings are stepped over.
    for (qsizetype at = 24; at + 5 <= payload.size();) {
        const auto encoding = static_cast<int>(payload[at]);
        const auto length = static_cast<qsizetype>(qFromLittleEndian<quint32>(payload.constData() + at + 1));
        const QByteArray blob = payload.mid(at + 5, length);
        at += 5 + length;
        if (encoding == 0) {
            pictures.push_back(ReadPictureData(blob));
        } else if (encoding == 1) {
            // The buffer is sized for the background, 300 * 240 * 4 = 288000 bytes for the photo
            // below.
            QImage rows(background, QImage::Format_RGB32);
            uLongf size = static_cast<uLongf>(rows.sizeInBytes());
            // Rows of a larger picture make uncompress fail for lack of room; rows of a smaller
            // one succeed but leave `size` short. Both checks are needed to keep just the pictures
            // of the background's size.
            if (uncompress(rows.bits(), &size, reinterpret_cast<const Bytef*>(blob.constData()),
                           static_cast<uLong>(blob.size())) == Z_OK &&
                size == static_cast<uLongf>(rows.sizeInBytes()))
                pictures.push_back(rows);
        }
    }
    return pictures;
}

// The limits leave room for colours shifted by compression: (255, 0, 255) passes, and the photo's
// grey of 128 does not.
bool Magenta(QRgb pixel) { return qRed(pixel) > 180 && qGreen(pixel) < 90 && qBlue(pixel) > 180; }

// A photo with private details and, under the cover, a secret in a colour found nowhere
// else; an inserted picture with private details too. Saved in each format, the file holds
// none of those details, no run of the photo's scan data, and no picture whose covered
// area shows more than the cover; it reopens with the cover.
TEST_F(WorkReopenTest, ACoveredCardKeepsNothingTheCoverHidNorWhatItsSourcesCarried)
{
    QImage photo(300, 240, QImage::Format_RGB32);
    photo.fill(qRgb(128, 128, 128));
    // Spans x 100 to 199 and y 80 to 139, wholly around the magenta patch at x 140 to 189 and y
    // 100 to 129.
    const QRect area(100, 80, 100, 60);
    for (int y = 100; y < 130; ++y)
        for (int x = 140; x < 190; ++x)
            photo.setPixel(x, y, qRgb(255, 0, 255));
    // Takes the place of the foto.jpg from SetUp and is read again below, so the page's background
    // is this photo.
    const QString photoPath = home.File(QStringLiteral("foto.jpg"));
    const QByteArray photoFile = testing::PrivateJpeg(photo);
    QFile out(photoPath);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(photoFile);
    out.close();
    QFile logo(home.File(QStringLiteral("logo.png")));
    ASSERT_TRUE(logo.open(QIODevice::WriteOnly));
    logo.write(testing::PrivatePng(Numbered(30, 20, 2)));
    logo.close();
    fakes.files.paths.push_back(photoPath);
    ReadPicture(editor);
    // Proves that the patch was visible before covering; without it the later checks could pass on
    // a photo that never showed it.
    ASSERT_TRUE(Magenta(editor.page.backgroundBitmap.Image().pixel(160, 110)));
    AddPicture(kPictureKinds[0], {20, 20});
    AddDrawn(DrawnKinds()[0], {30, 200});
    editor.mouseMode = MouseMode::Cover;
    CanvasLeftPress(editor, area.topLeft());
    CanvasMouseMove(editor, area.center());
    // QRect's bottom right is the last pixel inside, (199, 139), so the drag ends one further, at
    // (200, 140), to take in the whole area.
    CanvasLeftRelease(editor, area.bottomRight() + QPoint(1, 1));
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ASSERT_FALSE(Magenta(editor.page.backgroundBitmap.Image().pixel(x, y))) << x << ", " << y;
    // Compressed image data of the original photo. It must be longer than 200 bytes so that the
    // search for shared runs of 32 has something to find.
    const QByteArray scan = testing::FirstScanData(photoFile);
    ASSERT_GT(scan.size(), 200);

    for (int format : {kFormatPng, kFormatJpeg, kFormatGif}) {
        SCOPED_TRACE(format);
        const QString path = Save(format);
        const QByteArray saved = ReadAll(path);
        for (const QByteArray& secret : testing::PrivateStrings())
            EXPECT_FALSE(saved.contains(secret)) << secret.constData();
        EXPECT_FALSE(testing::HoldsRunOf(saved, scan, 32));
        const QByteArray payload = FindPicturePayload(saved);
        ASSERT_FALSE(payload.isEmpty());
        int backgrounds = 0;
        for (const QImage& picture : BlobPictures(payload, photo.size())) {
            // Passes over the inserted logo, which is 30 x 20.
            if (picture.size() != photo.size())
                continue;
            ++backgrounds;
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    ASSERT_FALSE(Magenta(picture.pixel(x, y))) << x << ", " << y;
        }
        // Exactly one background must have been examined. With none, the pixel loop above would
        // have checked nothing; with two, a second copy of the photo would be in the file.
        EXPECT_EQ(backgrounds, 1);
        Restarted run;
        run.Read(path);
        // The covered background must also come back with the objects on it, so leaving things out
        // of the file has not cost the page its work.
        ExpectRebuilt(run);
    }
}

} // namespace
} // namespace cartelio
