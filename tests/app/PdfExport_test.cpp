/*
 * Checks the PDF export command from the chooser to the finished file, reading the PDF back to
 * compare its page size and pixels with what the editor holds or saves. A test sets up a page with
 * OpenPage, or with StartBlankPage followed by AddObjects; Export then queues a path in the fake
 * chooser and runs the command. The fakes record requests and messages, and AddObjects empties
 * those records, so what a test counts comes after the setup.
 */
#include "app/Dispatcher.h"
#include "app/Editor.h"
#include "app/commands/FileCommands.h"
#include "app/commands/PrintCommands.h"
#include "page/BlankPage.h"
#include "codecs/PictureCodec.h"
#include "support/EditorTest.h"
#include "support/PdfReader.h"
#include "support/PixelCount.h"

#include <QFile>
#include <QImageReader>

#include <gtest/gtest.h>

namespace cartelio {
namespace {

using C = CommandId;
using testing::ReadPdfInfo;
using testing::RenderPdfPage;

const QString kSaved = QStringLiteral("Grabado con exito ...");

// Red follows the column and green the row, so up to 256 pixels each way no two pixels are equal,
// and a page that is shifted, flipped or scaled fails a comparison. Pixel (40, 30) is (200, 210,
// 200), which cannot be mistaken for a red frame.
QImage Numbered(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb((5 * x) % 256, (7 * y) % 256, 200));
    return image;
}

struct PdfExportTest : testing::EditorTest {
    // A page read from foto.png with a green picture and a framed text on it, unsaved.
    void OpenPage(int width = 120, int height = 90)
    {
        const QString path = home.File(QStringLiteral("foto.png"));
        ASSERT_TRUE(WritePictureFile(Numbered(width, height), path, PictureFormat::Png));
        ReadPictureFrom(editor, path);
        AddObjects();
    }
    void AddObjects()
    {
        // Covers columns 12 to 20 and rows 5 to 11, so the probes at (13, 6) and (15, 8) fall
        // inside it.
        PageObject picture;
        picture.kind = ObjectKind::Image;
        picture.bitmap = QImage(9, 7, QImage::Format_RGB32);
        picture.bitmap.fill(qRgb(0, 255, 0));
        picture.x = 12;
        picture.y = 5;
        picture.width = 9;
        picture.height = 7;
        editor.page.history.Insert(picture);
        // A framed kind that draws nothing: only its red frame could show.
        editor.page.renderers.Set(ObjectKind::AngledText, [](Surface&, PageObject&, bool) {});
        // Its top left corner, (40, 30), is the pixel where the frame is looked for: red on the
        // canvas, the background picture's own colour in the PDF.
        PageObject text;
        text.kind = ObjectKind::AngledText;
        text.x = 40;
        text.y = 30;
        text.width = 10;
        text.height = 8;
        editor.page.history.Insert(text);
        editor.page.RefreshPage();
        // With the records emptied here, entry 0 in a test is the export's own request or message.
        fakes.files.asked.clear();
        fakes.messages.shown.clear();
    }
    // Writes the page with "Grabar Imagen" as PNG and returns the picture saved.
    QImage SavedPng()
    {
        editor.settings.app.saveFormat = kFormatPng;
        fakes.files.paths.push_back(home.File(QStringLiteral("guardada.png")));
        SavePicture(editor);
        QImageReader reader(home.File(QStringLiteral("guardada.png")));
        // Brought to one fixed format, whatever the PNG reader returns, for the comparison with
        // the rendered PDF page.
        return reader.read().convertToFormat(QImage::Format_RGB32);
    }
    // The path must be queued before the command runs, because the chooser is answered during it.
    // It is returned whether or not the export worked, so callers look at the messages or the file
    // to find out.
    QString Export(const QString& name)
    {
        const QString path = home.File(name);
        fakes.files.paths.push_back(path);
        RunCommand(editor, C::ExportPdf);
        return path;
    }
};

TEST_F(PdfExportTest, APdfViewerShowsExactlyThePictureSaved)
{
    OpenPage();
    const QString pdf = Export(QStringLiteral("hoja.pdf"));
    ASSERT_EQ(fakes.messages.shown.size(), 1u);
    EXPECT_EQ(fakes.messages.shown[0].text, kSaved);
    EXPECT_EQ(fakes.messages.shown[0].title, QStringLiteral("Programador"));
    // The canvas still shows the screen composition, red frame and all; the PDF does not
    // keep the objects, so the work stays unsaved.
    EXPECT_EQ(editor.page.pageBitmap.Image().pixel(40, 30), 0xFFFF0000u);
    // Checked before SavedPng runs the save command, so these values show the effect of the export
    // alone.
    EXPECT_TRUE(editor.page.history.HasUnsavedChanges());
    EXPECT_EQ(editor.currentFileName, home.File(QStringLiteral("foto.png")));

    const QImage saved = SavedPng();
    ASSERT_EQ(saved.size(), QSize(120, 90));
    const testing::PdfInfo info = ReadPdfInfo(pdf);
    EXPECT_EQ(info.pages, 1);
    EXPECT_NEAR(info.pageSize.width(), 90, 0.01);   // 120 px at 96 dpi: 1.25 inches
    EXPECT_NEAR(info.pageSize.height(), 67.5, 0.01);
    // Rendered at one pixel for each page pixel, so no scaling comes between the two pictures and
    // a single differing pixel is a failure.
    const QImage shown = RenderPdfPage(pdf, saved.size());
    EXPECT_EQ(testing::CountDifferentPixels(shown, saved), 0);
    EXPECT_EQ(shown.pixel(13, 6), qRgb(0, 255, 0));
    EXPECT_EQ(shown.pixel(40, 30), Numbered(120, 90).pixel(40, 30));   // no frame
}

TEST_F(PdfExportTest, ABlankPageGivesASheetOfItsSize)
{
    BlankPageChoice a5;
    a5.size = SheetSize::A5;
    a5.dotsPerInch = 150;
    // A5 is 148 x 210 mm: 148 / 25.4 * 150 and 210 / 25.4 * 150 give 874 x 1240 pixels, the size
    // the checks below rely on.
    ASSERT_TRUE(StartBlankPage(editor.page, *BlankPagePixels(a5), 150, RgbColour(255, 255, 200)));
    ShowNewPage(editor, QStringLiteral("Cartelio"));
    AddObjects();
    const QString pdf = Export(QStringLiteral("a5.pdf"));
    const testing::PdfInfo info = ReadPdfInfo(pdf);
    // PDF sizes are in points, 72 to the inch, so 874 pixels at 150 dpi make 419.52 and 1240 make
    // 595.2.
    EXPECT_NEAR(info.pageSize.width(), 874 / 150.0 * 72, 0.01);    // 148 mm
    EXPECT_NEAR(info.pageSize.height(), 1240 / 150.0 * 72, 0.01);  // 210 mm
    const QImage shown = RenderPdfPage(pdf, QSize(874, 1240));
    EXPECT_EQ(shown.pixel(0, 0), qRgb(255, 255, 200));
    EXPECT_EQ(shown.pixel(15, 8), qRgb(0, 255, 0));
    // The last pixel of the sheet: the paper colour has to reach the far corner, with no margin or
    // missing row.
    EXPECT_EQ(shown.pixel(873, 1239), qRgb(255, 255, 200));
}

TEST_F(PdfExportTest, AReopenedPageKeepsItsResolution)
{
    BlankPageChoice a5;
    a5.size = SheetSize::A5;
    a5.dotsPerInch = 150;
    ASSERT_TRUE(StartBlankPage(editor.page, *BlankPagePixels(a5), 150, kWhite));
    ShowNewPage(editor, QStringLiteral("Cartelio"));
    AddObjects();
    editor.settings.app.saveFormat = kFormatPng;
    fakes.files.paths.push_back(home.File(QStringLiteral("a5.png")));
    SavePicture(editor);

    // A 96 dpi page comes in between, so the 150 found after reading must come from the saved file
    // and not from the page before it.
    ASSERT_TRUE(StartBlankPage(editor.page, QSize(10, 10), 96, kWhite));
    fakes.messages.answers = {MessageAnswer::Yes};   // keep editing the saved objects
    ReadPictureFrom(editor, home.File(QStringLiteral("a5.png")));
    ASSERT_EQ(editor.page.objects.Count(), 3);
    EXPECT_EQ(editor.page.dotsPerInch, QSizeF(150, 150));
    const testing::PdfInfo info = ReadPdfInfo(Export(QStringLiteral("a5.pdf")));
    // Were the resolution lost and 96 dpi used, the same 874 pixels would give 655.5 points
    // instead of 419.52.
    EXPECT_NEAR(info.pageSize.width(), 874 / 150.0 * 72, 0.01);
    EXPECT_NEAR(info.pageSize.height(), 1240 / 150.0 * 72, 0.01);
}

TEST_F(PdfExportTest, TheChooserAsksForAPdfNamedAfterThePicture)
{
    OpenPage();
    RunCommand(editor, C::ExportPdf);   // cancelled: nothing written, nothing said
    ASSERT_EQ(fakes.files.asked.size(), 1u);
    const FileRequest& request = fakes.files.asked[0].request;
    EXPECT_TRUE(fakes.files.asked[0].save);
    EXPECT_EQ(request.title, QStringLiteral("Exportar a PDF"));
    ASSERT_EQ(request.filters.size(), 1u);
    EXPECT_EQ(request.filters[0].description, QStringLiteral("PDF"));
    EXPECT_EQ(request.filters[0].pattern, QStringLiteral("*.pdf"));
    EXPECT_EQ(request.defaultExtension, QStringLiteral("pdf"));
    // The proposal keeps the folder and base name of the open picture and changes just the
    // extension.
    EXPECT_EQ(request.fileName, home.File(QStringLiteral("foto.pdf")));
    EXPECT_TRUE(fakes.messages.shown.empty());
    EXPECT_EQ(editor.currentFileName, home.File(QStringLiteral("foto.png")));
}

TEST_F(PdfExportTest, AnExistingFileIsAskedAboutAndNoKeepsIt)
{
    OpenPage();
    const QString path = home.File(QStringLiteral("hoja.pdf"));
    {
        // The enclosing block closes the file, so its contents are on disk before the export finds
        // it.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("antes");
    }
    fakes.messages.answers = {MessageAnswer::No};
    Export(QStringLiteral("hoja.pdf"));
    ASSERT_EQ(fakes.messages.shown.size(), 1u);
    EXPECT_EQ(fakes.messages.shown[0].text, QStringLiteral("El fichero existe ...\r\nSobreescribir?"));
    EXPECT_EQ(fakes.messages.shown[0].buttons, MessageButtons::YesNoDefaultNo);
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("antes"));
    // Closed before the second export writes to the same path, since an open handle can block that
    // on Windows.
    kept.close();

    // Cleared so the second run counts from zero: the overwrite question comes first, then the
    // success text as entry 1.
    fakes.messages.shown.clear();
    fakes.messages.answers = {MessageAnswer::Yes};
    Export(QStringLiteral("hoja.pdf"));
    ASSERT_EQ(fakes.messages.shown.size(), 2u);
    EXPECT_EQ(fakes.messages.shown[1].text, kSaved);
    EXPECT_EQ(ReadPdfInfo(path).pages, 1);
}

TEST_F(PdfExportTest, AFailedExportSaysWhyAndTheWorkStaysUnsaved)
{
    OpenPage();
    // Nothing here creates the folder no/existe, so the file cannot be opened for writing.
    const QString path = Export(QStringLiteral("no/existe/hoja.pdf"));
    ASSERT_EQ(fakes.messages.shown.size(), 1u);
    // The fixed first line and the file name are checked separately, leaving the rest of the
    // wording free.
    EXPECT_TRUE(fakes.messages.shown[0].text.startsWith(QStringLiteral("No se ha podido grabar ...\r\n")));
    EXPECT_TRUE(fakes.messages.shown[0].text.contains(QStringLiteral("hoja.pdf")));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(editor.page.history.HasUnsavedChanges());
    EXPECT_EQ(view.caption, QStringLiteral("foto.png"));
}

} // namespace
} // namespace cartelio
