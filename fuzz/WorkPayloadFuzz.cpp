// The work a saved picture carries: any bytes as a payload (ReadWorkPayload) and as a picture
// file that may carry one (FindPicturePayload, WithoutPicturePayload). A payload that reads
// is rebuilt into a page with every kind's renderer, composed, and written and read again.
#include "FuzzSupport.h"

#include "calendar/CalendarState.h"
#include "dialogs/ObjectDialogsState.h"
#include "dialogs/TextState.h"
#include "page/Page.h"
#include "page/WorkPayload.h"
#include "platform/PayloadCarriage.h"
#include "platform/PictureCodec.h"

#include <QGuiApplication>

using namespace cartelio;

namespace {

bool IsPictureKind(ObjectKind kind)
{
    return kind == ObjectKind::Image || kind == ObjectKind::TransparentImage || kind == ObjectKind::RotatedImage ||
           kind == ObjectKind::RotatedTransparentImage;
}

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
    RebuildPage(page, std::move(work));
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
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(*argc, *argv);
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

    // As a payload, found in the file or the input itself.
    for (const QByteArray* payload : {&input, &carried}) {
        if (payload->isEmpty())
            continue;
        std::optional<RebuiltWork> work = ReadWorkPayload(*payload);
        if (!work)
            continue;
        CheckWork(*work);
        RebuildAndCompose(std::move(*work));
    }
    return 0;
}
