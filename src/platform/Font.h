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
// round(points * 96 / 72) (halves away from zero). That size is the em height, or with
// kFontLeading the whole cell height (ascent + descent). Escapement is in tenths of a
// degree, anticlockwise; the characters are turned with the line (Surface applies it).
//
// Faces of the original platform that Linux lacks are replaced by installed ones
// (fonts-liberation, fonts-dejavu-core), matched without regard to case:
//   "Times New Roman", "Times"                       -> "Liberation Serif"
//   "Arial", "Helvetica", "MS Sans Serif",
//   "Microsoft Sans Serif", "MS Shell Dlg"           -> "Liberation Sans"
//   "Courier New", "Courier"                         -> "Liberation Mono"
//   "Tahoma", "Verdana", "Segoe UI"                  -> "DejaVu Sans"
// Any other face is asked for as it is and left to the system's font matching.
struct Font {
    QString face;          // cut to 31 characters
    int points = 8;        // 0 becomes 8
    int styleBits = 0;
    int charset = 0;
    int pitchAndFamily = 0;
    int escapement = 0;

    // The Qt font for the 96 dpi page (pixel sized; escapement not applied): the installed
    // family (InstalledFace), weight 700 for kFontBold else 400, italic, underline,
    // strike-out, no kerning and full hinting (whole-pixel advances); with kFontLeading the pixel size is the largest whose ascent + descent is
    // not more than PixelHeight().
    QFont ToQFont() const;
    // round(|points| * 96 / 72), kept within 1..kMaxPixelHeight (a damaged size cannot ask
    // the system for an enormous font).
    int PixelHeight() const;
    static constexpr int kMaxPixelHeight = 4000;
};

// The installed family that stands for `face` (see the table above); `face` itself when
// it needs no replacement.
QString InstalledFace(const QString& face);

Font NewFont(const QString& face, int points, int styleBits, int charset = 0, int pitchAndFamily = 0,
             int escapement = 0);

} // namespace cartelio
