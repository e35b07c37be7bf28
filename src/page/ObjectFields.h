#pragma once

#include "PageObject.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <type_traits>

namespace cartelio {

// How a field of PageObject is stored in saved work (docs/work-payload.md).
enum class FieldCoding : std::uint8_t {
    Int32,    // 4 bytes
    Int16,    // 2 bytes
    Uint8,    // 1 byte
    Kind,     // ObjectKind, 4 bytes, 1 to 11
    Face,     // a 1-byte length of at most kMaxFaceName, then UTF-16 code units
    Text,     // a 2-byte length of at most kMaxTextUnits, then UTF-16 code units
    Glyph,    // a 1-byte length of at most kMaxGlyph, then its bytes
    Bitmap,   // the bitmap's blob (0xFFFFFFFF for none) and the CRC-32 of its rows, 4 bytes each
    Source,   // the bitmap's source file: stored as the bitmap's blob, not in the record
    Unstored, // not saved: every object comes back at rest
};

// The C++ type of a field of each coding.
template <FieldCoding> struct FieldTypeOf;
template <> struct FieldTypeOf<FieldCoding::Int32> { using Type = std::int32_t; };
template <> struct FieldTypeOf<FieldCoding::Int16> { using Type = std::int16_t; };
template <> struct FieldTypeOf<FieldCoding::Uint8> { using Type = std::uint8_t; };
template <> struct FieldTypeOf<FieldCoding::Kind> { using Type = ObjectKind; };
template <> struct FieldTypeOf<FieldCoding::Face> { using Type = QString; };
template <> struct FieldTypeOf<FieldCoding::Text> { using Type = QString; };
template <> struct FieldTypeOf<FieldCoding::Glyph> { using Type = std::string; };
template <> struct FieldTypeOf<FieldCoding::Bitmap> { using Type = QImage; };
template <> struct FieldTypeOf<FieldCoding::Source> { using Type = QByteArray; };
template <> struct FieldTypeOf<FieldCoding::Unstored> { using Type = std::int32_t; };

// One field of PageObject: its name, the payload version it was first saved in (0 for a
// field never saved), how it is saved, whether it decides what the record draws (compared
// by the page's extent cache), the range a saved value must lie in, and where it lies in a
// record.
struct ObjectField {
    const char* name;
    std::uint16_t since;
    FieldCoding coding;
    bool drawing;
    std::int64_t min;
    std::int64_t max;
    void* (*at)(PageObject&);

    template <typename T> T& In(PageObject& o) const { return *static_cast<T*>(at(o)); }
    template <typename T> const T& In(const PageObject& o) const { return *static_cast<const T*>(at(const_cast<PageObject&>(o))); }
};

// Positions and box sizes beyond this are no page's: a picture is at most kMaxPicturePixels
// wide, and twice this still fits the renderers' 32-bit arithmetic.
inline constexpr std::int64_t kMaxCoordinate = 1 << 28;
// A scaled picture's side at most (its area is bounded by ScaledPictures as well).
inline constexpr std::int64_t kMaxScaledSide = 1 << 16;

#define CARTELIO_FIELD(member, since, coding, drawing, min, max)                                               \
    ObjectField{#member, since, FieldCoding::coding, drawing, min, max, [](PageObject& o) -> void* {         \
                    static_assert(std::is_same_v<std::remove_cvref_t<decltype(o.member)>,                      \
                                                 FieldTypeOf<FieldCoding::coding>::Type>,                      \
                                  "the field's type is not that of its coding");                               \
                    return &o.member;                                                                          \
                }}
#define CARTELIO_INT(member, since, coding) \
    CARTELIO_FIELD(member, since, coding, true, std::numeric_limits<FieldTypeOf<FieldCoding::coding>::Type>::min(), \
                   std::numeric_limits<FieldTypeOf<FieldCoding::coding>::Type>::max())

// Every field of PageObject, in the order saved work stores them. Saved work of version N
// holds the fields whose `since` is 1 to N; a field added later comes back as a new record
// has it. To add a field: one row here, `since` the next version (kWorkPayloadVersion + 1),
// and a line in docs/work-payload.md.
inline constexpr ObjectField kObjectFields[] = {
    CARTELIO_FIELD(x, 1, Int32, false, -kMaxCoordinate, kMaxCoordinate),
    CARTELIO_FIELD(y, 1, Int32, false, -kMaxCoordinate, kMaxCoordinate),
    CARTELIO_FIELD(width, 1, Int32, true, -kMaxCoordinate, kMaxCoordinate),
    CARTELIO_FIELD(height, 1, Int32, true, -kMaxCoordinate, kMaxCoordinate),
    CARTELIO_INT(backColour, 1, Int32),
    CARTELIO_INT(textColour, 1, Int32),
    CARTELIO_FIELD(kind, 1, Kind, true, 1, kObjectKindCount - 1),
    CARTELIO_FIELD(bitmap, 1, Bitmap, false, 0, 0),
    CARTELIO_INT(year, 1, Int32),
    CARTELIO_INT(month, 1, Int32),
    CARTELIO_INT(borderColour, 1, Int32),
    CARTELIO_INT(pointSize, 1, Int16),
    CARTELIO_INT(includeHolidays, 1, Int32),
    CARTELIO_INT(transparentFill, 1, Int32),
    CARTELIO_INT(framed, 1, Int32),
    CARTELIO_INT(alignment, 1, Int16),
    CARTELIO_FIELD(faceName, 1, Face, true, 0, kMaxFaceName),
    CARTELIO_INT(styleBits, 1, Int32),
    CARTELIO_FIELD(text, 1, Text, true, 0, kMaxTextUnits),
    CARTELIO_INT(rotation, 1, Int32),
    CARTELIO_INT(rounded, 1, Int32),
    CARTELIO_INT(shapeType, 1, Int32),
    CARTELIO_INT(fillStyle, 1, Int32),
    CARTELIO_INT(penStyle, 1, Int32),
    // The shapes dialog keeps it to 16 bits.
    CARTELIO_FIELD(penWidth, 1, Int32, true, std::numeric_limits<std::int16_t>::min(),
                   std::numeric_limits<std::int16_t>::max()),
    CARTELIO_INT(cornerRounding, 1, Int16),
    CARTELIO_INT(arrow.length, 1, Int16),
    CARTELIO_INT(arrow.colour, 1, Int32),
    CARTELIO_INT(arrow.heads, 1, Uint8),
    CARTELIO_INT(arrow.penWidth, 1, Int16),
    CARTELIO_INT(arrow.direction, 1, Int16),
    CARTELIO_INT(arrow.closedHead, 1, Int32),
    CARTELIO_INT(arrow.headSize, 1, Int16),
    CARTELIO_INT(bubbleColour, 1, Int32),
    CARTELIO_FIELD(glyph, 1, Glyph, true, 0, kMaxGlyph),
    CARTELIO_INT(glyphSize, 1, Int16),
    CARTELIO_INT(frameFill, 1, Int32),
    CARTELIO_INT(frameColour, 1, Int32),
    CARTELIO_INT(frameOn, 1, Int32),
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

// The payload version saved work is written in: the latest `since` of the table.
inline constexpr std::uint16_t kWorkPayloadVersion = [] {
    std::uint16_t latest = 1;
    for (const ObjectField& field : kObjectFields)
        latest = std::max(latest, field.since);
    return latest;
}();

// True when field `field` of `a` and of `b` holds the same value (a bitmap: the same pixels).
bool SameValue(const ObjectField& field, const PageObject& a, const PageObject& b);
// True when `a` and `b` draw the same, wherever they are: every field marked `drawing` is
// equal (the bitmap is not compared: callers compare its cache key).
bool SameDrawing(const PageObject& a, const PageObject& b);

} // namespace cartelio
