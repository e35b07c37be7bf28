/*
 * Checks the table of picture formats against a second, literal list, then puts its rows to work.
 * The lookups by enum, setting code and extension must all lead to the same row. After that, each
 * row's writer produces a file that is recognised by its first bytes, read back at its size and
 * searched for the work stored inside it. The last test asks for writes that can't succeed and
 * expects no file.
 */
#include "codecs/PictureFormats.h"

#include "codecs/PayloadCarriage.h"
#include "codecs/PictureCodec.h"

#include "support/TempHome.h"

#include <QFile>
#include <gtest/gtest.h>

namespace cartelio {
namespace {

QImage Picture()
{
    QImage image(12, 9, QImage::Format_RGB32);
    // At most 12 * 9 = 108 colours, fewer than a GIF palette holds, so the GIF can be compared
    // exactly. The largest values are 220 and 200, so no channel overflows.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 20, y * 25, 90));
    return image;
}

QByteArray Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(PictureFormats, EveryNameOfAFormatFindsItsRow)
{
    const struct {
        PictureFormat format;
        int code;
        const char* extension;
    } names[] = {{PictureFormat::Png, 2008, ".png"},
                 {PictureFormat::Jpeg, 2009, ".jpg"},
                 {PictureFormat::Gif, 2010, ".gif"},
                 {PictureFormat::Tiff, 2011, ".tif"},
                 {PictureFormat::Bmp, 2012, ".bmp"}};
    // Without this count, a format added to the table but not to the list above would go untested.
    ASSERT_EQ(PictureFormats().size(), std::size(names));
    for (const auto& name : names) {
        SCOPED_TRACE(name.extension);
        const PictureFormatRow& row = RowOf(name.format);
        EXPECT_EQ(row.format, name.format);
        // Compares addresses: the lookups must return the table's own row, not an equal copy.
        EXPECT_EQ(FormatOfSetting(name.code), &row);
        EXPECT_EQ(FormatOfExtension(QLatin1String(name.extension)), &row);
        EXPECT_EQ(FormatOfExtension(QString::fromLatin1(name.extension).toUpper()), &row);
    }
}

TEST(PictureFormats, NamesOfNoFormatFindNone)
{
    // 2007 and 2013 lie just outside the codes in use and catch a range check that is off by one.
    for (const int code : {0, 2007, 2013, -1})
        EXPECT_EQ(FormatOfSetting(code), nullptr) << code;
    // The extension must match whole and with its dot: ".p" and ".pngx" catch prefix matching, and
    // the longer spellings ".jpeg" and ".tiff" aren't aliases.
    for (const char* extension : {"", ".", ".jpeg", ".tiff", ".webp", "png", ".pngx", ".p"})
        EXPECT_EQ(FormatOfExtension(QLatin1String(extension)), nullptr) << extension;
}

// Each row's writer makes a file its reader tells by content and reads back at its size,
// and carries work exactly where the row says so.
TEST(PictureFormats, EachWriterMakesWhatItsRowSays)
{
    testing::TempHome home;
    const QByteArray work("objetos de la pagina");
    for (const PictureFormatRow& row : PictureFormats()) {
        SCOPED_TRACE(row.extension);
        const QString path = home.File(QStringLiteral("carta") + QLatin1String(row.extension));
        ASSERT_TRUE(row.writer(Picture(), path, work, nullptr));
        const QByteArray file = Bytes(path);
        EXPECT_EQ(ReadableFormatOf(file.left(kFormatSignatureBytes)), row.reader);
        EXPECT_EQ(ReadPictureData(file).size(), Picture().size());
        // The work is handed to all the writers, so a row that says it carries none must leave it
        // out of the file.
        EXPECT_EQ(FindPicturePayload(file), row.carriesWork ? work : QByteArray());
        if (row.format != PictureFormat::Jpeg) {
            EXPECT_EQ(ReadPictureData(file), Picture());   // lossless, the GIF of few colours too
        }
    }
}

TEST(PictureFormats, AWriterThatCannotWriteLeavesNothing)
{
    testing::TempHome home;
    for (const PictureFormatRow& row : PictureFormats()) {
        SCOPED_TRACE(row.extension);
        // The folders are missing, so the file can't be opened for writing in any format.
        const QString path = home.File(QStringLiteral("no/such/carta") + QLatin1String(row.extension));
        EXPECT_FALSE(WritePictureFile(Picture(), path, row.format));
        EXPECT_FALSE(QFile::exists(path));
    }
    EXPECT_FALSE(WritePictureFile(QImage(), home.File(QStringLiteral("vacia.png")), PictureFormat::Png));
    EXPECT_FALSE(QFile::exists(home.File(QStringLiteral("vacia.png"))));
}

} // namespace
} // namespace cartelio
