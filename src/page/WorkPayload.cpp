#include "WorkPayload.h"

#include "Page.h"
#include "PictureRules.h"
#include "WorkContainer.h"
#include "codecs/Orientation.h"
#include "codecs/PictureLimits.h"
#include "codecs/PayloadCarriage.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>

namespace cartelio {
namespace {

using namespace work;

constexpr std::uint32_t kMaxPatches = 65535;
// The records, the background, its changed areas and one picture per object.
constexpr std::uint32_t kMaxBlobs = 2 + kMaxPatches + (ObjectTable::kLastIndex - 1);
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

bool Saved(const ObjectField& field, std::uint16_t version) { return field.since >= 1 && field.since <= version; }

// Work saved before records held the orientation has its pictures' files as they were read
// then: their pixels as stored, neither turned upright nor converted to sRGB.
PictureReading ReadingOf(std::uint16_t version)
{
    for (const ObjectField& field : kObjectFields)
        if (std::string_view(field.name) == "orientation")
            return version >= field.since ? PictureReading::Shown : PictureReading::AsStored;
    return PictureReading::Shown;
}

// ---- the background's record ----------------------------------------------------------

// The background: its source file while it is that file's picture (as read, or every
// drawing on it undone), its rows once drawn on, so that nothing under a cover is kept.
bool WriteBackground(const Page& page, ContainerWriter& blobs, ByteWriter& records)
{
    const QImage& background = page.backgroundBitmap.Image();
    records.Put<std::int32_t>(background.width());
    records.Put<std::int32_t>(background.height());
    records.Put<std::uint32_t>(PixelCrc(background));
    const bool maybeAsRead =
        page.BackgroundAsRead() || (page.backgroundSourceKey != 0 && !page.history.BackgroundDrawnOn());
    const std::uint32_t blob = blobs.AddPicture(background, maybeAsRead ? page.backgroundSource : QByteArray());
    if (blob == kNoBlob)
        return false;
    records.Put<std::uint32_t>(blob);
    records.Put<std::uint32_t>(0);   // no changed areas
    return blobs.Within();
}

// ---- the objects' records: kObjectFields walked -----------------------------------------

QString Kept(const QString& text, std::int64_t max) { return text.left(static_cast<qsizetype>(max)); }

void WriteField(const ObjectField& field, const PageObject& o, std::uint32_t blob, ByteWriter& w)
{
    switch (field.coding) {
    case FieldCoding::Int32: w.Put<std::int32_t>(field.In<std::int32_t>(o)); break;
    case FieldCoding::Int16: w.Put<std::int16_t>(field.In<std::int16_t>(o)); break;
    case FieldCoding::Uint8: w.Put<std::uint8_t>(field.In<std::uint8_t>(o)); break;
    case FieldCoding::Kind: w.Put<std::int32_t>(static_cast<std::int32_t>(field.In<ObjectKind>(o))); break;
    case FieldCoding::Face: {
        const QString face = Kept(field.In<QString>(o), field.max);
        w.Put<std::uint8_t>(static_cast<std::uint8_t>(face.size()));
        w.PutUnits(face);
        break;
    }
    case FieldCoding::Text: {
        const QString text = Kept(field.In<QString>(o), field.max);
        w.Put<std::uint16_t>(static_cast<std::uint16_t>(text.size()));
        w.PutUnits(text);
        break;
    }
    case FieldCoding::Glyph: {
        const std::string glyph = field.In<std::string>(o).substr(0, static_cast<size_t>(field.max));
        w.Put<std::uint8_t>(static_cast<std::uint8_t>(glyph.size()));
        w.PutBytes(QByteArray(glyph.data(), static_cast<qsizetype>(glyph.size())));
        break;
    }
    case FieldCoding::Bitmap: {
        const QImage& bitmap = field.In<QImage>(o);
        w.Put<std::uint32_t>(blob);
        w.Put<std::uint32_t>(bitmap.isNull() ? 0 : PixelCrc(bitmap));
        break;
    }
    case FieldCoding::Source:
    case FieldCoding::Unstored: break;
    }
}

// One object's record of `version`, its bitmap's blob `blob` (kNoBlob for none).
void WriteRecord(const PageObject& o, std::uint32_t blob, std::uint16_t version, ByteWriter& w)
{
    for (const ObjectField& field : kObjectFields)
        if (Saved(field, version))
            WriteField(field, o, blob, w);
}

bool WriteObject(const PageObject& o, ContainerWriter& blobs, ByteWriter& w)
{
    std::uint32_t blob = kNoBlob;
    if (!o.bitmap.isNull() && (blob = blobs.AddPicture(o.bitmap, o.source, o.orientation)) == kNoBlob)
        return false;
    WriteRecord(o, blob, kWorkPayloadVersion, w);
    return blobs.Within();
}

template <typename T> bool ReadNumber(const ObjectField& field, ByteReader& r, PageObject& o)
{
    const T value = r.Get<T>();
    if (value < field.min || value > field.max)
        return false;
    field.In<T>(o) = value;
    return true;
}

struct BitmapReference {
    std::uint32_t blob = kNoBlob;
    std::uint32_t crc = 0;
};

bool ReadField(const ObjectField& field, ByteReader& r, PageObject& o, BitmapReference& bitmap)
{
    switch (field.coding) {
    case FieldCoding::Int32: return ReadNumber<std::int32_t>(field, r, o);
    case FieldCoding::Int16: return ReadNumber<std::int16_t>(field, r, o);
    case FieldCoding::Uint8: return ReadNumber<std::uint8_t>(field, r, o);
    case FieldCoding::Kind: {
        const auto kind = r.Get<std::int32_t>();
        if (kind < field.min || kind > field.max)
            return false;
        field.In<ObjectKind>(o) = static_cast<ObjectKind>(kind);
        return true;
    }
    case FieldCoding::Face:
    case FieldCoding::Text: {
        const int length = field.coding == FieldCoding::Face ? r.Get<std::uint8_t>() : r.Get<std::uint16_t>();
        if (length > field.max)
            return false;
        field.In<QString>(o) = r.GetUnits(length);
        return true;
    }
    case FieldCoding::Glyph: {
        const int length = r.Get<std::uint8_t>();
        if (length > field.max)
            return false;
        const QByteArray glyph = r.GetBytes(length);
        field.In<std::string>(o).assign(glyph.constData(), static_cast<size_t>(glyph.size()));
        return true;
    }
    case FieldCoding::Bitmap:
        bitmap.blob = r.Get<std::uint32_t>();
        bitmap.crc = r.Get<std::uint32_t>();
        return true;
    case FieldCoding::Source:
    case FieldCoding::Unstored: return true;
    }
    return false;
}

// One object's record of `version`: the fields saved since then; those added later keep the
// values a new record has.
bool ReadObject(ByteReader& r, std::uint16_t version, PageObject& o, BitmapReference& bitmap)
{
    for (const ObjectField& field : kObjectFields)
        if (Saved(field, version) && !ReadField(field, r, o, bitmap))
            return false;
    return r.Ok() && (bitmap.blob != kNoBlob) == IsPictureKind(o.kind);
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
    page.pageBitmap = page.backgroundBitmap;
    page.Recompose();
}

} // namespace

QByteArray MakeWorkPayload(const Page& page, qsizetype limit)
{
    if (page.backgroundBitmap.IsNull())
        return {};
    ContainerWriter blobs(std::min(limit, kMaxWorkPayloadBytes));
    ByteWriter records;
    if (!WriteBackground(page, blobs, records))
        return {};
    records.Put<std::uint32_t>(static_cast<std::uint32_t>(page.objects.Count() - 1));
    for (int i = 2; i <= page.objects.Count(); ++i)
        if (!WriteObject(page.objects[i], blobs, records))
            return {};
    return blobs.Finish(kWorkPayloadVersion, records.Bytes());
}

std::optional<RebuiltWork> ReadWorkPayload(const QByteArray& payload)
{
    std::optional<ContainerReader> container = ContainerReader::Open(payload, kWorkPayloadVersion, kMaxBlobs);
    if (!container)
        return std::nullopt;
    ByteReader r(container->Records());
    std::int64_t budget = kMaxPayloadPixels;

    RebuiltWork work;
    const auto width = r.Get<std::int32_t>();
    const auto height = r.Get<std::int32_t>();
    const auto backgroundCrc = r.Get<std::uint32_t>();
    const auto backgroundBlob = r.Get<std::uint32_t>();
    const auto patchCount = r.Get<std::uint32_t>();
    if (!r.Ok() || !ValidPictureSize(width, height, budget) || patchCount > kMaxPatches)
        return std::nullopt;
    struct Patch {
        QRect area;
        std::uint32_t blob;
    };
    std::vector<Patch> patches;
    RowsNamed named;
    // Each area below the one before (as they were written: one per run of changed rows), so
    // that none overlaps another; their pixels count in the budget.
    int below = 0;
    for (std::uint32_t i = 0; i < patchCount; ++i) {
        const auto x = r.Get<std::int32_t>();
        const auto y = r.Get<std::int32_t>();
        const auto w = r.Get<std::int32_t>();
        const auto h = r.Get<std::int32_t>();
        const auto blob = r.Get<std::uint32_t>();
        if (!r.Ok() || !container->Holds(blob, Encoding::Rows) || w <= 0 || h <= 0 || x < 0 || y < below ||
            w > width - x || h > height - y || !ValidPictureSize(w, h, budget) || !named.Name(*container, blob) ||
            !container->MayHold(blob, QSize(w, h)))
            return std::nullopt;
        below = y + h;
        patches.push_back({QRect(x, y, w, h), blob});
    }
    const QSize size(width, height);
    if (patches.empty() ? !named.Name(*container, backgroundBlob) || !container->MayHold(backgroundBlob, size)
                        : !container->Holds(backgroundBlob, Encoding::File) || !container->MayHold(backgroundBlob, size))
        return std::nullopt;
    const auto objectCount = r.Get<std::uint32_t>();
    if (!r.Ok() || objectCount > ObjectTable::kLastIndex - 1)
        return std::nullopt;
    std::vector<BitmapReference> references;
    double cost = 0;
    for (std::uint32_t i = 0; i < objectCount; ++i) {
        PageObject object;
        BitmapReference reference;
        if (!ReadObject(r, container->Version(), object, reference))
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
    if (patches.empty()) {
        QImage background = container->Picture(backgroundBlob, size, backgroundCrc, &work.backgroundSource,
                                               ReadingOf(container->Version()));
        if (background.isNull())
            return std::nullopt;
        work.backgroundAsRead = !work.backgroundSource.isEmpty();
        work.background = Surface(background);
    } else {
        // Earlier versions stored a background drawn on as its file and the changed areas;
        // the file is not kept, so that it is stored as rows from now on.
        QImage background = container->FilePicture(backgroundBlob, size, ReadingOf(container->Version()));
        if (background.isNull())
            return std::nullopt;
        for (const Patch& patch : patches)
            if (!container->InflateRows(patch.blob, background, patch.area, true))
                return std::nullopt;
        if (PixelCrc(background) != backgroundCrc)
            return std::nullopt;
        work.background = Surface(background);
    }
    for (size_t i = 0; i < work.objects.size(); ++i) {
        PageObject& object = work.objects[i];
        if (!IsPictureKind(object.kind))
            continue;
        object.bitmap = container->Picture(references[i].blob, QSize(object.width, object.height), references[i].crc,
                                           &object.source, ReadingOf(container->Version()), object.orientation);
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
    if (work) {
        picture = QImage();
        RebuildPage(page, std::move(*work));
        return;
    }
    page.backgroundBitmap = Surface(std::move(picture));
    page.pageBitmap = page.backgroundBitmap;
    page.backgroundSource = WithoutWork(file);
    page.backgroundSourceKey = file.isEmpty() ? 0 : page.backgroundBitmap.Image().cacheKey();
}

qsizetype SavedFieldOffset(const PageObject& object, std::string_view name)
{
    ByteWriter w;
    for (const ObjectField& field : kObjectFields) {
        if (name == field.name)
            return Saved(field, kWorkPayloadVersion) ? w.Bytes().size() : -1;
        if (Saved(field, kWorkPayloadVersion))
            WriteField(field, object, kNoBlob, w);
    }
    return -1;
}

qsizetype SavedRecordSize(const PageObject& object)
{
    ByteWriter w;
    WriteRecord(object, kNoBlob, kWorkPayloadVersion, w);
    return w.Bytes().size();
}

} // namespace cartelio
