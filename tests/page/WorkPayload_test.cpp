// The payload a saved picture carries: what it keeps small, and that nothing but a whole,
// valid one of this version is taken.
#include "page/Page.h"
#include "page/WorkContainer.h"
#include "page/WorkPayload.h"
#include "codecs/PictureCodec.h"
#include "codecs/PictureStripping.h"
#include "codecs/PictureMetadata.h"
#include "support/ExifFixture.h"
#include "support/CraftedJpeg.h"
#include "support/PrivateFiles.h"

#include <QBuffer>
#include <QColorSpace>
#include <QtEndian>

#include <span>
#include <functional>
#include <gtest/gtest.h>
#include <zlib.h>

namespace cartelio {
namespace {

QImage Numbered(int w, int h, int seed)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb((3 * x + seed) & 255, (5 * y + seed) & 255, (x ^ y) & 255));
    return image;
}

QByteArray Encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A page read from a PNG, with a text and a picture inserted from a BMP.
struct PageFixture {
    PageFixture()
    {
        source = Encoded(Numbered(120, 80, 1), "png");
        page.backgroundBitmap = Surface(ReadPictureData(source));
        page.backgroundSource = source;
        page.backgroundSourceKey = page.backgroundBitmap.Image().cacheKey();
        page.pageBitmap = page.backgroundBitmap;

        PageObject text;
        text.kind = ObjectKind::AngledText;
        text.SetText(QStringLiteral("Hola"));
        text.SetFaceName(QStringLiteral("DejaVu Sans"));
        text.x = 4;
        text.y = 5;
        page.objects[page.objects.Append()] = text;

        logo = Encoded(Numbered(16, 9, 7), "bmp");
        page.objects[page.objects.Append()] = Picture(logo, {30, 20});
    }

    static PageObject Picture(const QByteArray& file, QPoint at)
    {
        PageObject picture;
        picture.kind = ObjectKind::Image;
        picture.bitmap = ReadPictureData(file);
        picture.source = file;
        picture.width = picture.bitmap.width();
        picture.height = picture.bitmap.height();
        picture.x = at.x();
        picture.y = at.y();
        return picture;
    }

    Page page;
    QByteArray source;
    QByteArray logo;
};

int Occurrences(const QByteArray& haystack, const QByteArray& needle)
{
    int count = 0;
    for (qsizetype at = haystack.indexOf(needle); at >= 0; at = haystack.indexOf(needle, at + 1))
        ++count;
    return count;
}

TEST(WorkPayload, PicturesStillAsReadAreTheirStrippedFilesOnceEach)
{
    PageFixture f;
    const QByteArray photo = testing::PrivateJpeg(Numbered(40, 30, 5));
    f.page.objects[f.page.objects.Append()] = PageFixture::Picture(photo, {50, 50});
    f.page.objects[f.page.objects.Append()] = PageFixture::Picture(photo, {10, 60});
    const QByteArray payload = MakeWorkPayload(f.page);
    const QByteArray background = StrippedPicture(f.source).value();
    const QByteArray picture = StrippedPicture(photo).value();
    EXPECT_EQ(Occurrences(payload, background), 1);
    EXPECT_EQ(Occurrences(payload, picture), 1);
    for (const QByteArray& secret : testing::PrivateStrings())
        EXPECT_FALSE(payload.contains(secret)) << secret.constData();
    // A BMP is kept as its rows, not as its file.
    EXPECT_EQ(Occurrences(payload, f.logo), 0);

    const std::optional<RebuiltWork> work = ReadWorkPayload(payload);
    ASSERT_TRUE(work);
    EXPECT_TRUE(work->backgroundAsRead);
    EXPECT_EQ(work->backgroundSource, background);
    ASSERT_EQ(work->objects.size(), 4u);
    EXPECT_TRUE(work->objects[1].source.isEmpty());
    EXPECT_TRUE(work->objects[1].bitmap == f.page.objects[3].bitmap);
    EXPECT_EQ(work->objects[3].source, picture);
    EXPECT_TRUE(work->objects[3].bitmap == f.page.objects[5].bitmap);
}

// A 40 x 24 photo as cameras store it: sideways by its EXIF `orientation` (1: none), and
// with an Adobe RGB profile when told.
QByteArray Photo(int orientation, bool profile)
{
    QByteArray photo;
    QBuffer buffer(&photo);
    buffer.open(QIODevice::WriteOnly);
    Numbered(40, 24, 3).save(&buffer, "jpeg", 100);
    if (profile)
        photo = test::WithJpegSegment(photo, 0xE2, QByteArray("ICC_PROFILE\0\x01\x01", 14) +
                                                        QColorSpace(QColorSpace::AdobeRgb).iccProfile());
    if (orientation != 1)
        photo = test::WithJpegSegment(photo, 0xE1, test::ExifApp1(test::MakeExifBlock({orientation})));
    return photo;
}

// A phone photo stored sideways is kept as its stripped file, which says no orientation:
// the record says it, and the picture comes back upright from that file.
TEST(WorkPayload, APhotosOrientationIsInTheRecordNotInTheStrippedFile)
{
    PageFixture f;
    const QByteArray photo = Photo(6, false);
    PageObject picture = PageFixture::Picture(photo, {20, 10});
    picture.orientation = static_cast<std::uint8_t>(StoredOrientation(photo));
    ASSERT_EQ(picture.orientation, 6);
    ASSERT_EQ(picture.bitmap.size(), QSize(24, 40));
    f.page.objects[f.page.objects.Append()] = picture;

    const QByteArray payload = MakeWorkPayload(f.page);
    const QByteArray stripped = StrippedPicture(photo).value();
    EXPECT_EQ(Occurrences(payload, stripped), 1);
    EXPECT_FALSE(payload.contains(QByteArray("Exif\0\0", 6)));
    const std::optional<RebuiltWork> work = ReadWorkPayload(payload);
    ASSERT_TRUE(work);
    ASSERT_EQ(work->objects.size(), 3u);
    const PageObject& back = work->objects[2];
    EXPECT_EQ(back.orientation, 6);
    EXPECT_EQ(back.source, stripped);
    EXPECT_TRUE(back.bitmap == picture.bitmap);
    // Saved again, it is the same file and the same record.
    f.page.objects[4] = back;
    EXPECT_EQ(Occurrences(MakeWorkPayload(f.page), stripped), 1);
}

// Drawn on, the background is its rows: neither its file nor any of the file's pixel data
// is kept, and it comes back as it stands.
TEST(WorkPayload, ABackgroundDrawnOnIsKeptAsItsRowsAlone)
{
    PageFixture f;
    QImage& background = f.page.backgroundBitmap.Image();
    const QImage before = background.copy(QRect(10, 40, 20, 1));
    for (int x = 10; x < 30; ++x)
        background.setPixel(x, 40, qRgb(255, 128, 0));
    f.page.history.RecordBackground(QRect(10, 40, 20, 1), before);
    ASSERT_FALSE(f.page.BackgroundAsRead());

    const QByteArray payload = MakeWorkPayload(f.page);
    const QByteArray idat = f.source.mid(f.source.indexOf("IDAT") + 4, 64);
    EXPECT_FALSE(payload.contains(idat));
    const std::optional<RebuiltWork> work = ReadWorkPayload(payload);
    ASSERT_TRUE(work);
    EXPECT_FALSE(work->backgroundAsRead);
    EXPECT_TRUE(work->backgroundSource.isEmpty());
    EXPECT_TRUE(work->background.Image() == background);

    // Every drawing undone, it is its file again.
    ASSERT_TRUE(f.page.history.Undo());
    const std::optional<RebuiltWork> undone = ReadWorkPayload(MakeWorkPayload(f.page));
    ASSERT_TRUE(undone);
    EXPECT_TRUE(undone->backgroundAsRead);
    EXPECT_EQ(undone->backgroundSource, StrippedPicture(f.source).value());
    // A change the history does not know of is found by the pixels.
    background.setPixel(0, 0, qRgb(1, 2, 3));
    const std::optional<RebuiltWork> unknown = ReadWorkPayload(MakeWorkPayload(f.page));
    ASSERT_TRUE(unknown);
    EXPECT_TRUE(unknown->backgroundSource.isEmpty());
    EXPECT_TRUE(unknown->background.Image() == background);
}

// A file whose picture its stripped form would not give is not stored as a file.
TEST(WorkPayload, AFileThatCannotBeStrippedIsKeptAsRows)
{
    PageFixture f;
    const QByteArray cut = f.source.left(f.source.size() - 12);   // no IEND: not stripped
    f.page.backgroundSource = cut;
    const QByteArray payload = MakeWorkPayload(f.page);
    EXPECT_FALSE(payload.contains(cut.mid(cut.indexOf("IDAT"), 64)));
    const std::optional<RebuiltWork> work = ReadWorkPayload(payload);
    ASSERT_TRUE(work);
    EXPECT_TRUE(work->backgroundSource.isEmpty());
    EXPECT_TRUE(work->background.Image() == f.page.backgroundBitmap.Image());
}

TEST(WorkPayload, AScaledPictureIsKeptAsItsPixels)
{
    PageFixture f;
    PageObject& picture = f.page.objects[3];
    picture.bitmap = picture.bitmap.scaled(7, 5).convertToFormat(QImage::Format_RGB32);
    picture.source.clear();
    picture.width = 7;
    picture.height = 5;
    const std::optional<RebuiltWork> work = ReadWorkPayload(MakeWorkPayload(f.page));
    ASSERT_TRUE(work);
    EXPECT_TRUE(work->objects[1].source.isEmpty());
    EXPECT_TRUE(work->objects[1].bitmap == picture.bitmap);
}

TEST(WorkPayload, APictureNoLongerItsFilesPictureIsKeptAsItsPixels)
{
    PageFixture f;
    PageObject& picture = f.page.objects[3];
    picture.bitmap.setPixel(0, 0, qRgb(1, 2, 3));   // the file is left as it was
    const QByteArray payload = MakeWorkPayload(f.page);
    EXPECT_EQ(Occurrences(payload, f.logo), 0);
    const std::optional<RebuiltWork> work = ReadWorkPayload(payload);
    ASSERT_TRUE(work);
    EXPECT_TRUE(work->objects[1].source.isEmpty());
    EXPECT_TRUE(work->objects[1].bitmap == picture.bitmap);
}

// ---- hostile payloads: the layout of docs/work-payload.md, taken apart and put together --

struct Blob {
    std::uint8_t encoding;
    QByteArray bytes;
};

struct Parts {
    QByteArray header;   // 24 bytes
    QByteArray records;  // inflated
    std::vector<Blob> blobs;
};

Parts Split(const QByteArray& payload)
{
    Parts parts{payload.left(24), {}, {}};
    for (qsizetype at = 24; at < payload.size();) {
        const auto length = qFromLittleEndian<quint32>(payload.constData() + at + 1);
        parts.blobs.push_back({static_cast<std::uint8_t>(payload[at]), payload.mid(at + 5, length)});
        at += 5 + length;
    }
    const auto size = qFromLittleEndian<quint32>(payload.constData() + 16);
    parts.records.resize(size);
    uLongf out = size;
    uncompress(reinterpret_cast<Bytef*>(parts.records.data()), &out,
               reinterpret_cast<const Bytef*>(parts.blobs[0].bytes.constData()),
               static_cast<uLong>(parts.blobs[0].bytes.size()));
    return parts;
}

// The payload again, with a right checksum (and records size, unless told otherwise).
QByteArray Join(Parts parts, bool keepRecordsSize = false)
{
    QByteArray packed(compressBound(static_cast<uLong>(parts.records.size())), Qt::Uninitialized);
    uLongf length = static_cast<uLongf>(packed.size());
    compress(reinterpret_cast<Bytef*>(packed.data()), &length,
             reinterpret_cast<const Bytef*>(parts.records.constData()), static_cast<uLong>(parts.records.size()));
    packed.resize(static_cast<qsizetype>(length));
    parts.blobs[0].bytes = packed;
    QByteArray payload = parts.header;
    if (!keepRecordsSize)
        qToLittleEndian(static_cast<quint32>(parts.records.size()), payload.data() + 16);
    qToLittleEndian(static_cast<quint32>(parts.blobs.size()), payload.data() + 20);
    for (const Blob& blob : parts.blobs) {
        char directory[5] = {static_cast<char>(blob.encoding)};
        qToLittleEndian(static_cast<quint32>(blob.bytes.size()), directory + 1);
        payload += QByteArray(directory, 5) + blob.bytes;
    }
    const auto crc = static_cast<quint32>(
        crc32(0, reinterpret_cast<const Bytef*>(payload.constData() + 16), static_cast<uInt>(payload.size() - 16)));
    qToLittleEndian(crc, payload.data() + 12);
    return payload;
}

template <typename T> void Put(QByteArray& bytes, qsizetype at, T value) { qToLittleEndian(value, bytes.data() + at); }

// Offsets in the records: the background's record, the page's values, the objects' count
// (changed areas, in earlier saves, go before it), then the objects' records.
qsizetype InBackground(const char* field) { return SavedFieldOffset(BackgroundRecord{}, field); }
qsizetype InValues(const char* field) { return SavedRecordSize(BackgroundRecord{}) + SavedFieldOffset(PageValues{}, field); }
const qsizetype kObjects = SavedRecordSize(BackgroundRecord{}) + SavedRecordSize(PageValues{});
const qsizetype kFirst = kObjects + 4;

// A changed area's record, as earlier saves wrote them after the page's values.
QByteArray AreaRecord(const QRect& area, quint32 blob)
{
    const ChangedArea record{area.x(), area.y(), area.width(), area.height(), blob};
    QByteArray bytes(SavedRecordSize(record), '\0');
    for (const ChangedAreaField& field : kChangedAreaFields) {
        if (field.coding == FieldCoding::Uint32)
            Put<quint32>(bytes, SavedFieldOffset(record, field.name), field.In<std::uint32_t>(record));
        else
            Put<qint32>(bytes, SavedFieldOffset(record, field.name), field.In<std::int32_t>(record));
    }
    return bytes;
}

// Where each saved field of a record of `o` lies, and the version it was added in.
struct SavedSpan {
    qsizetype at;
    qsizetype size;
    std::uint16_t since;
};
template <typename Record> std::vector<SavedSpan> SavedSpans(std::span<const RecordField<Record>> fields, const Record& o)
{
    std::vector<SavedSpan> spans;
    for (const RecordField<Record>& field : fields)
        if (field.since != 0)
            spans.push_back({SavedFieldOffset(o, field.name), 0, field.since});
    for (size_t i = 0; i < spans.size(); ++i)
        spans[i].size = (i + 1 < spans.size() ? spans[i + 1].at : SavedRecordSize(o)) - spans[i].at;
    return spans;
}

// Takes out of `records` the fields added after `version` of the record of `o` at `start`.
template <typename Record>
void CutAfter(QByteArray& records, qsizetype start, std::span<const RecordField<Record>> fields, const Record& o,
              quint16 version)
{
    const std::vector<SavedSpan> spans = SavedSpans(fields, o);
    for (auto span = spans.rbegin(); span != spans.rend(); ++span)
        if (span->since > version)
            records.remove(start + span->at, span->size);
}

// `saved` as an earlier version wrote it: without the fields added after `version`, in the
// page's values and in the records of `objects` (the page's objects, in order).
QByteArray AsVersion(const QByteArray& saved, quint16 version, const std::vector<PageObject>& objects)
{
    Parts parts = Split(saved);
    Put<quint16>(parts.header, 8, version);
    std::vector<qsizetype> starts;
    qsizetype at = kFirst;
    for (const PageObject& object : objects) {
        starts.push_back(at);
        at += SavedRecordSize(object);
    }
    for (size_t i = objects.size(); i-- > 0;)
        CutAfter<PageObject>(parts.records, starts[i], kObjectFields, objects[i], version);
    CutAfter<PageValues>(parts.records, SavedRecordSize(BackgroundRecord{}), kPageFields, PageValues{}, version);
    return Join(parts);
}

// A resized picture keeps its drawn size in saved work (since version 3), and the page its
// resolution (since 4); the same work as versions 3, 2 and 1 wrote it, without the later
// fields, opens with what those versions kept: the picture at its own size before 3, the
// resolution the page already had before 4.
TEST(WorkPayload, AResizedPictureKeepsItsSizeAndEarlierVersionsStillOpen)
{
    PageFixture f;
    PageObject& logo = f.page.objects[3];
    logo.scaledWidth = 48;
    logo.scaledHeight = 27;
    f.page.dotsPerInch = QSizeF(150, 300);
    const QByteArray saved = MakeWorkPayload(f.page);
    ASSERT_EQ(qFromLittleEndian<quint16>(saved.constData() + 8), 4);
    const std::optional<RebuiltWork> work = ReadWorkPayload(saved);
    ASSERT_TRUE(work);
    ASSERT_EQ(work->objects.size(), 2u);
    EXPECT_EQ(QSize(work->objects[1].scaledWidth, work->objects[1].scaledHeight), QSize(48, 27));
    EXPECT_EQ(work->objects[1].bitmap.size(), QSize(16, 9)) << "the whole bitmap, as it was";
    EXPECT_EQ(PictureSize(work->objects[1]), QSize(48, 27));

    const std::vector<PageObject> objects = {f.page.objects[2], logo};
    const struct {
        quint16 version;
        QSize drawn;
        QSizeF dotsPerInch;
    } versions[] = {
        {4, {48, 27}, {150, 300}},
        {3, {48, 27}, {72, 72}},
        {2, {16, 9}, {72, 72}},
        {1, {16, 9}, {72, 72}},
    };
    for (const auto& v : versions) {
        SCOPED_TRACE(v.version);
        std::optional<RebuiltWork> earlier = ReadWorkPayload(AsVersion(saved, v.version, objects));
        ASSERT_TRUE(earlier);
        ASSERT_EQ(earlier->objects.size(), 2u);
        EXPECT_EQ(PictureSize(earlier->objects[1]), v.drawn);
        EXPECT_EQ(earlier->objects[0].text, QStringLiteral("Hola"));
        EXPECT_EQ(QPoint(earlier->objects[1].x, earlier->objects[1].y), QPoint(30, 20));
        // The page read from the file had 72 dpi; the page before it, a sideways photo.
        Page page;
        page.dotsPerInch = QSizeF(72, 72);
        page.backgroundOrientation = 6;
        StartPage(page, {}, {}, std::move(earlier));
        EXPECT_EQ(page.dotsPerInch, v.dotsPerInch);
        EXPECT_EQ(page.backgroundOrientation, 1);
        EXPECT_TRUE(page.backgroundBitmap.Image() == f.page.backgroundBitmap.Image());
    }

    // A size beyond what a picture may have is refused.
    Parts huge = Split(saved);
    const qsizetype second = kFirst + SavedRecordSize(objects[0]);
    Put<qint32>(huge.records, second + SavedFieldOffset(logo, "scaledWidth"), std::int32_t{1} << 20);
    EXPECT_FALSE(ReadWorkPayload(Join(huge)));
}

// A photo read as the page, sideways, with a profile or both, is kept as its stripped file
// (no EXIF in the payload; its orientation among the page's values) and comes back upright
// and in the colours it was read in, pixel for pixel. Work of version 1 held such a file as
// it was read then: as stored, neither turned nor converted, and so it still opens.
TEST(WorkPayload, APhotoAsThePageIsKeptAsItsStrippedFileAndComesBackAsItWasRead)
{
    const struct {
        const char* name;
        int orientation;
        bool profile;
    } photos[] = {{"sideways", 6, false}, {"with a profile", 1, true}, {"sideways with a profile", 8, true}};
    for (const auto& c : photos) {
        SCOPED_TRACE(c.name);
        const QByteArray photo = Photo(c.orientation, c.profile);
        const QImage read = ReadPictureData(photo);
        const QImage stored = ReadPictureData(photo, nullptr, PictureReading::AsStored);
        ASSERT_EQ(read.size(), c.orientation == 1 ? QSize(40, 24) : QSize(24, 40));
        ASSERT_EQ(stored.size(), QSize(40, 24));
        Page page;
        StartPage(page, read, photo, std::nullopt);
        ASSERT_EQ(page.backgroundOrientation, c.orientation);

        const QByteArray payload = MakeWorkPayload(page);
        const QByteArray stripped = StrippedPicture(photo).value();
        EXPECT_EQ(Occurrences(payload, stripped), 1);
        EXPECT_FALSE(payload.contains(QByteArray("Exif\0\0", 6)));
        std::optional<RebuiltWork> work = ReadWorkPayload(payload);
        ASSERT_TRUE(work);
        EXPECT_TRUE(work->backgroundAsRead);
        EXPECT_EQ(work->backgroundSource, stripped);
        Page reopened;
        StartPage(reopened, {}, {}, std::move(work));
        EXPECT_TRUE(reopened.backgroundBitmap.Image() == read);
        EXPECT_EQ(reopened.backgroundOrientation, c.orientation);
        EXPECT_EQ(Occurrences(MakeWorkPayload(reopened), stripped), 1) << "saved again, the same file";

        Parts first = Split(AsVersion(payload, 1, {}));
        Put<qint32>(first.records, InBackground("width"), 40);
        Put<qint32>(first.records, InBackground("height"), 24);
        Put<quint32>(first.records, InBackground("crc"), work::PixelCrc(stored));
        const std::optional<RebuiltWork> old = ReadWorkPayload(Join(first));
        ASSERT_TRUE(old);
        EXPECT_TRUE(old->background.Image() == stored);
    }
}

TEST(WorkPayload, OnlyAWholeValidPayloadOfThisVersionIsTaken)
{
    PageFixture f;
    const QByteArray good = MakeWorkPayload(f.page);
    ASSERT_TRUE(ReadWorkPayload(good));
    // The text's record, then the picture's, each field where the field table puts it.
    const PageObject& text = f.page.objects[2];
    const PageObject& logo = f.page.objects[3];
    const qsizetype second = kFirst + SavedRecordSize(text);
    const auto inText = [&](const char* field) { return kFirst + SavedFieldOffset(text, field); };
    const auto inLogo = [&](const char* field) { return second + SavedFieldOffset(logo, field); };
    const qsizetype kFaceLength = inText("faceName");
    const qsizetype kTextLength = inText("text");
    const Parts parts = Split(good);
    ASSERT_EQ(parts.blobs.size(), 3u);   // records, the background's file, the logo's rows
    ASSERT_EQ(qFromLittleEndian<quint16>(parts.records.constData() + kFaceLength + 1), u'D');
    ASSERT_EQ(qFromLittleEndian<quint16>(parts.records.constData() + kTextLength), 4);
    ASSERT_EQ(Join(parts), good);
    ASSERT_EQ(qFromLittleEndian<qint32>(parts.records.constData() + inText("kind")), 4);
    ASSERT_EQ(qFromLittleEndian<qint32>(parts.records.constData() + inLogo("kind")), 1);
    ASSERT_EQ(qFromLittleEndian<qint32>(parts.records.constData() + inLogo("width")), 16);
    ASSERT_EQ(parts.records.size(), second + SavedRecordSize(logo));

    using Edit = std::function<QByteArray()>;
    const auto edit = [&parts](const std::function<void(Parts&)>& change, bool keepRecordsSize = false) {
        return [=] {
            Parts p = parts;
            change(p);
            return Join(p, keepRecordsSize);
        };
    };
    const struct {
        const char* name;
        Edit make;
    } cases[] = {
        {"the checksum wrong", [&] { QByteArray b = good; b[40] = static_cast<char>(b[40] ^ 1); return b; }},
        {"truncated by one byte", [&] { return good.left(good.size() - 1); }},
        {"truncated in the header", [&] { return good.left(20); }},
        {"one byte more", [&] { return good + '\0'; }},
        {"a newer version", edit([&](Parts& p) { Put<quint16>(p.header, 8, kWorkPayloadVersion + 1); })},
        {"flags set", edit([&](Parts& p) { Put<quint16>(p.header, 10, 1); })},
        {"another magic", edit([&](Parts& p) { p.header[0] = 'X'; })},
        {"records larger than the limit", edit([&](Parts& p) { Put<quint32>(p.header, 16, 16 * 1024 * 1024 + 1); }, true)},
        {"records longer than told", edit([&](Parts& p) { Put<quint32>(p.header, 16, p.records.size() - 1); }, true)},
        {"records shorter than told", edit([&](Parts& p) { Put<quint32>(p.header, 16, p.records.size() + 1); }, true)},
        {"a byte after the records", edit([&](Parts& p) { p.records += '\0'; })},
        {"the first blob no records", edit([&](Parts& p) { p.blobs[0].encoding = 1; })},
        {"an unknown encoding", edit([&](Parts& p) { p.blobs[1].encoding = 3; })},
        {"a background of no width", edit([&](Parts& p) { Put<qint32>(p.records, InBackground("width"), 0); })},
        {"a background past the pixel limit",
         edit([&](Parts& p) {
             Put<qint32>(p.records, InBackground("width"), 20000), Put<qint32>(p.records, InBackground("height"), 20000);
         })},
        {"a background of another size than its file",
         edit([&](Parts& p) { Put<qint32>(p.records, InBackground("width"), 119); })},
        {"the background's checksum wrong", edit([&](Parts& p) { p.records[InBackground("crc")] ^= 1; })},
        {"the background a blob that is not there",
         edit([&](Parts& p) { Put<quint32>(p.records, InBackground("blob"), 9); })},
        {"a changed area without its record", edit([&](Parts& p) { Put<quint32>(p.records, InBackground("areas"), 1); })},
        {"an orientation of 9", edit([&](Parts& p) { p.records[InValues("backgroundOrientation")] = 9; })},
        {"an orientation of 0", edit([&](Parts& p) { p.records[InValues("backgroundOrientation")] = 0; })},
        {"no dots per inch", edit([&](Parts& p) { Put<qint32>(p.records, InValues("dotsPerInch") + 4, 0); })},
        {"a negative resolution", edit([&](Parts& p) { Put<qint32>(p.records, InValues("dotsPerInch"), -9600); })},
        {"500 objects", edit([&](Parts& p) { Put<quint32>(p.records, kObjects, 500); })},
        {"one object fewer than there are", edit([&](Parts& p) { Put<quint32>(p.records, kObjects, 1); })},
        {"an object far off the page", edit([&](Parts& p) { Put<qint32>(p.records, inText("x"), (1 << 28) + 1); })},
        {"a box past any page", edit([&](Parts& p) { Put<qint32>(p.records, inText("height"), -(1 << 28) - 1); })},
        {"a pen wider than 16 bits", edit([&](Parts& p) { Put<qint32>(p.records, inText("penWidth"), 40000); })},
        {"a kind 0", edit([&](Parts& p) { Put<qint32>(p.records, inText("kind"), 0); })},
        {"a kind 12", edit([&](Parts& p) { Put<qint32>(p.records, inText("kind"), 12); })},
        {"a text with a picture", edit([&](Parts& p) { Put<quint32>(p.records, inText("bitmap"), 1); })},
        {"a family name of 50", edit([&](Parts& p) { p.records[kFaceLength] = 50; })},
        {"a text of 10000 units", edit([&](Parts& p) { Put<quint16>(p.records, kTextLength, 10000); })},
        {"a text longer than its record", edit([&](Parts& p) { Put<quint16>(p.records, kTextLength, 9999); })},
        {"a picture without its file", edit([&](Parts& p) { Put<quint32>(p.records, inLogo("bitmap"), 0xFFFFFFFFu); })},
        {"a picture of the records blob", edit([&](Parts& p) { Put<quint32>(p.records, inLogo("bitmap"), 0); })},
        {"a picture of another size than its file", edit([&](Parts& p) { Put<qint32>(p.records, inLogo("width"), 15); })},
        {"a picture past the pixel limit",
         edit([&](Parts& p) { Put<qint32>(p.records, inLogo("width"), 30000), Put<qint32>(p.records, inLogo("height"), 30000); })},
        {"a picture's checksum wrong", edit([&](Parts& p) { p.records[inLogo("bitmap") + 4] ^= 1; })},
        {"a picture's file damaged", edit([&](Parts& p) { p.blobs[2].bytes.chop(40); })},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(ReadWorkPayload(c.make()).has_value());
    }
}

TEST(WorkPayload, NoPayloadPassesItsLimit)
{
    PageFixture f;
    const QByteArray whole = MakeWorkPayload(f.page);
    ASSERT_FALSE(whole.isEmpty());
    EXPECT_EQ(MakeWorkPayload(f.page, whole.size()), whole);
    EXPECT_TRUE(MakeWorkPayload(f.page, whole.size() - 1).isEmpty());
    // Drawn on, the background's rows alone pass a small limit.
    f.page.backgroundBitmap.Image().setPixel(0, 0, qRgb(0, 0, 0));
    EXPECT_TRUE(MakeWorkPayload(f.page, 1000).isEmpty());
}

// Earlier saves stored a background drawn on as its file and the changed areas' rows XOR the
// file's: such a payload still opens, and the file is not kept beside what it rebuilds.
TEST(WorkPayload, ABackgroundSavedAsItsFileAndChangedAreasStillOpens)
{
    PageFixture f;
    Parts parts = Split(MakeWorkPayload(f.page));
    const QImage original = f.page.backgroundBitmap.Image();
    QImage changed = original.copy();
    const QRect area(10, 40, 20, 3);
    QByteArray rows;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            changed.setPixel(x, y, qRgb(255, 128, 0));
            const quint32 difference = changed.pixel(x, y) ^ original.pixel(x, y);
            rows.append(reinterpret_cast<const char*>(&difference), 4);
        }
    QByteArray packed(compressBound(static_cast<uLong>(rows.size())), Qt::Uninitialized);
    uLongf length = static_cast<uLongf>(packed.size());
    compress(reinterpret_cast<Bytef*>(packed.data()), &length, reinterpret_cast<const Bytef*>(rows.constData()),
             static_cast<uLong>(rows.size()));
    parts.blobs.push_back({1, packed.left(static_cast<qsizetype>(length))});
    quint32 crc = 0;
    for (int y = 0; y < changed.height(); ++y)
        crc = static_cast<quint32>(crc32(crc, changed.constScanLine(y), static_cast<uInt>(changed.width() * 4)));
    Put<quint32>(parts.records, InBackground("crc"), crc);
    Put<quint32>(parts.records, InBackground("areas"), 1);
    parts.records.insert(kObjects, AreaRecord(area, static_cast<quint32>(parts.blobs.size() - 1)));

    const std::optional<RebuiltWork> work = ReadWorkPayload(Join(parts));
    ASSERT_TRUE(work);
    EXPECT_TRUE(work->background.Image() == changed);
    EXPECT_FALSE(work->backgroundAsRead);
    EXPECT_TRUE(work->backgroundSource.isEmpty());
    EXPECT_EQ(work->objects.size(), 2u);
}

QByteArray Deflated(const QByteArray& raw)
{
    QByteArray packed(compressBound(static_cast<uLong>(raw.size())), Qt::Uninitialized);
    uLongf length = static_cast<uLongf>(packed.size());
    compress2(reinterpret_cast<Bytef*>(packed.data()), &length, reinterpret_cast<const Bytef*>(raw.constData()),
              static_cast<uLong>(raw.size()), 9);
    return packed.left(static_cast<qsizetype>(length));
}

// Files that declare much and hold little, made here: each is refused from what its records
// and blobs' headers say, before any picture is decoded or inflated past them.
TEST(WorkPayload, WorkThatWouldCostMoreThanItHoldsIsRefused)
{
    PageFixture f;
    const Parts parts = Split(MakeWorkPayload(f.page));
    const PageObject& text = f.page.objects[2];
    const PageObject& logo = f.page.objects[3];
    const qsizetype second = kFirst + SavedRecordSize(text);
    const QByteArray logoRecord = parts.records.mid(second, SavedRecordSize(logo));
    const auto inLogo = [&](const char* field) { return second + SavedFieldOffset(logo, field); };
    // Changed areas (as earlier versions wrote them) after the background's record.
    const auto withAreas = [&](std::vector<QRect> areas, bool sameRows) {
        Parts p = parts;
        Put<quint32>(p.records, InBackground("areas"), static_cast<quint32>(areas.size()));
        QByteArray records;
        for (const QRect& area : areas) {
            if (!sameRows || p.blobs.size() == 3)
                p.blobs.push_back({1, Deflated(QByteArray(qsizetype{4} * area.width() * area.height(), '\0'))});
            records += AreaRecord(area, static_cast<quint32>(p.blobs.size() - 1));
        }
        p.records.insert(kObjects, records);
        return Join(p);
    };
    const QRect whole(0, 0, 120, 80);
    // A second picture object: a copy of the logo's record, naming `blob`, of `size`.
    const auto withPicture = [&](std::uint32_t blob, QSize size, ObjectKind kind = ObjectKind::Image) {
        Parts p = parts;
        QByteArray record = logoRecord;
        Put<qint32>(record, SavedFieldOffset(logo, "width"), size.width());
        Put<qint32>(record, SavedFieldOffset(logo, "height"), size.height());
        Put<qint32>(record, SavedFieldOffset(logo, "kind"), static_cast<qint32>(kind));
        Put<quint32>(record, SavedFieldOffset(logo, "bitmap"), blob);
        p.records += record;
        Put<quint32>(p.records, kObjects, 3);
        return p;
    };
    const QByteArray small = testing::MakeJpeg({.width = 16, .height = 16, .progressive = true});
    const QByteArray declaringMuch = testing::WithDeclaredSize(small, 15808, 15808);
    const auto withFile = [&](const QByteArray& file, QSize size) {
        Parts p = withPicture(3, size);
        p.blobs.push_back({0, file});
        return Join(p);
    };

    // A picture of 501 x 1 black pixels, as its rows.
    const auto wide = [&](ObjectKind kind) {
        Parts p = withPicture(3, QSize(501, 1), kind);
        const QByteArray rows(4 * 501, '\0');
        QByteArray opaque = rows;
        for (qsizetype i = 3; i < opaque.size(); i += 4)
            opaque[i] = '\xFF';
        p.blobs.push_back({1, Deflated(rows)});
        const auto crc = static_cast<quint32>(crc32(0, reinterpret_cast<const Bytef*>(opaque.constData()),
                                                    static_cast<uInt>(opaque.size())));
        Put<quint32>(p.records, p.records.size() - SavedRecordSize(logo) + SavedFieldOffset(logo, "bitmap") + 4, crc);
        return Join(p);
    };
    // `count` pictures of the background's own file, each drawn at `scaled`.
    const auto scaledCopies = [&](int count, QSize scaled) {
        Parts p = parts;
        QByteArray record = logoRecord;
        Put<qint32>(record, SavedFieldOffset(logo, "width"), 120);
        Put<qint32>(record, SavedFieldOffset(logo, "height"), 80);
        Put<quint32>(record, SavedFieldOffset(logo, "bitmap"), 1);
        Put<quint32>(record, SavedFieldOffset(logo, "bitmap") + 4, qFromLittleEndian<quint32>(p.records.constData() + InBackground("crc")));
        Put<qint32>(record, SavedFieldOffset(logo, "scaledWidth"), scaled.width());
        Put<qint32>(record, SavedFieldOffset(logo, "scaledHeight"), scaled.height());
        for (int i = 0; i < count; ++i)
            p.records += record;
        Put<quint32>(p.records, kObjects, static_cast<quint32>(2 + count));
        return Join(p);
    };
    const struct {
        const char* name;
        QByteArray payload;
    } cases[] = {
        {"small pictures each scaled to as many pixels as a picture may have",
         scaledCopies(30, QSize(16384, 15258))},
        {"a thousand areas over the whole background, the same rows",
         withAreas(std::vector<QRect>(1000, whole), true)},
        {"two areas over the whole background", withAreas({whole, whole}, false)},
        {"areas that overlap", withAreas({QRect(0, 0, 50, 40), QRect(30, 20, 50, 40)}, false)},
        {"areas out of order", withAreas({QRect(0, 50, 10, 10), QRect(0, 0, 10, 10)}, false)},
        {"an area past the background", withAreas({QRect(100, 0, 21, 10)}, false)},
        {"two pictures of the same rows", Join(withPicture(2, logo.bitmap.size()))},
        {"rows too few for the size they are named with",
         [&] {
             Parts p = parts;
             Put<qint32>(p.records, inLogo("width"), 4000);
             Put<qint32>(p.records, inLogo("height"), 4000);
             return Join(p);
         }()},
        {"a file declaring another size than its record", withFile(small, QSize(15808, 15808))},
        {"a file declaring much and holding little", withFile(declaringMuch, QSize(15808, 15808))},
        {"a transparent picture wider than insertion allows", wide(ObjectKind::TransparentImage)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(ReadWorkPayload(c.payload).has_value());
    }
    // The areas themselves, one below the other, are read as before.
    const QByteArray disjoint = withAreas({QRect(0, 0, 50, 40), QRect(30, 40, 50, 40)}, false);
    EXPECT_TRUE(ReadWorkPayload(disjoint).has_value());
    EXPECT_TRUE(ReadWorkPayload(wide(ObjectKind::Image)).has_value());
    EXPECT_TRUE(ReadWorkPayload(scaledCopies(30, QSize(240, 160))).has_value());
}

// A page whose composition would take longer than the bound is refused; the same texts at a
// size that fits the page are taken.
TEST(WorkPayload, WorkTooCostlyToComposeIsRefused)
{
    for (const int size : {32767, 12}) {
        SCOPED_TRACE(size);
        Page page;
        page.backgroundBitmap = Surface(QImage(80, 60, QImage::Format_RGB32));
        page.backgroundBitmap.Image().fill(Qt::white);
        for (int i = 0; i < ObjectTable::kLastIndex - 1; ++i) {
            PageObject text;
            text.kind = ObjectKind::AngledText;
            text.SetText(QString(kMaxTextUnits, QChar('W')));
            text.pointSize = static_cast<std::int16_t>(size);
            page.objects[page.objects.Append()] = text;
        }
        EXPECT_EQ(ReadWorkPayload(MakeWorkPayload(page)).has_value(), size == 12);
    }
}

} // namespace
} // namespace cartelio
