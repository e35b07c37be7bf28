#pragma once

#include "PageObject.h"
#include "RecordFields.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstdint>

namespace cartelio {

// A field of PageObject (RecordFields.h).
using ObjectField = RecordField<PageObject>;

// Positions and box sizes beyond this are no page's: a picture is at most kMaxPicturePixels
// wide, and twice this still fits the renderers' 32-bit arithmetic.
inline constexpr std::int64_t kMaxCoordinate = 1 << 28;
// A scaled picture's side at most (its area is bounded by ScaledPictures as well).
inline constexpr std::int64_t kMaxScaledSide = 1 << 16;

#define CARTELIO_FIELD(member, since, coding, drawing, min, max) \
    CARTELIO_RECORD_FIELD(PageObject, member, since, coding, drawing, min, max)
#define CARTELIO_INT(member, since, coding) CARTELIO_RECORD_INT(PageObject, member, since, coding, true)

// Every field of PageObject, in the order saved work stores them. Saved work of version N
// holds the fields whose `since` is 1 to N; a field added later comes back as a new record
// has it. To add a field: one row here, `since` the next version (kWorkPayloadVersion + 1,
// PageFields.h), and a line in docs/work-payload.md.
inline constexpr ObjectField kObjectFields[] = {
    CARTELIO_FIELD(x, 1, Int32, false, -kMaxCoordinate, kMaxCoordinate),
    CARTELIO_FIELD(y, 1, Int32, false, -kMaxCoordinate, kMaxCoordinate),
    CARTELIO_FIELD(width, 1, Int32, true, -kMaxCoordinate, kMaxCoordinate),
    CARTELIO_FIELD(height, 1, Int32, true, -kMaxCoordinate, kMaxCoordinate),
    CARTELIO_INT(backColour, 1, Int32), CARTELIO_INT(textColour, 1, Int32),
    CARTELIO_FIELD(kind, 1, Kind, true, 1, kObjectKindCount - 1),
    CARTELIO_FIELD(bitmap, 1, Bitmap, false, 0, 0),
    CARTELIO_INT(year, 1, Int32), CARTELIO_INT(month, 1, Int32), CARTELIO_INT(borderColour, 1, Int32),
    CARTELIO_INT(pointSize, 1, Int16), CARTELIO_INT(includeHolidays, 1, Int32),
    CARTELIO_INT(transparentFill, 1, Int32), CARTELIO_INT(framed, 1, Int32), CARTELIO_INT(alignment, 1, Int16),
    CARTELIO_FIELD(faceName, 1, Face, true, 0, kMaxFaceName),
    CARTELIO_INT(styleBits, 1, Int32),
    CARTELIO_FIELD(text, 1, Text, true, 0, kMaxTextUnits),
    CARTELIO_INT(rotation, 1, Int32),
    // A shape's (ShapeSettings); the shapes dialog keeps the pen's width to 16 bits.
    CARTELIO_INT(rounded, 1, Int32), CARTELIO_INT(shapeType, 1, Int32), CARTELIO_INT(fillStyle, 1, Int32),
    CARTELIO_INT(penStyle, 1, Int32),
    CARTELIO_FIELD(penWidth, 1, Int32, true, std::numeric_limits<std::int16_t>::min(),
                   std::numeric_limits<std::int16_t>::max()),
    CARTELIO_INT(cornerRounding, 1, Int16),
    // An arrow's (ArrowSettings).
    CARTELIO_INT(arrow.length, 1, Int16), CARTELIO_INT(arrow.colour, 1, Int32), CARTELIO_INT(arrow.heads, 1, Uint8),
    CARTELIO_INT(arrow.penWidth, 1, Int16), CARTELIO_INT(arrow.direction, 1, Int16),
    CARTELIO_INT(arrow.closedHead, 1, Int32), CARTELIO_INT(arrow.headSize, 1, Int16),
    // A bubble's, then a paragraph's frame.
    CARTELIO_INT(bubbleColour, 1, Int32),
    CARTELIO_FIELD(glyph, 1, Glyph, true, 0, kMaxGlyph),
    CARTELIO_INT(glyphSize, 1, Int16),
    CARTELIO_INT(frameFill, 1, Int32), CARTELIO_INT(frameColour, 1, Int32), CARTELIO_INT(frameOn, 1, Int32),
    // A picture's bitmap is its stored file read upright: the stripped copy saved has no EXIF.
    CARTELIO_FIELD(orientation, 2, Uint8, false, 1, 8),
    // A picture's drawn size (0 x 0: its bitmap's own); no larger than a picture can be.
    CARTELIO_FIELD(scaledWidth, 3, Int32, true, 0, kMaxScaledSide),
    CARTELIO_FIELD(scaledHeight, 3, Int32, true, 0, kMaxScaledSide),
    CARTELIO_FIELD(source, 0, Source, false, 0, 0),
    CARTELIO_FIELD(dragging, 0, Unstored, false, 0, 0),
};

#undef CARTELIO_INT
#undef CARTELIO_FIELD

// True when `a` and `b` draw the same, wherever they are: every field marked `drawing` is
// equal (the bitmap is not compared: callers compare its cache key).
bool SameDrawing(const PageObject& a, const PageObject& b);

} // namespace cartelio
