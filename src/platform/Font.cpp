#include "Font.h"

#include <cmath>

namespace cartelio {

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

int Font::PixelHeight() const { return static_cast<int>(std::lround(points * 96.0 / 72.0)); }

QFont Font::ToQFont() const
{
    QFont font(face);
    font.setPixelSize(PixelHeight() > 0 ? PixelHeight() : 1);
    font.setWeight((styleBits & kFontBold) ? QFont::Bold : QFont::Normal);
    font.setItalic(styleBits & kFontItalic);
    font.setUnderline(styleBits & kFontUnderline);
    font.setStrikeOut(styleBits & kFontStrikeOut);
    return font;
}

} // namespace cartelio
