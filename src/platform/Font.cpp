/*
 * Turns a stored font description into a pixel-sized QFont for a 96 dpi page. NewFont fills the
 * description in; ToQFont then maps the face to an installed family, takes a style hint from that
 * family's name and sizes the font from PixelHeight. With kFontLeading the size is found by
 * measuring, and the answers are kept in a static table shared by all fonts.
 */
#include "Font.h"

#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <algorithm>
#include <cmath>

namespace cartelio {

namespace {

struct FaceReplacement {
    const char* face;
    const char* installed;
};

// The keys must be lower case, since InstalledFace lowers the face before it compares; an entry
// with a capital would not match.
constexpr FaceReplacement kReplacements[] = {
    {"times new roman", "Liberation Serif"},
    {"times", "Liberation Serif"},
    {"arial", "Liberation Sans"},
    {"helvetica", "Liberation Sans"},
    {"ms sans serif", "Liberation Sans"},
    {"microsoft sans serif", "Liberation Sans"},
    {"ms shell dlg", "Liberation Sans"},
    {"courier new", "Liberation Mono"},
    {"courier", "Liberation Mono"},
    {"tahoma", "DejaVu Sans"},
    {"verdana", "DejaVu Sans"},
    {"segoe ui", "DejaVu Sans"},
};

QFont::StyleHint HintFor(const QString& family)
{
    // The second test keeps names such as "Sans Serif" from being hinted as serif faces.
    if (family.contains(QLatin1String("Serif")) && !family.contains(QLatin1String("Sans")))
        return QFont::Serif;
    if (family.contains(QLatin1String("Mono")))
        return QFont::TypeWriter;
    return QFont::AnyStyle;
}

// Metrics as a 96 dpi raster sees them.
int CellHeight(const QFont& font)
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        // 96 dots per inch / 0.0254 m = 3779.5, rounded to 3780 dots per metre.
        image.setDotsPerMeterX(3780);
        image.setDotsPerMeterY(3780);
        return image;
    }();
    const QFontMetrics metrics(font, &device);
    return metrics.ascent() + metrics.descent();
}

// The largest pixel size whose cell height is not more than `cell` (at least 1).
int PixelSizeForCell(QFont font, int cell)
{
    // Resizes the function's own copy of the font, so the caller's font keeps its size.
    const auto heightAt = [&font](int size) {
        font.setPixelSize(size);
        return CellHeight(font);
    };
    const int reference = heightAt(cell);
    // Height grows roughly in proportion to size, which gives a close first guess: for a cell of
    // 20 that measures 23 at size 20, 400 / 23 is 17. The two loops then step to the exact answer,
    // as rounding and hinting make the proportion uneven.
    int size = reference > 0 ? static_cast<int>(std::lround(double(cell) * cell / reference)) : cell;
    size = std::max(size, 1);
    while (size > 1 && heightAt(size) > cell)
        --size;
    while (heightAt(size + 1) <= cell)
        ++size;
    return size;
}

} // namespace

QString InstalledFace(const QString& face)
{
    const QString key = face.trimmed().toLower();
    for (const auto& replacement : kReplacements)
        if (key == QLatin1String(replacement.face))
            return QString::fromLatin1(replacement.installed);
    return face;
}

Font NewFont(const QString& face, int points, int styleBits, int charset, int pitchAndFamily, int escapement)
{
    Font font;
    font.face = face.left(31);
    font.points = points == 0 ? 8 : points;
    font.styleBits = styleBits;
    font.charset = charset;
    font.pitchAndFamily = pitchAndFamily;
    font.escapement = escapement;
    return font;
}

int Font::PixelHeight() const
{
    // 10 points give 13.33, so 13 pixels; 12 points give 16. Converting to double before abs keeps
    // the most negative int from overflowing.
    const double size = std::round(std::abs(static_cast<double>(points)) * 96.0 / 72.0);
    return static_cast<int>(std::clamp(size, 1.0, double(kMaxPixelHeight)));
}

QFont Font::ToQFont() const
{
    const QString family = InstalledFace(face);
    QFont font(family);
    font.setStyleHint(HintFor(family));
    font.setWeight((styleBits & kFontBold) ? QFont::Bold : QFont::Normal);
    font.setItalic(styleBits & kFontItalic);
    font.setUnderline(styleBits & kFontUnderline);
    font.setStrikeOut(styleBits & kFontStrikeOut);
    // Whole-pixel advances without kerning: a text's width is the sum of its characters'
    // widths, so layouts computed from pieces add up to what is drawn.
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferFullHinting);
    if (styleBits & kFontLeading) {
        // Cache: the search measures the font a few times.
        static QHash<QString, int> cache;
        // The wanted cell height is added because the pixel size is not set yet, so the font's own
        // text cannot tell two heights apart.
        const QString key = font.toString() + QLatin1Char('/') + QString::number(PixelHeight());
        auto found = cache.find(key);
        if (found == cache.end())
            found = cache.insert(key, PixelSizeForCell(font, PixelHeight()));
        font.setPixelSize(*found);
    } else {
        font.setPixelSize(PixelHeight());
    }
    return font;
}

} // namespace cartelio
