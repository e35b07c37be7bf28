/*
 * Turns a text style into fonts, both font builders taking their flags through StyleBits.
 */
#include "TextStyle.h"

namespace cartelio {

int StyleBits(const TextStyle& style)
{
    int bits = 0;
    // Each flag sets its own bit, so bold with underline gives 1 + 4 = 5.
    if (style.bold == 1)
        bits |= kFontBold;
    if (style.italic == 1)
        bits |= kFontItalic;
    if (style.underline == 1)
        bits |= kFontUnderline;
    if (style.strikeout == 1)
        bits |= kFontStrikeOut;
    if (style.leading == 1)
        bits |= kFontLeading;
    return bits;
}

Font StyleFont(const TextStyle& style) { return NewFont(style.faceName, style.pointSize, StyleBits(style), 0, 0, 0); }

Font LineFont(const TextStyle& style)
{
    if (style.angled != 1)
        return StyleFont(style);
    // An angle of 45 degrees is passed as 450.
    return NewFont(style.faceName, style.pointSize, StyleBits(style), 1, 0, style.angleDegrees * 10);
}

// The transparency, saved background and angle fields of `to` keep their values, so copying the
// working fields back cannot disturb them.
void CopyWorkingFields(const TextStyle& from, TextStyle& to)
{
    to.faceName = from.faceName;
    to.pointSize = from.pointSize;
    to.bold = from.bold;
    to.italic = from.italic;
    to.underline = from.underline;
    to.strikeout = from.strikeout;
    to.leading = from.leading;
    to.backColour = from.backColour;
    to.textColour = from.textColour;
}

} // namespace cartelio
