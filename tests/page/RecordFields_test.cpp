// The tables of the records' fields that saved work, the extent cache and the tests walk:
// an object's (kObjectFields), the background's and the page's own values (PageFields.h).
#include "page/ObjectFields.h"
#include "page/Page.h"
#include "page/PageFields.h"
#include "page/WorkPayload.h"

#include <gtest/gtest.h>
#include <set>
#include <span>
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

// Every row of `fields` names a member of Record of its own, under a name of its own, saved
// in this version or before; the rows whose name `nested` tells count apart.
template <typename Record>
std::pair<std::size_t, std::size_t> ExpectRowsOfTheirOwn(std::span<const RecordField<Record>> fields,
                                                         bool (*nested)(std::string_view) = nullptr)
{
    std::pair<std::size_t, std::size_t> counts;
    std::set<const void*> places;
    std::set<std::string_view> names;
    Record record{};
    for (const RecordField<Record>& field : fields) {
        (nested && nested(field.name) ? counts.second : counts.first) += 1;
        const auto* at = static_cast<const char*>(field.at(record));
        EXPECT_GE(at, reinterpret_cast<const char*>(&record)) << field.name;
        EXPECT_LT(at, reinterpret_cast<const char*>(&record + 1)) << field.name;
        EXPECT_TRUE(places.insert(at).second) << field.name;
        EXPECT_TRUE(names.insert(field.name).second) << field.name;
        EXPECT_LE(field.since, kWorkPayloadVersion) << field.name;
    }
    return counts;
}

bool InArrow(std::string_view name) { return name.starts_with("arrow."); }

TEST(RecordFields, EveryFieldOfARecordIsInItsTableOnce)
{
    const auto [own, arrow] = ExpectRowsOfTheirOwn<PageObject>(kObjectFields, InArrow);
    // A field added to PageObject (or ArrowSettings) must be given a row of kObjectFields:
    // a `since` of the next payload version, or 0 when it is never saved.
    EXPECT_EQ(own + 1, FieldCount<PageObject>()) << "PageObject has a field kObjectFields lacks";
    EXPECT_EQ(arrow, FieldCount<ArrowSettings>()) << "ArrowSettings has a field kObjectFields lacks";
    // The same for the background's record and the page's own values.
    EXPECT_EQ(ExpectRowsOfTheirOwn<BackgroundRecord>(kBackgroundFields).first, FieldCount<BackgroundRecord>())
        << "BackgroundRecord has a field kBackgroundFields lacks";
    EXPECT_EQ(ExpectRowsOfTheirOwn<PageValues>(kPageFields).first, FieldCount<PageValues>())
        << "PageValues has a field kPageFields lacks";
    EXPECT_EQ(ExpectRowsOfTheirOwn<ChangedArea>(kChangedAreaFields).first, FieldCount<ChangedArea>())
        << "ChangedArea has a field kChangedAreaFields lacks";
}

// A value of each field's type that a new record does not have, within the field's range.
template <typename Record> void Change(const RecordField<Record>& field, Record& o)
{
    switch (field.coding) {
    case FieldCoding::Int32:
    case FieldCoding::Unstored: field.template In<std::int32_t>(o) += 7; break;
    case FieldCoding::Int16:
        field.template In<std::int16_t>(o) = static_cast<std::int16_t>(field.template In<std::int16_t>(o) + 7);
        break;
    case FieldCoding::Uint8:
        field.template In<std::uint8_t>(o) = static_cast<std::uint8_t>(field.template In<std::uint8_t>(o) + 7);
        break;
    case FieldCoding::Uint32: field.template In<std::uint32_t>(o) += 7; break;
    case FieldCoding::Kind: field.template In<ObjectKind>(o) = ObjectKind::Bubble; break;
    case FieldCoding::Face:
    case FieldCoding::Text: field.template In<QString>(o) += QStringLiteral("ñ"); break;
    case FieldCoding::Glyph: field.template In<std::string>(o) += 'z'; break;
    case FieldCoding::Bitmap: field.template In<QImage>(o) = QImage(3, 2, QImage::Format_RGB32); break;
    case FieldCoding::DotsPerInch: field.template In<QSizeF>(o) = QSizeF(299.99, 72.5); break;
    case FieldCoding::Source: field.template In<QByteArray>(o) = "file"; break;
    }
}

TEST(RecordFields, ARecordDrawsTheSameUnlessAFieldThatDrawsChanged)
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

void GiveWhiteBackground(Page& page)
{
    page.backgroundBitmap = Surface(QImage(8, 6, QImage::Format_RGB32));
    page.backgroundBitmap.Image().fill(Qt::white);
}

// Each saved field, changed alone, comes back as it was saved; the others as a new record
// has them.
TEST(RecordFields, EverySavedFieldComesBackFromSavedWork)
{
    Page page;
    GiveWhiteBackground(page);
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

// The same for the page's own values: each, changed alone, is the rebuilt page's.
TEST(RecordFields, EveryValueOfThePageComesBackFromSavedWork)
{
    for (const PageField& field : kPageFields) {
        SCOPED_TRACE(field.name);
        Page page;
        GiveWhiteBackground(page);
        Change<PageValues>(field, page);
        std::optional<RebuiltWork> work = ReadWorkPayload(MakeWorkPayload(page));
        ASSERT_TRUE(work);
        Page rebuilt;
        StartPage(rebuilt, {}, {}, std::move(work));
        for (const PageField& other : kPageFields)
            EXPECT_TRUE(SameValue<PageValues>(other, rebuilt, page)) << other.name;
    }
}

// Where each saved field starts: after the saved fields before it, each of its coding's size.
template <typename Record> void ExpectOffsetsFollowTheTable(std::span<const RecordField<Record>> fields, const Record& o)
{
    qsizetype at = 0;
    for (const RecordField<Record>& field : fields) {
        SCOPED_TRACE(field.name);
        if (field.since == 0) {
            EXPECT_EQ(SavedFieldOffset(o, field.name), -1);
            continue;
        }
        EXPECT_EQ(SavedFieldOffset(o, field.name), at);
        const std::string_view name = field.name;
        at += name == "text" ? 2 + 2 * 4 : name == "faceName" ? 1 + 2 * 4 : name == "glyph" ? 1
            : field.coding == FieldCoding::Bitmap || field.coding == FieldCoding::DotsPerInch ? 8
            : field.coding == FieldCoding::Int16                                               ? 2
            : field.coding == FieldCoding::Uint8                                               ? 1
                                                                                               : 4;
    }
    EXPECT_EQ(SavedRecordSize(o), at);
    EXPECT_EQ(SavedFieldOffset(o, "no such field"), -1);
}

TEST(RecordFields, SavedOffsetsFollowTheTables)
{
    PageObject object;
    object.SetText(QStringLiteral("Hola"));
    object.SetFaceName(QStringLiteral("Sans"));
    ExpectOffsetsFollowTheTable<PageObject>(kObjectFields, object);
    ExpectOffsetsFollowTheTable<BackgroundRecord>(kBackgroundFields, BackgroundRecord{});
    ExpectOffsetsFollowTheTable<PageValues>(kPageFields, PageValues{});
    ExpectOffsetsFollowTheTable<ChangedArea>(kChangedAreaFields, ChangedArea{});
}

} // namespace
} // namespace cartelio
