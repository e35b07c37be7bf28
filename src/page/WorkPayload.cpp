#include "WorkPayload.h"

#include "Page.h"
#include "PictureRules.h"
#include "WorkContainer.h"
#include "codecs/Orientation.h"
#include "codecs/PictureLimits.h"
#include "codecs/PayloadCarriage.h"
#include "codecs/PictureMetadata.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>

namespace cartelio {
namespace {

using namespace work;

// The records, the background, its changed areas and one picture per object.
constexpr std::uint32_t kMaxBlobs = 2 + kMaxChangedAreas + (ObjectTable::kLastIndex - 1);
// Every bitmap of a payload together: the background, its changed areas and the objects'
// pictures; a quarter more than the largest picture, so that decoding them all stays within
// about 1.25 GB.
constexpr std::int64_t kMaxPayloadPixels = kMaxPicturePixels + kMaxPicturePixels / 4;

// What composing the page may cost (docs/work-payload.md), in nanoseconds as measured here
// on the cheapest cases of each (a picture copied, a text's glyphs far larger than the page,
// a picture enlarged or reduced on all cores), so that the cost of a page is at most its
// time: per pixel an object's box covers on the background, per glyph and per glyph times
// its point size, and for a picture drawn at a size of its own, per pixel of the whole scaled
// picture made and per pixel of its bitmap read. Work that would cost more than 2 s and 1 s
// for every 25 megapixels of the background is refused as damaged.
constexpr double kNanosecondsPerPixel = 1.0;
constexpr double kNanosecondsPerGlyph = 100.0;
constexpr double kNanosecondsPerGlyphPoint = 0.025;
constexpr double kNanosecondsPerScaledPixel = 0.5;
constexpr double kNanosecondsPerScaledSourcePixel = 0.2;
double MaxCompositionNanoseconds(QSize page)
{
    return 2e9 + double(page.width()) * page.height() / 25e6 * 1e9;
}

// The glyphs an object draws, and the sum of their point sizes: its text, a month's day
// numbers and names, a bubble's glyph.
struct Glyphs {
    double count = 0;
    double points = 0;
};
Glyphs GlyphsOf(const PageObject& o)
{
    const auto glyphs = [](double count, int size) { return Glyphs{count, count * std::max(1, std::abs(size))}; };
    switch (o.kind) {
    case ObjectKind::AngledText:
    case ObjectKind::AlignedText:
    case ObjectKind::LinedText: return glyphs(double(o.text.size()), o.pointSize);
    case ObjectKind::Month: return glyphs(80, o.pointSize);
    case ObjectKind::Bubble: return glyphs(double(o.glyph.size()), o.glyphSize);
    default: return {};
    }
}

// Making a picture's scaled copy: all of it, however little of it the page shows.
double ScalingNanoseconds(const PageObject& o)
{
    if (!IsPictureKind(o.kind) || o.scaledWidth <= 0 || o.scaledHeight <= 0 ||
        QSize(o.scaledWidth, o.scaledHeight) == QSize(o.width, o.height))
        return 0;
    return double(o.scaledWidth) * o.scaledHeight * kNanosecondsPerScaledPixel +
           double(o.width) * o.height * kNanosecondsPerScaledSourcePixel;
}

double CompositionNanoseconds(const PageObject& o, QSize page)
{
    const QRect box = Page::RecordBox(o) & QRect(QPoint(0, 0), page);
    const double pixels = box.isEmpty() ? 0.0 : double(box.width()) * box.height();
    const Glyphs glyphs = GlyphsOf(o);
    return pixels * kNanosecondsPerPixel + glyphs.count * kNanosecondsPerGlyph +
           glyphs.points * kNanosecondsPerGlyphPoint + ScalingNanoseconds(o);
}

// The rows blobs already named: each may be named once, so that none is inflated twice.
class RowsNamed {
public:
    bool Name(const ContainerReader& container, std::uint32_t index)
    {
        return !container.Holds(index, Encoding::Rows) || m_named.insert(index).second;
    }

private:
    std::set<std::uint32_t> m_named;
};

// Work saved before records held the orientation has its pictures' files as they were read
// then: their pixels as stored, neither turned upright nor converted to sRGB.
PictureReading ReadingOf(std::uint16_t version)
{
    return SavedIn(SinceOf<PageObject>(kObjectFields, "orientation"), version) ? PictureReading::Shown
                                                                               : PictureReading::AsStored;
}

// ---- records: a table of fields walked (kObjectFields, kPageFields) -----------------------

QString Kept(const QString& text, std::int64_t max) { return text.left(static_cast<qsizetype>(max)); }

std::int32_t Hundredths(double dotsPerInch, std::int64_t min, std::int64_t max)
{
    if (std::isnan(dotsPerInch))
        return 9600;
    return static_cast<std::int32_t>(std::clamp(std::round(dotsPerInch * 100), double(min), double(max)));
}

template <typename Record>
void WriteField(const RecordField<Record>& field, const Record& o, std::uint32_t blob, ByteWriter& w)
{
    switch (field.coding) {
    case FieldCoding::Int32: w.Put<std::int32_t>(field.template In<std::int32_t>(o)); break;
    case FieldCoding::Int16: w.Put<std::int16_t>(field.template In<std::int16_t>(o)); break;
    case FieldCoding::Uint8: w.Put<std::uint8_t>(field.template In<std::uint8_t>(o)); break;
    case FieldCoding::Uint32: w.Put<std::uint32_t>(field.template In<std::uint32_t>(o)); break;
    case FieldCoding::Kind: w.Put<std::int32_t>(static_cast<std::int32_t>(field.template In<ObjectKind>(o))); break;
    case FieldCoding::Face: {
        const QString face = Kept(field.template In<QString>(o), field.max);
        w.Put<std::uint8_t>(static_cast<std::uint8_t>(face.size()));
        w.PutUnits(face);
        break;
    }
    case FieldCoding::Text: {
        const QString text = Kept(field.template In<QString>(o), field.max);
        w.Put<std::uint16_t>(static_cast<std::uint16_t>(text.size()));
        w.PutUnits(text);
        break;
    }
    case FieldCoding::Glyph: {
        const std::string glyph = field.template In<std::string>(o).substr(0, static_cast<size_t>(field.max));
        w.Put<std::uint8_t>(static_cast<std::uint8_t>(glyph.size()));
        w.PutBytes(QByteArray(glyph.data(), static_cast<qsizetype>(glyph.size())));
        break;
    }
    case FieldCoding::Bitmap: {
        const QImage& bitmap = field.template In<QImage>(o);
        w.Put<std::uint32_t>(blob);
        w.Put<std::uint32_t>(bitmap.isNull() ? 0 : PixelCrc(bitmap));
        break;
    }
    case FieldCoding::DotsPerInch: {
        const QSizeF dotsPerInch = field.template In<QSizeF>(o);
        w.Put<std::int32_t>(Hundredths(dotsPerInch.width(), field.min, field.max));
        w.Put<std::int32_t>(Hundredths(dotsPerInch.height(), field.min, field.max));
        break;
    }
    case FieldCoding::Source:
    case FieldCoding::Unstored: break;
    }
}

// A record of `version`: the fields of `fields` saved in it, a bitmap naming blob `blob`
// (kNoBlob for none).
template <typename Record>
void WriteRecord(std::span<const RecordField<Record>> fields, const Record& o, std::uint32_t blob,
                 std::uint16_t version, ByteWriter& w)
{
    for (const RecordField<Record>& field : fields)
        if (SavedIn(field.since, version))
            WriteField(field, o, blob, w);
}

bool WriteObject(const PageObject& o, ContainerWriter& blobs, ByteWriter& w)
{
    std::uint32_t blob = kNoBlob;
    if (!o.bitmap.isNull() && (blob = blobs.AddPicture(o.bitmap, o.source, o.orientation)) == kNoBlob)
        return false;
    WriteRecord<PageObject>(kObjectFields, o, blob, kWorkPayloadVersion, w);
    return blobs.Within();
}

// The background: its source file while it is that file's picture (as read, or every
// drawing on it undone), its rows once drawn on, so that nothing under a cover is kept.
bool WriteBackground(const Page& page, QByteArray& source, ContainerWriter& blobs, ByteWriter& records)
{
    const QImage& background = page.backgroundBitmap.Image();
    BackgroundRecord record;
    record.width = background.width();
    record.height = background.height();
    record.crc = PixelCrc(background);
    const bool maybeAsRead =
        page.BackgroundAsRead() || (page.backgroundSourceKey != 0 && !page.history.BackgroundDrawnOn());
    record.blob =
        blobs.AddPicture(background, maybeAsRead ? std::move(source) : QByteArray(), page.backgroundOrientation);
    if (record.blob == kNoBlob)
        return false;
    WriteRecord<BackgroundRecord>(kBackgroundFields, record, kNoBlob, kWorkPayloadVersion, records);
    WriteRecord<PageValues>(kPageFields, page, kNoBlob, kWorkPayloadVersion, records);
    return blobs.Within();
}

template <typename T, typename Record> bool ReadNumber(const RecordField<Record>& field, ByteReader& r, Record& o)
{
    const T value = r.Get<T>();
    if (value < field.min || value > field.max)
        return false;
    field.template In<T>(o) = value;
    return true;
}

struct BitmapReference {
    std::uint32_t blob = kNoBlob;
    std::uint32_t crc = 0;
};

template <typename Record>
bool ReadField(const RecordField<Record>& field, ByteReader& r, Record& o, BitmapReference& bitmap)
{
    switch (field.coding) {
    case FieldCoding::Int32: return ReadNumber<std::int32_t>(field, r, o);
    case FieldCoding::Int16: return ReadNumber<std::int16_t>(field, r, o);
    case FieldCoding::Uint8: return ReadNumber<std::uint8_t>(field, r, o);
    case FieldCoding::Uint32: return ReadNumber<std::uint32_t>(field, r, o);
    case FieldCoding::Kind: {
        const auto kind = r.Get<std::int32_t>();
        if (kind < field.min || kind > field.max)
            return false;
        field.template In<ObjectKind>(o) = static_cast<ObjectKind>(kind);
        return true;
    }
    case FieldCoding::Face:
    case FieldCoding::Text: {
        const int length = field.coding == FieldCoding::Face ? r.Get<std::uint8_t>() : r.Get<std::uint16_t>();
        if (length > field.max)
            return false;
        field.template In<QString>(o) = r.GetUnits(length);
        return true;
    }
    case FieldCoding::Glyph: {
        const int length = r.Get<std::uint8_t>();
        if (length > field.max)
            return false;
        const QByteArray glyph = r.GetBytes(length);
        field.template In<std::string>(o).assign(glyph.constData(), static_cast<size_t>(glyph.size()));
        return true;
    }
    case FieldCoding::Bitmap:
        bitmap.blob = r.Get<std::uint32_t>();
        bitmap.crc = r.Get<std::uint32_t>();
        return true;
    case FieldCoding::DotsPerInch: {
        const auto across = r.Get<std::int32_t>();
        const auto down = r.Get<std::int32_t>();
        if (std::min(across, down) < field.min || std::max(across, down) > field.max)
            return false;
        field.template In<QSizeF>(o) = QSizeF(across / 100.0, down / 100.0);
        return true;
    }
    case FieldCoding::Source:
    case FieldCoding::Unstored: return true;
    }
    return false;
}

// A record of `version`: the fields saved since then; those added later keep the values a
// new record has.
template <typename Record>
bool ReadRecord(std::span<const RecordField<Record>> fields, ByteReader& r, std::uint16_t version, Record& o,
                BitmapReference& bitmap)
{
    for (const RecordField<Record>& field : fields)
        if (SavedIn(field.since, version) && !ReadField(field, r, o, bitmap))
            return false;
    return r.Ok();
}

bool ReadObject(ByteReader& r, std::uint16_t version, PageObject& o, BitmapReference& bitmap)
{
    return ReadRecord<PageObject>(kObjectFields, r, version, o, bitmap) &&
           (bitmap.blob != kNoBlob) == IsPictureKind(o.kind);
}

bool ValidPictureSize(std::int32_t width, std::int32_t height, std::int64_t& budget)
{
    if (width <= 0 || height <= 0)
        return false;
    const std::int64_t pixels = std::int64_t{width} * height;
    if (pixels > kMaxPicturePixels || pixels > budget)
        return false;
    budget -= pixels;
    return true;
}

// Makes `work` the page whose table and history are empty.
void RebuildPage(Page& page, RebuiltWork work)
{
    for (PageObject& object : work.objects)
        page.objects[page.objects.Append()] = std::move(object);
    page.history.ResetToInsertions(static_cast<int>(work.objects.size()));
    page.backgroundBitmap = std::move(work.background);
    page.backgroundSource = std::move(work.backgroundSource);
    page.backgroundSourceKey = work.backgroundAsRead ? page.backgroundBitmap.Image().cacheKey() : 0;
    for (const PageField& field : kPageFields)
        if (SavedIn(field.since, work.version))
            CopyValue<PageValues>(field, work.values, page);
    page.pageBitmap = page.backgroundBitmap;
    page.Recompose();
}

} // namespace

QByteArray MakeWorkPayload(const Page& page, qsizetype limit)
{
    QByteArray source = page.backgroundSource;
    return MakeWorkPayload(page, source, limit);
}

QByteArray MakeWorkPayload(const Page& page, QByteArray& backgroundSource, qsizetype limit)
{
    if (page.backgroundBitmap.IsNull())
        return {};
    ContainerWriter blobs(std::min(limit, kMaxWorkPayloadBytes));
    ByteWriter records;
    if (!WriteBackground(page, backgroundSource, blobs, records))
        return {};
    records.Put<std::uint32_t>(static_cast<std::uint32_t>(page.objects.Count() - 1));
    for (int i = 2; i <= page.objects.Count(); ++i)
        if (!WriteObject(page.objects[i], blobs, records))
            return {};
    return blobs.Finish(kWorkPayloadVersion, records.Bytes());
}

std::optional<std::pair<qsizetype, qsizetype>> BackgroundFileInWork(const QByteArray& payload)
{
    const std::optional<ContainerReader> container = ContainerReader::Open(payload, kWorkPayloadVersion, kMaxBlobs);
    if (!container)
        return std::nullopt;
    ByteReader r(container->Records());
    BackgroundRecord record;
    BitmapReference none;
    if (!ReadRecord<BackgroundRecord>(kBackgroundFields, r, container->Version(), record, none) || record.areas != 0)
        return std::nullopt;
    return container->FileSpan(record.blob);
}

std::optional<RebuiltWork> ReadWorkPayload(const QByteArray& payload)
{
    std::optional<ContainerReader> container = ContainerReader::Open(payload, kWorkPayloadVersion, kMaxBlobs);
    if (!container)
        return std::nullopt;
    ByteReader r(container->Records());
    std::int64_t budget = kMaxPayloadPixels;

    RebuiltWork work;
    BackgroundRecord record;
    BitmapReference none;
    const std::uint16_t version = container->Version();
    work.version = version;
    if (!ReadRecord<BackgroundRecord>(kBackgroundFields, r, version, record, none) ||
        !ReadRecord<PageValues>(kPageFields, r, version, work.values, none) ||
        !ValidPictureSize(record.width, record.height, budget))
        return std::nullopt;
    const std::int32_t width = record.width;
    const std::int32_t height = record.height;
    const int orientation = work.values.backgroundOrientation;
    struct Patch {
        QRect area;
        std::uint32_t blob;
    };
    std::vector<Patch> patches;
    RowsNamed named;
    // Each area below the one before (as they were written: one per run of changed rows), so
    // that none overlaps another; their pixels count in the budget.
    int below = 0;
    for (std::uint32_t i = 0; i < record.areas; ++i) {
        ChangedArea area;
        if (!ReadRecord<ChangedArea>(kChangedAreaFields, r, version, area, none) ||
            !container->Holds(area.blob, Encoding::Rows) || area.y < below || area.width > width - area.x ||
            area.height > height - area.y || !ValidPictureSize(area.width, area.height, budget) ||
            !named.Name(*container, area.blob) || !container->MayHold(area.blob, QSize(area.width, area.height)))
            return std::nullopt;
        below = area.y + area.height;
        patches.push_back({QRect(area.x, area.y, area.width, area.height), area.blob});
    }
    const QSize size(width, height);
    const QSize stored = UprightSize(size, orientation);
    if (patches.empty() ? !named.Name(*container, record.blob) || !container->MayHold(record.blob, stored)
                        : !container->Holds(record.blob, Encoding::File) || !container->MayHold(record.blob, stored))
        return std::nullopt;
    const auto objectCount = r.Get<std::uint32_t>();
    if (!r.Ok() || objectCount > ObjectTable::kLastIndex - 1)
        return std::nullopt;
    std::vector<BitmapReference> references;
    double cost = 0;
    for (std::uint32_t i = 0; i < objectCount; ++i) {
        PageObject object;
        BitmapReference reference;
        if (!ReadObject(r, version, object, reference))
            return std::nullopt;
        if (IsPictureKind(object.kind) &&
            (!ValidPictureSize(object.width, object.height, budget) || !named.Name(*container, reference.blob) ||
             !container->MayHold(reference.blob, UprightSize(QSize(object.width, object.height), object.orientation)) ||
             (object.kind == ObjectKind::TransparentImage &&
              (object.width > kMaxTransparentPictureSide || object.height > kMaxTransparentPictureSide))))
            return std::nullopt;
        cost += CompositionNanoseconds(object, size);
        if (cost > MaxCompositionNanoseconds(size))
            return std::nullopt;
        work.objects.push_back(std::move(object));
        references.push_back(reference);
    }
    if (!r.AtEnd())
        return std::nullopt;

    // Only now that every record is known to be sound, and every picture's size told by its
    // blob, are the pictures decoded.
    const PictureReading reading = ReadingOf(version);
    if (patches.empty()) {
        QImage background =
            container->Picture(record.blob, size, record.crc, &work.backgroundSource, reading, orientation);
        if (background.isNull())
            return std::nullopt;
        work.backgroundAsRead = !work.backgroundSource.isEmpty();
        work.background = Surface(background);
    } else {
        // Earlier versions stored a background drawn on as its file and the changed areas;
        // the file is not kept, so that it is stored as rows from now on.
        QImage background = container->FilePicture(record.blob, size, reading, orientation);
        if (background.isNull())
            return std::nullopt;
        for (const Patch& patch : patches)
            if (!container->InflateRows(patch.blob, background, patch.area, true))
                return std::nullopt;
        if (PixelCrc(background) != record.crc)
            return std::nullopt;
        work.background = Surface(background);
    }
    for (size_t i = 0; i < work.objects.size(); ++i) {
        PageObject& object = work.objects[i];
        if (!IsPictureKind(object.kind))
            continue;
        object.bitmap = container->Picture(references[i].blob, QSize(object.width, object.height), references[i].crc,
                                           &object.source, reading, object.orientation);
        if (object.bitmap.isNull())
            return std::nullopt;
    }
    return work;
}

std::optional<RebuiltWork> WorkInFile(const QByteArray& file)
{
    const QByteArray payload = FindPicturePayload(file);
    return payload.isEmpty() ? std::nullopt : ReadWorkPayload(payload);
}

QByteArray WithoutWork(const QByteArray& file) { return WithoutPicturePayload(file); }

void StartPage(Page& page, QImage picture, const QByteArray& file, std::optional<RebuiltWork> work)
{
    page.objects.Reset();
    page.history.Clear();
    page.pageBitmap = Surface();
    page.backgroundBitmap = Surface();
    page.backgroundOrientation = 1;   // the old background's
    if (work) {
        picture = QImage();
        RebuildPage(page, std::move(*work));
        return;
    }
    page.backgroundBitmap = Surface(std::move(picture));
    page.pageBitmap = page.backgroundBitmap;
    page.backgroundSource = WithoutWork(file);
    page.backgroundSourceKey = file.isEmpty() ? 0 : page.backgroundBitmap.Image().cacheKey();
    page.backgroundOrientation = static_cast<std::uint8_t>(StoredOrientation(page.backgroundSource));
    page.NoteStartedPage();
}

template <typename Record> qsizetype SavedFieldOffset(const Record& record, std::string_view name)
{
    ByteWriter w;
    for (const RecordField<Record>& field : FieldsOf<Record>()) {
        if (name == field.name)
            return SavedIn(field.since, kWorkPayloadVersion) ? w.Bytes().size() : -1;
        if (SavedIn(field.since, kWorkPayloadVersion))
            WriteField(field, record, kNoBlob, w);
    }
    return -1;
}

template <typename Record> qsizetype SavedRecordSize(const Record& record)
{
    ByteWriter w;
    WriteRecord(FieldsOf<Record>(), record, kNoBlob, kWorkPayloadVersion, w);
    return w.Bytes().size();
}

template qsizetype SavedFieldOffset(const PageObject&, std::string_view);
template qsizetype SavedFieldOffset(const BackgroundRecord&, std::string_view);
template qsizetype SavedFieldOffset(const PageValues&, std::string_view);
template qsizetype SavedFieldOffset(const ChangedArea&, std::string_view);
template qsizetype SavedRecordSize(const PageObject&);
template qsizetype SavedRecordSize(const BackgroundRecord&);
template qsizetype SavedRecordSize(const PageValues&);
template qsizetype SavedRecordSize(const ChangedArea&);

} // namespace cartelio
