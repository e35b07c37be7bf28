#pragma once

#include <QFont>
#include <QString>

namespace cartelio {

// Style bits of a font, as stored in objects and in the text style.
enum FontStyleBit : int {
    kFontBold = 1,       // weight 700, else 400
    kFontItalic = 2,
    kFontUnderline = 4,
    kFontStrikeOut = 8,
    kFontLeading = 16,   // the size is the whole character cell, internal leading included
};

// A font description, made by NewFont and used by Surface::SelectFont.
// The page is 96 dpi whatever the screen: a point size becomes a pixel size of
// round(points * 96 / 72). Escapement is in tenths of a degree, anticlockwise; the
// characters are turned with the line.
struct Font {
    QString face;          // cut to 31 characters
    int points = 8;        // 0 becomes 8
    int styleBits = 0;
    int charset = 0;
    int pitchAndFamily = 0;
    int escapement = 0;

    // The Qt font for the 96 dpi page (pixel sized; escapement not applied).
    QFont ToQFont() const;
    // round(points * 96 / 72)
    int PixelHeight() const;
};

Font NewFont(const QString& face, int points, int styleBits, int charset = 0, int pitchAndFamily = 0,
             int escapement = 0);

} // namespace cartelio
