// The table of a record's fields that saved work, the extent cache and the tests walk.
#include "page/ObjectFields.h"
#include "page/Page.h"
#include "page/WorkPayload.h"

#include <QBuffer>

#include <gtest/gtest.h>
#include <set>
#include <string_view>
#include <utility>

namespace cartelio {
namespace {

// Converts to any field's type, so that brace-initialising an aggregate with N of them
// tells whether it has at least N fields.
struct AnyField {
    template <typename T> operator T&() const&;
    template <typename T> operator T&&() const&&;
};
template <typename T, std::size_t... I> constexpr bool TakesFields(std::index_sequence<I...>)
{
    return requires { T{(void(I), AnyField{})...}; };
}
template <typename T, std::size_t N = 0> constexpr std::size_t FieldCount()
{
    if constexpr (TakesFields<T>(std::make_index_sequence<N + 1>{}))
        return FieldCount<T, N + 1>();
    else
        return N;
}

bool InArrow(const ObjectField& field) { return std::string_view(field.name).starts_with("arrow."); }

TEST(ObjectFields, EveryFieldOfARecordIsInTheTableOnce)
{
    std::size_t own = 0;
    std::size_t arrow = 0;
    std::set<const void*> places;
    std::set<std::string_view> names;
    PageObject object;
    for (const ObjectField& field : kObjectFields) {
        (InArrow(field) ? arrow : own) += 1;
        const auto* at = static_cast<const char*>(field.at(object));
        EXPECT_GE(at, reinterpret_cast<const char*>(&object)) << field.name;
        EXPECT_LT(at, reinterpret_cast<const char*>(&object + 1)) << field.name;
        EXPECT_TRUE(places.insert(at).second) << field.name;
        EXPECT_TRUE(names.insert(field.name).second) << field.name;
        EXPECT_LE(field.since, kWorkPayloadVersion) << field.name;
    }
    // A field added to PageObject (or ArrowSettings) must be given a row of kObjectFields:
    // a `since` of the next payload version, or 0 when it is never saved.
    EXPECT_EQ(own + 1, FieldCount<PageObject>()) << "PageObject has a field kObjectFields lacks";
    EXPECT_EQ(arrow, FieldCount<ArrowSettings>()) << "ArrowSettings has a field kObjectFields lacks";
}

// A value of each field's type that a new record does not have, within the field's range.
void Change(const ObjectField& field, PageObject& o)
{
    switch (field.coding) {
    case FieldCoding::Int32:
    case FieldCoding::Unstored: field.In<std::int32_t>(o) += 7; break;
    case FieldCoding::Int16: field.In<std::int16_t>(o) = static_cast<std::int16_t>(field.In<std::int16_t>(o) + 7); break;
    case FieldCoding::Uint8: field.In<std::uint8_t>(o) = static_cast<std::uint8_t>(field.In<std::uint8_t>(o) + 7); break;
    case FieldCoding::Kind: field.In<ObjectKind>(o) = ObjectKind::Bubble; break;
    case FieldCoding::Face:
    case FieldCoding::Text: field.In<QString>(o) += QStringLiteral("ñ"); break;
    case FieldCoding::Glyph: field.In<std::string>(o) += 'z'; break;
    case FieldCoding::Bitmap: field.In<QImage>(o) = QImage(3, 2, QImage::Format_RGB32); break;
    case FieldCoding::Source: field.In<QByteArray>(o) = "file"; break;
    }
}

TEST(ObjectFields, ARecordDrawsTheSameUnlessAFieldThatDrawsChanged)
{
    for (const ObjectField& field : kObjectFields) {
        SCOPED_TRACE(field.name);
        PageObject changed;
        changed.kind = ObjectKind::AngledText;
        const PageObject before = changed;
        Change(field, changed);
        EXPECT_FALSE(SameValue(field, before, changed));
        EXPECT_EQ(SameDrawing(before, changed), !field.drawing);
    }
}

// Each saved field, changed alone, comes back as it was saved; the others as a new record
// has them.
TEST(ObjectFields, EverySavedFieldComesBackFromSavedWork)
{
    Page page;
    page.backgroundBitmap = Surface(QImage(8, 6, QImage::Format_RGB32));
    page.backgroundBitmap.Image().fill(Qt::white);
    for (const ObjectField& field : kObjectFields) {
        if (field.since == 0 || field.coding == FieldCoding::Bitmap || field.coding == FieldCoding::Kind)
            continue;
        SCOPED_TRACE(field.name);
        PageObject object;
        object.kind = ObjectKind::Shape;
        Change(field, object);
        page.objects.Reset();
        page.objects[page.objects.Append()] = object;
        const std::optional<RebuiltWork> work = ReadWorkPayload(MakeWorkPayload(page));
        ASSERT_TRUE(work);
        ASSERT_EQ(work->objects.size(), 1u);
        for (const ObjectField& other : kObjectFields) {
            if (other.since != 0) {
                EXPECT_TRUE(SameValue(other, work->objects[0], object)) << other.name;
            }
        }
    }
}

TEST(ObjectFields, SavedOffsetsFollowTheTable)
{
    PageObject object;
    object.SetText(QStringLiteral("Hola"));
    object.SetFaceName(QStringLiteral("Sans"));
    qsizetype at = 0;
    for (const ObjectField& field : kObjectFields) {
        SCOPED_TRACE(field.name);
        if (field.since == 0) {
            EXPECT_EQ(SavedFieldOffset(object, field.name), -1);
            continue;
        }
        EXPECT_EQ(SavedFieldOffset(object, field.name), at);
        const std::string_view name = field.name;
        at += name == "text" ? 2 + 2 * 4 : name == "faceName" ? 1 + 2 * 4 : name == "glyph" ? 1
            : field.coding == FieldCoding::Bitmap                                            ? 8
            : field.coding == FieldCoding::Int16                                             ? 2
            : field.coding == FieldCoding::Uint8                                             ? 1
                                                                                             : 4;
    }
    EXPECT_EQ(SavedRecordSize(object), at);
    EXPECT_EQ(SavedFieldOffset(object, "no such field"), -1);
}

} // namespace
} // namespace cartelio
