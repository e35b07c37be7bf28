#pragma once

#include "platform/Colour.h"
#include "platform/Font.h"

#include <QString>
#include <cstdint>

namespace cartelio {

// The font and colour choices every text feature draws with. The program keeps one
// current style, which renderers read; "Propiedades Texto" edits a working copy of its own
// (only the first nine fields are copied between the two; the last four live in the
// current style and are edited in place).
struct TextStyle {
    QString faceName = QStringLiteral("Times New Roman");   // at most 31 characters reach the font
    std::int16_t pointSize = 10;                              // points; the dialog offers 6..70
    std::int32_t bold = 0;                                    // flags: 0 or 1
    std::int32_t italic = 0;
    std::int32_t underline = 0;
    std::int32_t strikeout = 0;
    std::int32_t leading = 0;         // the size measures the whole character cell
    Colour backColour = kWhite;       // -2: no background
    Colour textColour = kBlack;

    std::int32_t transparentBack = 0;   // state of "Color de fondo Transparente"; only the dialog reads it
    Colour savedBackColour = 0;         // background in use when it was made transparent
    std::int32_t angled = 0;            // text lines are drawn at angleDegrees
    std::int16_t angleDegrees = 0;      // whole degrees, anticlockwise
};

// The style value of the five flags for NewFont: bold 1, italic 2, underline 4,
// strike-out 8, leading 16. A flag counts only when it is exactly 1.
int StyleBits(const TextStyle& style);

// The style's font: face, size and style bits, character set 0, no escapement.
Font StyleFont(const TextStyle& style);

// The font of an angled text line: the style's font when `angled` is not 1; otherwise
// character set 1 and the escapement angleDegrees * 10 (tenths of a degree).
Font LineFont(const TextStyle& style);

// Copies the nine fields the dialog's working copy shares with the current style
// (face, size, the five flags, the two colours) from `from` into `to`.
void CopyWorkingFields(const TextStyle& from, TextStyle& to);

} // namespace cartelio
