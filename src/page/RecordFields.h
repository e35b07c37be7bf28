#pragma once

#include "PageObject.h"

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace cartelio {

// How a field of a record is stored in saved work (docs/work-payload.md).
enum class FieldCoding : std::uint8_t {
    Int32,       // 4 bytes
    Int16,       // 2 bytes
    Uint8,       // 1 byte
    Uint32,      // 4 bytes
    Kind,        // ObjectKind, 4 bytes, 1 to 11
    Face,        // a 1-byte length of at most kMaxFaceName, then UTF-16 code units
    Text,        // a 2-byte length of at most kMaxTextUnits, then UTF-16 code units
    Glyph,       // a 1-byte length of at most kMaxGlyph, then its bytes
    Bitmap,      // the bitmap's blob (0xFFFFFFFF for none) and the CRC-32 of its rows, 4 bytes each
    DotsPerInch, // across, then down: hundredths of a dot per inch, 4 bytes each
    Source,      // the bitmap's source file: stored as the bitmap's blob, not in the record
    Unstored,    // not saved
};

// The C++ type of a field of each coding.
template <FieldCoding> struct FieldTypeOf;
template <> struct FieldTypeOf<FieldCoding::Int32> { using Type = std::int32_t; };
template <> struct FieldTypeOf<FieldCoding::Int16> { using Type = std::int16_t; };
template <> struct FieldTypeOf<FieldCoding::Uint8> { using Type = std::uint8_t; };
template <> struct FieldTypeOf<FieldCoding::Uint32> { using Type = std::uint32_t; };
template <> struct FieldTypeOf<FieldCoding::Kind> { using Type = ObjectKind; };
template <> struct FieldTypeOf<FieldCoding::Face> { using Type = QString; };
template <> struct FieldTypeOf<FieldCoding::Text> { using Type = QString; };
template <> struct FieldTypeOf<FieldCoding::Glyph> { using Type = std::string; };
template <> struct FieldTypeOf<FieldCoding::Bitmap> { using Type = QImage; };
template <> struct FieldTypeOf<FieldCoding::DotsPerInch> { using Type = QSizeF; };
template <> struct FieldTypeOf<FieldCoding::Source> { using Type = QByteArray; };
template <> struct FieldTypeOf<FieldCoding::Unstored> { using Type = std::int32_t; };

// One field of a record (`Record`: PageObject, PageRecord): its name, the payload version it
// was first saved in (0 for a field never saved), how it is saved, whether it decides what
// the record draws (compared by the page's extent cache), the range a saved value must lie
// in (for DotsPerInch, each of its two values), and where it lies in a record.
template <typename Record> struct RecordField {
    const char* name;
    std::uint16_t since;
    FieldCoding coding;
    bool drawing;
    std::int64_t min;
    std::int64_t max;
    void* (*at)(Record&);

    template <typename T> T& In(Record& r) const { return *static_cast<T*>(at(r)); }
    template <typename T> const T& In(const Record& r) const { return *static_cast<const T*>(at(const_cast<Record&>(r))); }
};

#define CARTELIO_RECORD_FIELD(Record, member, since, coding, drawing, min, max)                                \
    RecordField<Record>{#member, since, FieldCoding::coding, drawing, min, max, [](Record& r) -> void* {       \
                            static_assert(std::is_same_v<std::remove_cvref_t<decltype(r.member)>,              \
                                                         FieldTypeOf<FieldCoding::coding>::Type>,              \
                                          "the field's type is not that of its coding");                       \
                            return &r.member;                                                                  \
                        }}
// A number over its type's whole range.
#define CARTELIO_RECORD_INT(Record, member, since, coding, drawing)                                               \
    CARTELIO_RECORD_FIELD(Record, member, since, coding, drawing,                                                 \
                          std::numeric_limits<FieldTypeOf<FieldCoding::coding>::Type>::min(),                     \
                          std::numeric_limits<FieldTypeOf<FieldCoding::coding>::Type>::max())

// True when a field saved since `since` is in a payload of `version`.
constexpr bool SavedIn(std::uint16_t since, std::uint16_t version) { return since >= 1 && since <= version; }

// The latest `since` of a table.
template <typename Record> constexpr std::uint16_t LatestSince(std::span<const RecordField<Record>> fields)
{
    std::uint16_t latest = 1;
    for (const RecordField<Record>& field : fields)
        latest = std::max(latest, field.since);
    return latest;
}

// The `since` of field `name` of a table; 0 when there is none.
template <typename Record> constexpr std::uint16_t SinceOf(std::span<const RecordField<Record>> fields, std::string_view name)
{
    for (const RecordField<Record>& field : fields)
        if (name == field.name)
            return field.since;
    return 0;
}

// Calls `f` with std::type_identity of the C++ type of `field` (FieldTypeOf its coding).
template <typename Record, typename F> decltype(auto) WithFieldType(const RecordField<Record>& field, F&& f)
{
    switch (field.coding) {
    case FieldCoding::Int32: return f(std::type_identity<std::int32_t>{});
    case FieldCoding::Int16: return f(std::type_identity<std::int16_t>{});
    case FieldCoding::Uint8: return f(std::type_identity<std::uint8_t>{});
    case FieldCoding::Uint32: return f(std::type_identity<std::uint32_t>{});
    case FieldCoding::Kind: return f(std::type_identity<ObjectKind>{});
    case FieldCoding::Face:
    case FieldCoding::Text: return f(std::type_identity<QString>{});
    case FieldCoding::Glyph: return f(std::type_identity<std::string>{});
    case FieldCoding::Bitmap: return f(std::type_identity<QImage>{});
    case FieldCoding::DotsPerInch: return f(std::type_identity<QSizeF>{});
    case FieldCoding::Source: return f(std::type_identity<QByteArray>{});
    case FieldCoding::Unstored: break;
    }
    return f(std::type_identity<std::int32_t>{});
}

// True when field `field` of `a` and of `b` holds the same value (a bitmap: the same pixels).
template <typename Record> bool SameValue(const RecordField<Record>& field, const Record& a, const Record& b)
{
    return WithFieldType(field, [&]<typename T>(std::type_identity<T>) {
        return field.template In<T>(a) == field.template In<T>(b);
    });
}

// Gives field `field` of `to` the value it has in `from`.
template <typename Record> void CopyValue(const RecordField<Record>& field, const Record& from, Record& to)
{
    WithFieldType(field, [&]<typename T>(std::type_identity<T>) { field.template In<T>(to) = field.template In<T>(from); });
}

} // namespace cartelio
