// The work a saved picture carries: any bytes as a payload (ReadWorkPayload) and as a picture
// file that may carry one (FindPicturePayload, WithoutPicturePayload). A payload that reads
// is rebuilt into a page with every kind's renderer, composed, and written and read again
// with the same objects, background and page values.
// Inputs that start as a payload are also tried mended (Mended): a raw-records seed is one
// whose first blob holds the records uninflated.
#include "FuzzSupport.h"

#include "calendar/CalendarState.h"
#include "dialogs/ObjectDialogsState.h"
#include "dialogs/TextState.h"
#include "page/Page.h"
#include "page/WorkPayload.h"
#include "codecs/PayloadCarriage.h"
#include "codecs/PictureCodec.h"

#include <QtEndian>
#include <algorithm>

#include <zlib.h>

using namespace cartelio;

namespace {

// Every record within the table's limits, every picture object with its bitmap.
void CheckWork(const RebuiltWork& work)
{
    FUZZ_CHECK(!work.background.IsNull());
    FUZZ_CHECK(static_cast<std::int64_t>(work.background.Width()) * work.background.Height() <= kMaxPicturePixels);
    FUZZ_CHECK(work.objects.size() <= static_cast<size_t>(ObjectTable::kLastIndex - 1));
    for (const PageObject& object : work.objects) {
        FUZZ_CHECK(object.kind > ObjectKind::None && static_cast<int>(object.kind) < kObjectKindCount);
        FUZZ_CHECK(object.text.size() <= kMaxTextUnits);
        FUZZ_CHECK(object.faceName.size() <= kMaxFaceName);
        FUZZ_CHECK(object.glyph.size() <= static_cast<size_t>(kMaxGlyph));
        FUZZ_CHECK(object.dragging == 0);
        if (IsPictureKind(object.kind)) {
            FUZZ_CHECK(object.bitmap.size() == QSize(object.width, object.height));
            FUZZ_CHECK(object.bitmap.format() == QImage::Format_RGB32);
        } else {
            FUZZ_CHECK(object.bitmap.isNull());
        }
    }
}

struct Renderers {
    TextState text;
    ObjectDialogsState objects;
    CalendarState calendar;
};

void RebuildAndCompose(RebuiltWork work)
{
    static Renderers state;
    Page page;
    InstallTextRenderers(page.renderers, state.text);
    InstallObjectRenderers(page.renderers, state.objects);
    InstallCalendarRenderers(page.renderers, state.calendar);
    const size_t count = work.objects.size();
    const QImage background = work.background.Image();
    StartPage(page, {}, {}, std::move(work));
    FUZZ_CHECK(page.objects.Count() == static_cast<int>(count) + 1);
    FUZZ_CHECK(!page.history.HasUnsavedChanges());
    FUZZ_CHECK(page.backgroundBitmap.Image() == background);

    // What the page writes reads back as the same page.
    const QByteArray again = MakeWorkPayload(page);
    FUZZ_CHECK(!again.isEmpty());
    const std::optional<RebuiltWork> reread = ReadWorkPayload(again);
    FUZZ_CHECK(reread.has_value());
    FUZZ_CHECK(reread->objects.size() == count);
    FUZZ_CHECK(reread->background.Image() == background);
    for (const PageField& field : kPageFields)
        FUZZ_CHECK(SameValue<PageValues>(field, reread->values, page));
}

// Mutations seldom keep a checksum right or a deflated stream whole. For an input that
// starts as a payload, the same payload with its checksum made right, and one whose first
// blob holds the records as they are (deflated and sized here), so that the fuzzer reaches
// the checks of every record.
std::vector<QByteArray> Mended(const QByteArray& input)
{
    constexpr qsizetype kHeader = 24;
    if (!input.startsWith("CARTELIO") || input.size() < kHeader + 5)
        return {};
    const auto fixCrc = [](QByteArray payload) {
        const auto crc = static_cast<quint32>(crc32(0, reinterpret_cast<const Bytef*>(payload.constData() + 16),
                                                    static_cast<uInt>(payload.size() - 16)));
        qToLittleEndian(crc, payload.data() + 12);
        return payload;
    };
    std::vector<QByteArray> mended{fixCrc(input)};
    const qsizetype length = qFromLittleEndian<quint32>(input.constData() + kHeader + 1);
    if (length > input.size() - kHeader - 5)
        return mended;
    const QByteArray records = input.mid(kHeader + 5, length);
    QByteArray packed(static_cast<qsizetype>(compressBound(static_cast<uLong>(records.size()))), Qt::Uninitialized);
    uLongf packedLength = static_cast<uLongf>(packed.size());
    if (compress(reinterpret_cast<Bytef*>(packed.data()), &packedLength,
                 reinterpret_cast<const Bytef*>(records.constData()), static_cast<uLong>(records.size())) != Z_OK)
        return mended;
    packed.resize(static_cast<qsizetype>(packedLength));
    QByteArray raw = input.left(kHeader + 1);
    qToLittleEndian(static_cast<quint32>(records.size()), raw.data() + 16);
    char size[4];
    qToLittleEndian(static_cast<quint32>(packed.size()), size);
    raw += QByteArray(size, 4) + packed + input.mid(kHeader + 5 + length);
    mended.push_back(fixCrc(raw));
    return mended;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::StartPictureApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input = fuzz::Bytes(data, size);

    // As a picture file that may carry a payload.
    const QByteArray carried = FindPicturePayload(input);
    FUZZ_CHECK(carried.size() <= input.size());
    const QByteArray rest = WithoutPicturePayload(input);
    FUZZ_CHECK(rest.size() <= input.size());
    FUZZ_CHECK(FindPicturePayload(rest).isEmpty());
    if (!carried.isEmpty())
        FUZZ_CHECK(rest.size() < input.size());

    // As a payload, found in the file or the input itself, also mended.
    std::vector<QByteArray> payloads = Mended(input);
    payloads.push_back(input);
    payloads.push_back(carried);
    for (const QByteArray& payload : payloads) {
        if (payload.isEmpty())
            continue;
        std::optional<RebuiltWork> work = ReadWorkPayload(payload);
        if (!work)
            continue;
        CheckWork(*work);
        // Instrumented, the picture scaler's arithmetic costs microseconds a pixel: a scaled
        // picture is composed here at most 1024 x 1024 (the scaler has tests of its own).
        for (PageObject& object : work->objects) {
            object.scaledWidth = std::min<std::int32_t>(object.scaledWidth, 1024);
            object.scaledHeight = std::min<std::int32_t>(object.scaledHeight, 1024);
        }
        RebuildAndCompose(std::move(*work));
    }
    return 0;
}
