/*
 * Checks how picture files are named, read, saved and turned, and what the user is told each time.
 * The functions under test report through a FakeMessagePrompt, which keeps the messages in `shown`
 * and takes its replies from `answers`, so a test can compare exact texts, titles and buttons.
 * Files are written to a temporary folder, and the tests then look at the disk as well as at the
 * return value, since a failed save must leave no file behind. The last tests cover the requests
 * given to the file choosers: titles, filters and default extensions.
 */
#include "page/PictureFiles.h"
#include "page/PictureRules.h"
#include "codecs/DecoderProcess.h"
#include "platform/AtomicWriteFault.h"
#include "settings/AppSettings.h"
#include "support/Fakes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace cartelio {
namespace {

using testing::FakeMessagePrompt;

QString Data(const char* name) { return QStringLiteral(CARTELIO_TEST_DATA "/") + QLatin1String(name); }

// Gives at most `bytes` bytes from the start of the file, fewer if the file is shorter, and an
// empty array if it can't be opened. A missing file therefore fails the comparison in the caller
// and needs no check of its own.
QByteArray Head(const QString& path, int bytes = 4)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(bytes) : QByteArray();
}

// The one red pixel lies off centre, so that a mirrored or turned copy differs from the original:
// a left-right mirror moves it from x = 1 to x = 2 in the width of 4.
QImage Small()
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(qRgb(0, 0, 255));
    image.setPixel(1, 1, qRgb(255, 0, 0));
    return image;
}

// Returns void because ASSERT_TRUE needs it. A failed open ends only this helper; the calling test
// is marked as failed but goes on. The file is closed, and its text flushed, when `file` goes out
// of scope.
void WriteText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

struct NameCase {
    const char* path;
    const char* namePart;
    const char* stripped;
};

TEST(PictureFiles, NamePartAndExtension)
{
    // Both kinds of slash end a folder name. Only the last dot after the last separator starts an
    // extension, so "fotos.2024/carta" keeps its folder whole and "carta.tar.gz" loses just ".gz".
    // A path that ends in a slash has an empty name part and nothing to strip.
    const NameCase cases[] = {
        {"/home/ana/fotos/carta.jpg", "carta.jpg", "/home/ana/fotos/carta"},
        {"C:\\fotos\\carta.jpg", "carta.jpg", "C:\\fotos\\carta"},
        {"/home/ana/fotos.2024/carta", "carta", "/home/ana/fotos.2024/carta"},
        {"/home/ana/fotos.2024/carta.png", "carta.png", "/home/ana/fotos.2024/carta"},
        {"carta.tar.gz", "carta.tar.gz", "carta.tar"},
        {"carta", "carta", "carta"},
        {"/home/ana/", "", "/home/ana/"},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(FileNamePart(QString::fromUtf8(c.path)), QString::fromUtf8(c.namePart));
        EXPECT_EQ(StripExtension(QString::fromUtf8(c.path)), QString::fromUtf8(c.stripped));
    }
}

TEST(PictureFiles, FileExistsCountsFolders)
{
    QTemporaryDir dir;
    EXPECT_TRUE(FileExists(dir.path()));
    EXPECT_TRUE(FileExists(Data("alpha.png")));
    EXPECT_FALSE(FileExists(dir.filePath(QStringLiteral("nothing.png"))));
    EXPECT_FALSE(FileExists(QString()));
}

TEST(PictureFiles, LoadsAPictureAtItsSize)
{
    FakeMessagePrompt messages;
    const QImage picture = LoadPictureBitmap(Data("alpha.png"), messages);
    EXPECT_EQ(picture.size(), QSize(6, 4));
    EXPECT_EQ(picture.pixel(1, 0), qRgb(255, 255, 255));
    EXPECT_TRUE(messages.shown.empty());
}

TEST(PictureFiles, LoadFailures)
{
    struct Case {
        QString path;
        bool message;
    };
    // The two outcomes differ in what the user sees. Wildcards, a bare drive and a missing file
    // give a null image in silence, while the last three, which fail as pictures, give a null
    // image and one message that names the path.
    const Case cases[] = {
        {Data("alpha?.png"), false},
        {Data("*.png"), false},
        {QStringLiteral("C:"), false},
        {Data("missing.png"), false},
        {Data("not-a-picture.jpg"), true},
        {Data("truncated.png"), true},
        {Data("huge-header.png"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        FakeMessagePrompt messages;
        EXPECT_TRUE(LoadPictureBitmap(c.path, messages).isNull());
        if (!c.message) {
            EXPECT_TRUE(messages.shown.empty());
            continue;
        }
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text,
                  QStringLiteral("[GraphicLoadImageFileToBitmap] [GdipLoadImagefromFile] read error on <") + c.path +
                      QStringLiteral(">"));
        // Unlike the save messages, the read error carries no title.
        EXPECT_TRUE(messages.shown[0].title.isEmpty());
    }
}

TEST(PictureFiles, SavedFormatFollowsTheExtension)
{
    struct Case {
        const char* name;
        const char* magic;
    };
    // The first bytes on disk show which encoder ran, whatever the name says. The extension is
    // matched without regard to case ("b.JPG", "f.2024.Png") and is taken from the last dot. The
    // TIFF mark stops at "II*" because the byte after it is zero, which would end the C string.
    const Case cases[] = {{"a.png", "\x89PNG"}, {"b.JPG", "\xFF\xD8\xFF"}, {"c.gif", "GIF8"},
                          {"d.tif", "II*"},     {"e.bmp", "BM"},           {"f.2024.Png", "\x89PNG"}};
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeMessagePrompt messages;
        const QString path = dir.filePath(QLatin1String(c.name));
        ASSERT_TRUE(SaveBitmapToFile(Small(), path, messages));
        EXPECT_TRUE(Head(path).startsWith(QByteArray(c.magic)));
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text, QStringLiteral("Grabado con exito ..."));
        EXPECT_EQ(messages.shown[0].title, QStringLiteral("Programador"));
    }
}

// A write that leaves no file says so: the file, then the reason in the system's words.
TEST(PictureFiles, AFailedWriteSaysWhy)
{
    QTemporaryDir dir;
    // A plain file whose name is used as a folder in "fotos.png/carta.png", so that the write
    // fails on the path and not on the format.
    WriteText(dir.filePath(QStringLiteral("fotos.png")), "a file, not a folder");
    struct Case {
        const char* name;
        QString reason;   // the system's words; "*" for any text but Qt's unknown error
    };
    // The first three are refused for their extension: ".jpeg" is not accepted for saving, though
    // the open filter lists it, and neither is a name without any extension. The last two have a
    // good extension and fail when the file is to be made, so their reason comes from the system.
    const Case cases[] = {
        {"a.jpeg", QStringLiteral("Unsupported image format")},
        {"b.webp", QStringLiteral("Unsupported image format")},
        {"c", QStringLiteral("Unsupported image format")},
        {"fotos.png/carta.png", QStringLiteral("*")},
        {"no/folder/a.bmp", QStringLiteral("*")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeMessagePrompt messages;
        const QString path = dir.filePath(QLatin1String(c.name));
        EXPECT_FALSE(SaveBitmapToFile(Small(), path, messages));
        EXPECT_FALSE(FileExists(path));
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].title, QStringLiteral("Programador"));
        EXPECT_EQ(messages.shown[0].buttons, MessageButtons::Ok);
        // The message is three lines joined by CR LF: the failure, the path, the reason. The count
        // is asserted first because the checks below index all three.
        const QStringList lines = messages.shown[0].text.split(QStringLiteral("\r\n"));
        ASSERT_EQ(lines.size(), 3) << messages.shown[0].text.toStdString();
        EXPECT_EQ(lines[0], QStringLiteral("No se ha podido grabar ..."));
        EXPECT_EQ(lines[1], path);
        // The system's wording varies, so here it is enough that there is a reason and that it
        // isn't Qt's catch-all text.
        if (c.reason == QStringLiteral("*")) {
            EXPECT_FALSE(lines[2].isEmpty());
            EXPECT_NE(lines[2], QStringLiteral("Unknown error"));
        } else {
            EXPECT_EQ(lines[2], c.reason);
        }
    }
}

// A disk that fills up half way: the reason is the one the writer met.
TEST(PictureFiles, AFullDiskIsTheReasonGiven)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("carta.png"));
    FakeMessagePrompt messages;
    {
        // The fault lives in a block of its own, so that it covers the save alone and is gone
        // before the checks.
        AtomicWriteFault fault(20);
        EXPECT_FALSE(SaveBitmapToFile(Small(), path, messages));
    }
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text,
              QStringLiteral("No se ha podido grabar ...\r\n") + path + QStringLiteral("\r\nNo space left on device"));
    EXPECT_FALSE(FileExists(path));
}

TEST(PictureFiles, SavePageUsesTheConfiguredExtension)
{
    QTemporaryDir dir;
    // A folder with a dot in its name, to show that only the file's own extension is replaced:
    // "fotos.2024/carta" becomes "fotos.2024/carta.jpg" and is not cut at the folder's dot.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("fotos.2024")));
    struct Case {
        const char* chosen;
        int saveFormat;
        const char* written;
    };
    // The configured format wins over the extension the user typed: "carta.jpg" with GIF
    // configured is written as "carta.gif". With "carta.v2.bmp" only ".bmp" goes, giving
    // "carta.v2.tif". The four written names differ, so no case meets the file of another and has
    // to ask.
    const Case cases[] = {
        {"carta.jpg", kFormatGif, "carta.gif"},
        {"carta.png", kFormatJpeg, "carta.jpg"},
        {"fotos.2024/carta", kFormatJpeg, "fotos.2024/carta.jpg"},
        {"fotos.2024/carta.v2.bmp", kFormatTiff, "fotos.2024/carta.v2.tif"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        FakeMessagePrompt messages;
        EXPECT_EQ(SavePage(Small(), dir.filePath(QLatin1String(c.chosen)), FormatOfSetting(c.saveFormat), messages),
                  SaveOutcome::Written);
        EXPECT_TRUE(FileExists(dir.filePath(QLatin1String(c.written))));
        ASSERT_EQ(messages.shown.size(), 1u);   // no question: the file was new
        EXPECT_EQ(messages.shown[0].text, QStringLiteral("Grabado con exito ..."));
    }
    // Two cases write into this folder, so two files mean that nothing was left under the chosen
    // names either.
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("fotos.2024"))).entryList(QDir::Files).size(), 2);
}

TEST(PictureFiles, SavePageAsksBeforeOverwriting)
{
    QTemporaryDir dir;
    // The question is about the name that will be written, not the one chosen: the user picks
    // "carta.jpg", but it is the existing "carta.gif" that would be lost.
    const QString written = dir.filePath(QStringLiteral("carta.gif"));
    for (MessageAnswer answer : {MessageAnswer::No, MessageAnswer::Yes}) {
        const bool yes = answer == MessageAnswer::Yes;
        SCOPED_TRACE(yes ? "Yes" : "No");
        // Put back in each round, so that the Yes round also starts from an existing file with
        // known content.
        WriteText(written, "old");
        FakeMessagePrompt messages;
        messages.answers.push_back(answer);
        EXPECT_EQ(SavePage(Small(), dir.filePath(QStringLiteral("carta.jpg")), FormatOfSetting(kFormatGif), messages),
                  yes ? SaveOutcome::Written : SaveOutcome::Declined);
        ASSERT_GE(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text, QStringLiteral("El fichero existe ...\r\nSobreescribir?"));
        EXPECT_EQ(messages.shown[0].title, QStringLiteral("Programador"));
        EXPECT_EQ(messages.shown[0].buttons, MessageButtons::YesNoDefaultNo);
        // A No ends with the question alone; a Yes is followed by the success message.
        EXPECT_EQ(messages.shown.size(), yes ? 2u : 1u);
        EXPECT_EQ(Head(written), yes ? QByteArray("GIF8") : QByteArray("old"));
        EXPECT_FALSE(FileExists(dir.filePath(QStringLiteral("carta.jpg"))));
    }
}

TEST(PictureFiles, RotatedPictureGoesToTheCurrentFolder)
{
    QTemporaryDir dir;
    // The current folder belongs to the whole process. It is restored before the results are
    // checked, so that later tests don't run in a temporary folder that has been deleted.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    FakeMessagePrompt messages;
    const bool first = SaveRotatedPicture(Small(), FormatOfSetting(kFormatPng), messages);
    // The second picture is a mirrored one, so the final comparison proves that it replaced the
    // first under the same name without asking.
    const bool second = SaveRotatedPicture(Small().mirrored(true, false), FormatOfSetting(kFormatPng), messages);
    QDir::setCurrent(previous);
    EXPECT_TRUE(first);
    EXPECT_TRUE(second);
    EXPECT_EQ(messages.shown.size(), 2u);   // two successes, no question
    EXPECT_EQ(ReadPictureFile(dir.filePath(QStringLiteral("Migrado.png"))), Small().mirrored(true, false));
}

// "Rotar Fichero Imagen" says what the file turn gave: the turned picture written, the
// source's read error (also when the decoder process turning it crashes), the target's save
// failure, or nothing for a name of no file.
TEST(PictureFiles, RotatingAFileSaysHowTheTurnEnded)
{
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("fuente.png"));
    ASSERT_TRUE(WritePictureFile(Small(), picture, PictureFormat::Png));
    const QString photo = dir.filePath(QStringLiteral("foto.jpg"));
    // A valid JPEG, so that in the "decoder crashes" case the crash is the only cause of the read
    // error.
    QImage blocks(64, 48, QImage::Format_RGB32);
    blocks.fill(qRgb(20, 140, 90));
    ASSERT_TRUE(WritePictureFile(blocks, photo, PictureFormat::Jpeg));
    const QString damaged = dir.filePath(QStringLiteral("rota.jpg"));
    // Starts with the marker bytes of a JPEG but holds no image, so it is recognised by its head
    // and then fails to decode.
    WriteText(damaged, QByteArray("\xFF\xD8\xFF\xE0 no picture"));
    const QString readError = QStringLiteral("[GraphicLoadImageFileToBitmap] [GdipLoadImagefromFile] read error on <");
    const QString noFolder = dir.filePath(QStringLiteral("no/Migrado.png"));
    const QString noFormat = dir.filePath(QStringLiteral("Migrado.xyz"));
    struct Case {
        const char* name;
        QString source;
        QString target;
        bool written;
        QString message;   // empty: nothing said
        bool reasonAfter;  // the system's reason follows the message
        DecoderHook hook = DecoderHook::None;   // what the decoder process does with the request
    };
    // Targets are chosen so that no failing case finds a file written by another: only "written"
    // leaves one, and no other case uses its path. The two names of no file, a wildcard and a
    // missing file, have an empty message and must stay silent.
    const Case cases[] = {
        {"written", picture, dir.filePath(QStringLiteral("Migrado.png")), true, QStringLiteral("Grabado con exito ..."), false},
        {"damaged source", damaged, dir.filePath(QStringLiteral("Migrado.jpg")), false, readError + damaged + ">", false},
        {"decoder crashes", photo, dir.filePath(QStringLiteral("Migrado.jpg")), false, readError + photo + ">", false,
         DecoderHook::Crash},
        {"no such folder", picture, noFolder, false,
         QStringLiteral("No se ha podido grabar ...\r\n") + QDir::toNativeSeparators(noFolder) + "\r\n", true},
        {"no format", picture, noFormat, false,
         QStringLiteral("No se ha podido grabar ...\r\n") + QDir::toNativeSeparators(noFormat) + "\r\n" +
             UnsupportedFormatFailure(), false},
        {"wildcard", dir.filePath(QStringLiteral("*.png")), dir.filePath(QStringLiteral("Migrado.bmp")), false, {}, false},
        {"no such file", dir.filePath(QStringLiteral("nada.png")), dir.filePath(QStringLiteral("Migrado.gif")), false, {},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeMessagePrompt messages;
        // Set just before the call it is meant for, because the hook applies to the next decoder
        // request; the other cases leave the decoder alone.
        if (c.hook != DecoderHook::None)
            HookNextDecoderRequestForTesting(c.hook, 5000);
        EXPECT_EQ(RotatePictureFileTo(c.source, c.target, kTurnClockwise, messages), c.written);
        EXPECT_EQ(FileExists(c.target), c.written);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(messages.shown.empty());
            continue;
        }
        ASSERT_EQ(messages.shown.size(), 1u);
        const QString& text = messages.shown[0].text;
        // The system's part of the text isn't fixed, so the message must begin as expected and
        // then go on with something more.
        if (c.reasonAfter)
            EXPECT_TRUE(text.startsWith(c.message) && text.size() > c.message.size()) << text.toStdString();
        else
            EXPECT_EQ(text, c.message);
        EXPECT_EQ(messages.shown[0].title, c.message.startsWith(readError) ? QString() : kProgramTitle);
    }
    // The page's own row turn makes the written picture.
    EXPECT_EQ(ReadPictureFile(dir.filePath(QStringLiteral("Migrado.png"))), TurnPicture(Small(), kTurnClockwise));
}

TEST(PictureFiles, ChooserRequests)
{
    const QString name = QStringLiteral("/home/ana/carta.jpg");
    // Opening and saving share title, filters and proposed name; they differ below in whether the
    // file must exist and in the default extension.
    for (const FileRequest& r : {OpenPictureRequest(name), SavePictureRequest(name)}) {
        EXPECT_EQ(r.title, QStringLiteral("Navegador de ficheros para imagen o foto"));
        EXPECT_EQ(r.fileName, name);
        ASSERT_EQ(r.filters.size(), 2u);
        EXPECT_EQ(r.filters[0].description, QStringLiteral("Images"));
        EXPECT_EQ(r.filters[1].description, QStringLiteral("All Files"));
        EXPECT_EQ(r.filters[1].pattern, QStringLiteral("*.*"));
    }
    EXPECT_TRUE(OpenPictureRequest(name).mustExist);
    EXPECT_FALSE(SavePictureRequest(name).mustExist);
    EXPECT_EQ(SavePictureRequest(name).defaultExtension, QStringLiteral("jpg"));

    const FileRequest bitmap = OpenBitmapRequest(name);
    EXPECT_EQ(bitmap.title, QStringLiteral("Navegador de ficheros para imagen"));
    ASSERT_EQ(bitmap.filters.size(), 1u);
    EXPECT_EQ(bitmap.filters[0].description, QStringLiteral("Images"));
    EXPECT_EQ(bitmap.filters[0].pattern, QStringLiteral("*.bmp"));
    EXPECT_TRUE(bitmap.mustExist);
}

TEST(PictureFiles, OpenChoosersAddNoExtensionToTheChosenName)
{
    // A picture saved as "foto" (no dot) must open as "foto", not as "foto.jpg".
    for (const FileRequest& r : {OpenPictureRequest({}), OpenBitmapRequest({})})
        EXPECT_TRUE(r.defaultExtension.isEmpty()) << r.title.toStdString();
}

TEST(PictureFiles, TheImagesFilterListsEveryNameOfTheFormatsUsed)
{
    // The pattern is one string with its parts separated by semicolons, while QDir::match takes
    // them as a list.
    const QStringList patterns = OpenPictureRequest({}).filters[0].pattern.split(QLatin1Char(';'));
    QStringList names;
    for (const int format : {kFormatPng, kFormatJpeg, kFormatGif, kFormatTiff, kFormatBmp})
        names << QStringLiteral("carta") + SaveFormatExtension(format);   // what the program itself saves
    names << QStringLiteral("foto.jpeg") << QStringLiteral("foto.tiff") << QStringLiteral("foto.webp")
          << QStringLiteral("movil.heic") << QStringLiteral("movil.heif") << QStringLiteral("web.avif")
          << QStringLiteral("camara.jxl");
    for (const QString& file : names)
        EXPECT_TRUE(QDir::match(patterns, file)) << file.toStdString();
    // Guards against a catch-all such as "*", which would pass every check above.
    EXPECT_FALSE(QDir::match(patterns, QStringLiteral("notas.txt")));
}

} // namespace
} // namespace cartelio
