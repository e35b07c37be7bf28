#include "ObjectFields.h"

#include <iterator>

namespace cartelio {
namespace {

template <typename T> bool Same(const ObjectField& field, const PageObject& a, const PageObject& b)
{
    return field.In<T>(a) == field.In<T>(b);
}

} // namespace

bool SameValue(const ObjectField& field, const PageObject& a, const PageObject& b)
{
    switch (field.coding) {
    case FieldCoding::Int32:
    case FieldCoding::Unstored: return Same<std::int32_t>(field, a, b);
    case FieldCoding::Int16: return Same<std::int16_t>(field, a, b);
    case FieldCoding::Uint8: return Same<std::uint8_t>(field, a, b);
    case FieldCoding::Kind: return Same<ObjectKind>(field, a, b);
    case FieldCoding::Face:
    case FieldCoding::Text: return Same<QString>(field, a, b);
    case FieldCoding::Glyph: return Same<std::string>(field, a, b);
    case FieldCoding::Bitmap: return Same<QImage>(field, a, b);
    case FieldCoding::Source: return Same<QByteArray>(field, a, b);
    }
    return false;
}

bool SameDrawing(const PageObject& a, const PageObject& b)
{
    return std::all_of(std::begin(kObjectFields), std::end(kObjectFields), [&](const ObjectField& field) {
        return !field.drawing || SameValue(field, a, b);
    });
}

} // namespace cartelio
