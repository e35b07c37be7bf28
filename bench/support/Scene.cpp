/*
 * Builds the repeatable input that the benchmarks run on: synthetic photos, page objects of eleven
 * kinds, and a Scene holding an editor ready to use. Everything derives from pixel coordinates,
 * indices and a fixed hash, so two runs measure the same work. A photo travels through an encoded
 * file and the editor's normal read command, while mixed objects go straight into the page's
 * object table. The page must have its final size before the mix is added, because positions are
 * drawn from that size.
 */
#include "Scene.h"

#include "app/commands/FileCommands.h"
#include "calendar/MonthRenderer.h"
#include "dialogs/BubbleSettings.h"
#include "page/ShapeSettings.h"
#include "codecs/PictureCodec.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <cstdint>
#include <cstring>

namespace cartelio::bench {
namespace {

// Scrambles the bits with shifts and odd multipliers, relying on unsigned wraparound. Each step is
// reversible, so different inputs never collide, but 0 maps to 0.
std::uint32_t Mix32(std::uint32_t v)
{
    v ^= v >> 16;
    v *= 0x7feb352dU;
    v ^= v >> 15;
    v *= 0x846ca68bU;
    v ^= v >> 16;
    return v;
}

QImage Picture(int width, int height, int seed, bool keyed)
{
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // Opaque magenta fills the 10-pixel cells whose column and row numbers add up to a
            // multiple of 3. In the top row of cells that is x 0 to 9, then 30 to 39, and each row
            // down shifts the pattern one cell left.
            const bool key = keyed && ((x / 10 + y / 10) % 3 == 0);
            row[x] = key ? 0xFFFF00FFu : qRgb((x * 5 + seed * 40) & 255, (y * 3 + seed * 17) & 255, (x + y) & 255);
        }
    }
    return picture;
}

const QString& Paragraph()
{
    static const QString text = [] {
        QString words = QStringLiteral(
            "La feria del pueblo empieza el viernes con la procesion y sigue el sabado con musica en la plaza "
            "mayor, puestos de artesania, concursos para los mas pequenos y una cena popular al aire libre; el "
            "domingo hay misa, paella para todos los vecinos y fuegos artificiales junto al rio al anochecer.");
        return words.left(300);
    }();
    return text;
}

QString TempFolder()
{
    // Static so that the directory outlives the call; a local one would be deleted on return,
    // taking the photos with it.
    static QTemporaryDir dir;
    return dir.path();
}

} // namespace

// The field must include its colon: "VmRSS:" on a line "VmRSS: 1234 kB" leaves "1234", giving
// 1263616 bytes. Without the colon the first word would be ":" and the result 0. Returns -1 if the
// file can't be opened or no line matches.
long long ProcessStatusBytes(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(static_cast<int>(std::strlen(field))).trimmed().split(' ').first().toLongLong() * 1024;
    return -1;
}

QImage MakePhoto(int width, int height)
{
    QImage photo(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const std::uint32_t grain = Mix32(static_cast<std::uint32_t>(y) * 7919u + static_cast<std::uint32_t>(x));
            // Grain runs from -8 to 7, the same for red, green and blue.
            const int n = static_cast<int>(grain & 15) - 8;
            // Red ramps across the width, with every second band of 97 rows raised by 30. The mask
            // wraps instead of clamping: at x = 0 in the first band, grain -8 gives 248.
            const int r = ((x * 255) / width + n + ((y / 97) % 2) * 30) & 255;
            const int g = ((y * 255) / height + n) & 255;
            const int b = (((x + y) * 128) / (width + height) + 64 + n) & 255;
            row[x] = qRgb(r, g, b);
        }
    }
    return photo;
}

QString PhotoJpeg()
{
    // The first call pays for generating and encoding 24 million pixels; later calls only return
    // the path, so make that first call outside any timed loop.
    static const QString path = [] {
        const QString file = QDir(TempFolder()).filePath(QStringLiteral("foto.jpg"));
        WritePictureFile(MakePhoto(6000, 4000), file, PictureFormat::Jpeg);
        return file;
    }();
    return path;
}

// Requests fall into three sizes: 250 and up, 200 to 249, and everything lower, so 120 yields the
// 50 megapixel file.
QString LargePhotoJpeg(int megapixels)
{
    const QSize size = megapixels >= 250 ? QSize(16320, 15318) : megapixels >= 200 ? QSize(16320, 12240) : QSize(8160, 6120);
    const QString path = QDir(QDir::tempPath())
                             .filePath(QStringLiteral("cartelio-bench-%1mp.jpg")
                                           .arg(megapixels >= 250 ? 250 : megapixels >= 200 ? 200 : 50));
    // The file stays in the system temporary folder between runs. A missing or unreadable one
    // reports an invalid size and is written again, but one of matching size is reused, so a
    // change to MakePhoto shows only after the old files are deleted.
    if (QImageReader(path).size() != size)
        WritePictureFile(MakePhoto(size.width(), size.height()), path, PictureFormat::Jpeg);
    return path;
}

QString PhotoPng()
{
    static const QString path = [] {
        const QString file = QDir(TempFolder()).filePath(QStringLiteral("foto.png"));
        WritePictureFile(MakePhoto(6000, 4000), file, PictureFormat::Png);
        return file;
    }();
    return path;
}

// The variant cycles the options through remainders and must not be negative, since it also
// indexes a string for bubbles.
PageObject KindObject(ObjectKind kind, int variant)
{
    PageObject object;
    object.kind = kind;
    object.SetFaceName(QStringLiteral("Times New Roman"));
    object.textColour = RgbColour(20, 20, 120);
    object.backColour = variant % 2 ? kWhite : kNoColour;
    object.pointSize = 12;
    switch (kind) {
    case ObjectKind::Image:
    case ObjectKind::TransparentImage:
    case ObjectKind::RotatedImage:
    case ObjectKind::RotatedTransparentImage: {
        const bool keyed = kind == ObjectKind::TransparentImage || kind == ObjectKind::RotatedTransparentImage;
        const bool turned = kind == ObjectKind::RotatedImage || kind == ObjectKind::RotatedTransparentImage;
        object.bitmap = Picture(100, turned ? 80 : 100, variant, keyed);
        object.width = object.bitmap.width();
        object.height = object.bitmap.height();
        object.backColour = kWhite;
        if (turned)
            object.rotation = (variant % 2) ? 90 : 270;
        break;
    }
    case ObjectKind::Month:
        object.year = 2026;
        object.month = 1 + variant % 12;
        object.pointSize = 10;
        object.borderColour = kBlack;
        object.backColour = RgbColour(230, 240, 255);
        object.framed = variant % 2;
        object.includeHolidays = 1;
        object.alignment = variant % 3 == 0 ? 2 : 1;
        {
            // Measured from origin 0, 0, so right and bottom serve as width and height. The point
            // size must be set first.
            const MonthExtent extent = MeasureMonth(object.year, object.month, 0, 0, object.pointSize);
            object.width = extent.right;
            object.height = extent.bottom;
        }
        break;
    case ObjectKind::AlignedText:
        object.SetText(Paragraph());
        object.width = 300;
        object.height = 120;
        object.alignment = static_cast<std::int16_t>(kAlignLeft + variant % 4);
        object.frameOn = variant % 2;
        object.frameColour = RgbColour(0, 90, 0);
        object.frameFill = RgbColour(250, 250, 220);
        object.backColour = kNoColour;
        break;
    case ObjectKind::AngledText:
        object.SetText(QStringLiteral("Gran oferta de verano"));
        object.width = 6;
        object.height = 19;
        object.styleBits = variant % 3 == 0 ? kFontItalic : kFontBold;
        object.rotation = variant % 2 ? 300 : 0;
        break;
    case ObjectKind::Shape: {
        ShapeSettings shape;
        shape.shapeType = variant % 2 ? kShapeEllipse : kShapeRectangle;
        shape.rounded = variant % 3 == 0 ? 1 : 0;
        shape.cornerRounding = 30;
        shape.fillStyle = 1 + variant % 6;
        shape.penWidth = 2;
        shape.penStyle = 0;
        shape.borderColour = RgbColour(120, 0, 0);
        shape.fillColour = RgbColour(0, 0, 200);
        shape.shapeWidth = 120;
        shape.shapeHeight = 80;
        // Replaces the whole object, so the defaults set before the switch don't carry over; the
        // bubble case does the same.
        object = ShapeObject(shape);
        break;
    }
    case ObjectKind::Arrow:
        object.width = 10;
        object.height = 10;
        object.arrow.length = 100;
        object.arrow.direction = static_cast<std::int16_t>(1 + variant % 8);
        object.arrow.penWidth = 3;
        object.arrow.heads = static_cast<std::uint8_t>(1 + variant % 2);
        object.arrow.closedHead = variant % 2;
        object.arrow.colour = RgbColour(200, 0, 0);
        break;
    case ObjectKind::Bubble: {
        BubbleSettings bubble;
        // The modulus must match the ten characters of the literal; variant 3 picks "[".
        bubble.glyph = std::string(1, "()*[]^_{}Y"[variant % 10]);
        bubble.glyphSize = 100;
        object = BubbleObject(bubble);
        break;
    }
    case ObjectKind::LinedText:
        object.SetText(QStringLiteral("Lunes: cerrado\r\nMartes a viernes: 9 a 14\r\nSabado: 10 a 13"));
        object.width = 6;
        object.height = 19;
        object.alignment = static_cast<std::int16_t>(kAlignLeft + variant % 3);
        break;
    case ObjectKind::None: break;
    }
    return object;
}

PageObject MixObject(int index, int pageWidth, int pageHeight)
{
    // Relies on the eleven kinds having values 1 to 11. Index 25 gives kind value 4 with variant
    // 2, so the variant rises only after a full round of kinds.
    const auto kind = static_cast<ObjectKind>(1 + index % 11);
    PageObject object = KindObject(kind, index / 11);
    // The offset keeps index 0 from hashing to 0, which would pin it to the top left corner.
    const std::uint32_t h = Mix32(static_cast<std::uint32_t>(index) + 12345u);
    // The floor of 1 covers pages no wider than 200 pixels, where the remainder would otherwise
    // divide by zero or by a negative number turned huge.
    object.x = static_cast<int>(h % static_cast<std::uint32_t>(std::max(1, pageWidth - 200)));
    object.y = static_cast<int>((h >> 12) % static_cast<std::uint32_t>(std::max(1, pageHeight - 150)));
    return object;
}

Scene::Scene(bool photo)
{
    editor = std::make_unique<Editor>(prompts.Get(), folder.path() + QLatin1Char('/'));
    if (photo) {
        // The path must be in place before ReadPicture runs, as the prompts supply the command's
        // answer.
        prompts.openPath = PhotoJpeg();
        ReadPicture(*editor);
    }
}

void Scene::Add(PageObject object)
{
    ObjectTable& objects = editor->page.objects;
    const int index = objects.Append();
    objects[index] = std::move(object);
}

// Indices restart at 0, so a second call on the same page stacks identical objects at the same
// positions.
void Scene::AddMix(int count)
{
    const QSize size = editor->page.pageBitmap.Size();
    for (int i = 0; i < count; ++i)
        Add(MixObject(i, size.width(), size.height()));
}

} // namespace cartelio::bench
