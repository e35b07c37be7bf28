/*
 * Checks the PDF writer at three levels: the page size computed from pixels and resolution, whole
 * files on disk, and the raw byte stream with its failures. The file tests draw a synthetic scene,
 * write it into a temporary home, read the page size back and render the page at the picture's own
 * pixel size, so a single differing pixel fails. Their expected size comes from PdfPageSize, which
 * the first table pins to literal numbers. The stream tests call WritePdf directly, with a
 * callback that supplies rows and a sink that takes or refuses bytes.
 */
#include "codecs/PdfWriter.h"

#include "support/PdfReader.h"
#include "support/PixelCount.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace cartelio {
namespace {

using testing::PdfInfo;
using testing::ReadPdfInfo;
using testing::RenderPdfPage;

// Noise over smooth ramps and flat areas, so that every filter type and many deflate
// blocks are used; tall enough for several bands.
QImage Scene(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // The fixed seed gives the same noise on each run, so a failure can be repeated.
    QRandomGenerator random(7);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // Integer division decides the bands: with height 1 both limits are 0, so the single
            // row falls into the flat band. At 517 x 1 that row is 258 red pixels followed by 259
            // black ones.
            if (y < height / 3)
                row[x] = random.generate() | 0xFF000000u;
            else if (y < 2 * height / 3)
                row[x] = qRgb(x % 256, y % 256, (x + y) % 256);
            else
                row[x] = x < width / 2 ? qRgb(250, 10, 10) : qRgb(0, 0, 0);
        }
    }
    return image;
}

struct PageCase {
    const char* name;
    QSize pixels;
    QSizeF dotsPerInch;
    // A point is 1/72 inch, so a side is pixels * 72 / dpi: 2480 px at 300 dpi is 595.2.
    QSizeF points;
};

class PdfPageSizeTest : public ::testing::TestWithParam<PageCase> {};

TEST_P(PdfPageSizeTest, PrintSizeInPoints)
{
    const PageCase& c = GetParam();
    const QSizeF points = PdfPageSize(c.pixels, c.dotsPerInch);
    EXPECT_NEAR(points.width(), c.points.width(), 1e-9);
    EXPECT_NEAR(points.height(), c.points.height(), 1e-9);
}

// Past 200 inches both sides shrink by one factor, which keeps the proportions. 30000 x 1000 at 96
// dpi would be 22500 x 750 points; 14400 / 22500 is 0.64, and 750 * 0.64 is the 480 expected.
// Exactly 14400 stays as it is. A resolution of zero or below counts as 96 on its own axis.
INSTANTIATE_TEST_SUITE_P(
    Pages, PdfPageSizeTest,
    ::testing::Values(PageCase{"A4At300", {2480, 3508}, {300, 300}, {595.2, 841.92}},
                      PageCase{"PhotoAt72", {6000, 4000}, {72, 72}, {6000, 4000}},
                      PageCase{"PlainPictureAt96", {794, 955}, {96, 96}, {595.5, 716.25}},
                      PageCase{"OwnResolutionPerAxis", {300, 300}, {150, 300}, {144, 72}},
                      PageCase{"NoResolutionCountsAs96", {96, 192}, {0, -1}, {72, 144}},
                      // 30000 px at 96 dpi is 312.5 inches: the longer side becomes 200 inches.
                      PageCase{"PastTwoHundredInches", {30000, 1000}, {96, 96}, {14400, 480}},
                      PageCase{"TallPastTwoHundredInches", {100, 20000}, {50, 50}, {72, 14400}},
                      PageCase{"ExactlyTwoHundredInches", {20000, 100}, {100, 100}, {14400, 72}}),
    [](const auto& info) { return std::string(info.param.name); });

struct FileCase {
    const char* name;
    QSize pixels;
    double dotsPerInch;
};

class PdfFileTest : public ::testing::TestWithParam<FileCase> {};

TEST_P(PdfFileTest, AViewerShowsExactlyThePicture)
{
    const FileCase& c = GetParam();
    testing::TempHome home;
    const QString path = home.File(QStringLiteral("hoja.pdf"));
    const QImage picture = Scene(c.pixels.width(), c.pixels.height());
    QString error;
    ASSERT_TRUE(WritePdfFile(picture, QSizeF(c.dotsPerInch, c.dotsPerInch), path, &error)) << error.toStdString();

    const PdfInfo info = ReadPdfInfo(path);
    EXPECT_EQ(info.pages, 1);
    const QSizeF expected = PdfPageSize(c.pixels, QSizeF(c.dotsPerInch, c.dotsPerInch));
    EXPECT_NEAR(info.pageSize.width(), expected.width(), 0.01);
    EXPECT_NEAR(info.pageSize.height(), expected.height(), 0.01);

    // Rendering at the picture's size maps one picture pixel to one output pixel, so the
    // comparison can demand equality even where the page was shrunk to the size limit.
    const QImage shown = RenderPdfPage(path, c.pixels);
    EXPECT_EQ(testing::CountDifferentPixels(shown, picture), 0);
    // The listing also catches a temporary file left beside the finished one.
    EXPECT_TRUE(QDir(home.Folder()).entryList(QDir::Files) == QStringList{QStringLiteral("hoja.pdf")});
}

// The capped case has a short side too: 20 px at the resulting 15 dpi is 96 points.
INSTANTIATE_TEST_SUITE_P(
    Pictures, PdfFileTest,
    ::testing::Values(FileCase{"SeveralBandsAt150", {301, 700}, 150}, FileCase{"OnePixel", {1, 1}, 96},
                      FileCase{"OneRow", {517, 1}, 300},
                      // 3000 px at 10 dpi is 300 inches: a page of 200 inches at 15 dpi.
                      FileCase{"PastTwoHundredInches", {3000, 20}, 10}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PdfWriterTest, TheFileNamesNothingButThePicture)
{
    QByteArray pdf;
    const QImage picture = Scene(20, 10);
    // The writer asks for count rows starting at top and expects them packed in out, here 20
    // pixels to a row. The offset into out counts pixels, while memcpy needs bytes.
    ASSERT_TRUE(WritePdf(picture.size(), [&picture](int top, int count, QRgb* out) {
        for (int r = 0; r < count; ++r)
            std::memcpy(out + r * 20, picture.constScanLine(top + r), 20 * sizeof(QRgb));
    }, {96, 96}, AppendingTo(pdf)));
    EXPECT_TRUE(pdf.startsWith("%PDF-1.4\n"));
    EXPECT_TRUE(pdf.endsWith("%%EOF\n"));
    for (const char* key : {"/Info", "/Producer", "/Creator", "/CreationDate", "/Metadata"})
        EXPECT_FALSE(pdf.contains(key)) << key;
}

TEST(PdfWriterTest, FailuresWriteNothing)
{
    const auto rows = [](int, int count, QRgb* out) { std::fill(out, out + count * 8, qRgb(1, 2, 3)); };
    int calls = 0;
    // Accepts two calls and refuses the third, so a final count of exactly 3 shows that the writer
    // stopped at the refusal.
    const ByteSink refusing = [&calls](const void*, std::size_t) { return ++calls < 3; };
    EXPECT_FALSE(WritePdf({8, 8}, rows, {96, 96}, refusing));
    EXPECT_EQ(calls, 3);   // nothing more after the refusal
    QByteArray bytes;
    // An empty side has to be refused before the first byte reaches the sink; even a header would
    // make the array non-empty.
    EXPECT_FALSE(WritePdf({0, 8}, rows, {96, 96}, AppendingTo(bytes)));
    EXPECT_TRUE(bytes.isEmpty());

    testing::TempHome home;
    // The parent folders do not exist, and the writer must report that rather than create them.
    const QString missing = home.File(QStringLiteral("no/existe/hoja.pdf"));
    QString error;
    EXPECT_FALSE(WritePdfFile(Scene(8, 8), {96, 96}, missing, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(missing));
    // A null image fails as well, here without an error string, which callers may leave out.
    EXPECT_FALSE(WritePdfFile(QImage(), {96, 96}, home.File(QStringLiteral("nada.pdf"))));
    EXPECT_FALSE(QFile::exists(home.File(QStringLiteral("nada.pdf"))));
}

} // namespace
} // namespace cartelio
