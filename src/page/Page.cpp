/*
 * Composes the background and the objects into one screen raster and, after a change, redraws just
 * the areas it touched. RecomposeArea and RecomposeRegion lay the background down again, draw the
 * objects reaching the area in table order, and keep the pixels outside it as they were; cached
 * extents tell which objects those are. NoteComposition records the image keys, records and
 * renderer inputs the raster was made from. The composition checks and marks compare with that
 * note, so whoever changes the raster must have it noted again before it can count as current.
 */
#include "Page.h"

#include "KindExtents.h"
#include "ObjectFields.h"
#include "platform/OrderedWork.h"

#include <algorithm>
#include <cstring>

namespace cartelio {

// A code outside the table gets an empty function, which callers test before calling. It is static
// because a reference to it is returned.
const KindRenderer& KindRenderers::Get(ObjectKind kind) const
{
    static const KindRenderer none;
    const int code = static_cast<int>(kind);
    if (code < 0 || code >= kObjectKindCount)
        return none;
    return byKind[code];
}

// Empty for a kind with no renderer, which draws nothing. A kind with a renderer but no extent
// function counts as unbounded, so that a redraw does not miss it.
QRect KindRenderers::Extent(const PageObject& object) const
{
    const int code = static_cast<int>(object.kind);
    if (code < 0 || code >= kObjectKindCount || !byKind[code])
        return {};
    if (!extentByKind[code])
        return kUnboundedExtent;
    return extentByKind[code](object);
}

// Null sends ObjectAt back to the object's screen extent.
const KindHit* KindRenderers::Hit(const PageObject& object) const
{
    const int code = static_cast<int>(object.kind);
    if (code < 0 || code >= kObjectKindCount || !byKind[code] || !hitByKind[code])
        return nullptr;
    return &hitByKind[code];
}

// The bytes stand for what a kind's drawing depends on besides its record. NoteComposition keeps
// them and SameInputs compares them; a kind without such a function gives none.
QByteArray KindRenderers::Inputs(ObjectKind kind) const
{
    QByteArray inputs;
    const int code = static_cast<int>(kind);
    if (code >= 0 && code < kObjectKindCount && inputsByKind[static_cast<std::size_t>(code)])
        inputsByKind[static_cast<std::size_t>(code)](inputs);
    return inputs;
}

// The kind's code goes before its bytes, so that the same bytes from two kinds give different
// results.
QByteArray KindRenderers::Inputs() const
{
    QByteArray inputs;
    for (int code = 0; code < kObjectKindCount; ++code)
        if (inputsByKind[static_cast<std::size_t>(code)]) {
            inputs.append(static_cast<char>(code));
            inputs.append(Inputs(static_cast<ObjectKind>(code)));
        }
    return inputs;
}

// No value means that the caller has to redraw the extents whole. DrawsWithinClip has also checked
// the code's range and that the change function is set, so the index below needs no test.
std::optional<QRegion> KindRenderers::Change(const PageObject& before, const PageObject& after,
                                             const QRect& within) const
{
    if (before.kind != after.kind || !DrawsWithinClip(before.kind))
        return std::nullopt;
    return changeByKind[static_cast<std::size_t>(before.kind)](before, after, within);
}

// Such a kind is drawn under a clip, without saving the pixels around it. A kind with a screen
// frame is left out, as DrawObject draws the frame apart from the renderer.
bool KindRenderers::DrawsWithinClip(ObjectKind kind) const
{
    const int code = static_cast<int>(kind);
    return code >= 0 && code < kObjectKindCount && byKind[static_cast<std::size_t>(code)] &&
           changeByKind[static_cast<std::size_t>(code)] && !KindHasScreenFrame(kind);
}

Page::Page()
    : pageBitmap(kStartWidth, kStartHeight, kWhite)
{
    InstallPictureRenderers(renderers, scaledPictures);
}

// The frame is for the screen only: with screenMode false, as FileComposition passes it, the
// renderer alone draws.
void Page::DrawObject(Surface& target, PageObject& object, bool screenMode)
{
    const bool framed = screenMode && KindHasScreenFrame(object.kind);
    const bool frameUnder = KindFrameGoesUnder(object.kind);
    if (framed && frameUnder)
        DrawObjectFrame(target, object);
    if (const KindRenderer& renderer = renderers.Get(object.kind))
        renderer(target, object, screenMode);
    if (framed && !frameUnder)
        DrawObjectFrame(target, object);
}

void Page::ComposePage(bool screenMode)
{
    const int count = objects.Count();
    for (int i = 2; i <= count; ++i)
        DrawObject(pageBitmap, objects[i], screenMode);
}

QImage Page::FileComposition()
{
    // With no objects the background is already the result, and returning the QImage shares its
    // pixels instead of copying them.
    if (objects.Count() < 2 && !backgroundBitmap.IsNull() && backgroundBitmap.Size() == pageBitmap.Size())
        return backgroundBitmap.Image();
    Surface target(pageBitmap.Width(), pageBitmap.Height(), kWhite);
    if (target.IsNull())
        return {};
    if (!backgroundBitmap.IsNull())
        target.CopyBitmap(backgroundBitmap);
    const int count = objects.Count();
    for (int i = 2; i <= count; ++i)
        DrawObject(target, objects[i], false);
    return target.Image();
}

// The second corner is itself a pixel of the box, so a width of 100 gives a box 101 wide.
// normalized() puts the corners in order when a width or height is negative.
QRect Page::RecordBox(const PageObject& object)
{
    // A picture's box is w x h (unturned) at the size it is drawn.
    QSize size(object.width, object.height);
    if (IsPictureKind(object.kind) && object.scaledWidth > 0 && object.scaledHeight > 0)
        size = PictureSize(object);
    return QRect(QPoint(object.x, object.y), QPoint(object.x + size.width(), object.y + size.height())).normalized();
}

// Measured afresh, because the record need not be in the table: ResizedObject passes its changed
// copy.
QRect Page::PickBox(const PageObject& object) const
{
    QRect box = renderers.Extent(object) | RecordBox(object);
    if (KindHasScreenFrame(object.kind))
        box |= QRect(QPoint(object.x, object.y), QPoint(object.x + object.width, object.y + object.height)).normalized();
    return box;
}

// The rectangles are kept relative to the record's x, y, so that callers add the present place.
// Entries go by index; when an insertion or removal puts another record there, the comparison
// shows whether the entry still fits. Use the reference before the next call, which may grow
// m_extents.
const Page::CachedExtent& Page::Cached(int index)
{
    const PageObject& object = objects[index];
    if (m_extents.size() <= static_cast<std::size_t>(index))
        m_extents.resize(static_cast<std::size_t>(index) + 1);
    CachedExtent& cached = m_extents[static_cast<std::size_t>(index)];
    if (!cached.valid || cached.bitmapKey != object.bitmap.cacheKey() || !SameDrawing(cached.fields, object)) {
        QRect extent = renderers.Extent(object);
        if (KindHasScreenFrame(object.kind))
            extent |= QRect(QPoint(object.x, object.y), QPoint(object.x + object.width, object.y + object.height))
                          .normalized();
        cached.fields = object;
        // A QImage kept here would hold on to the pixels and make the next write to the record's
        // bitmap copy them. The cache key is enough to notice a change.
        cached.fields.bitmap = QImage();
        cached.bitmapKey = object.bitmap.cacheKey();
        cached.relative = extent.translated(-object.x, -object.y);
        cached.pick = (extent | RecordBox(object)).translated(-object.x, -object.y);
        cached.valid = true;
    }
    return cached;
}

// Cut to the raster. SaveExtent and the restoring methods rely on this, as they copy rows without
// checking bounds.
QRect Page::ScreenExtent(int index)
{
    if (index < 2 || index > objects.Count())
        return {};
    const PageObject& object = objects[index];
    return Cached(index).relative.translated(object.x, object.y) & pageBitmap.Image().rect();
}

// Not cut to the raster, so an object partly off the page keeps its full box.
QRect Page::PickBox(int index)
{
    if (index < 2 || index > objects.Count())
        return {};
    const PageObject& object = objects[index];
    return Cached(index).pick.translated(object.x, object.y);
}

// Goes from the topmost object down, so that where objects overlap the one drawn last is found. 0,
// which is never an object, means none is there.
int Page::ObjectAt(QPoint point)
{
    for (int i = objects.Count(); i >= 2; --i) {
        const PageObject& o = objects[i];
        if (RecordBox(o).contains(point))
            return i;
        const KindHit* hit = renderers.Hit(o);
        if (hit ? (*hit)(o, point) : ScreenExtent(i).contains(point))
            return i;
    }
    return 0;
}

void Page::RecomposeArea(const QRect& area)
{
    const QRect region = area & pageBitmap.Image().rect();
    // While pictures are drawn as drafts, the places are collected for EndDrafts to redraw.
    if (scaledPictures.Draft())
        m_draftArea |= region;
    if (!region.isEmpty()) {
        CopyBackground(region);

        // Every object that reaches the area, drawn as a whole composition draws it (same
        // raster, same coordinates, so the same pixels); what it draws outside the area is
        // put back as it was.
        const int count = objects.Count();
        for (int i = 2; i <= count; ++i) {
            const QRect extent = ScreenExtent(i);
            if (!extent.intersects(region))
                continue;
            // Nothing can be drawn outside the area here, so there is nothing to save.
            if (region.contains(extent)) {
                DrawObject(pageBitmap, objects[i], true);
                continue;
            }
            SaveExtent(extent);
            DrawObject(pageBitmap, objects[i], true);
            RestoreOutside(extent, region);
        }
    }
    LoadLastSettings();
}

void Page::CopyBackground(const QRect& region)
{
    // The background of the area, white where there is none.
    // A large area in bands of rows on several cores (one core alone does not reach the
    // memory's bandwidth); the rows are found before the threads start.
    QImage& page = pageBitmap.Image();
    const QImage& background = backgroundBitmap.Image();
    const QRect covered = region & background.rect();
    // bits() gives the page its own pixels if it still shares them, as it may with the background.
    // That has to happen once, before the bands write, and before the background could be changed
    // through the shared pixels.
    uchar* const pageBits = page.bits();
    const qsizetype pageStride = page.bytesPerLine();
    const uchar* const backgroundBits = background.constBits();
    const qsizetype backgroundStride = background.bytesPerLine();
    InRowBands(region.height(), std::int64_t{region.width()} * region.height(), [&](int begin, int end) {
        for (int y = region.top() + begin; y < region.top() + end; ++y) {
            auto* row = reinterpret_cast<QRgb*>(pageBits + y * pageStride) + region.left();
            const bool inside = !covered.isEmpty() && y >= covered.top() && y <= covered.bottom();
            // White is needed only where the background does not fill the row: for columns 50..149
            // and a background 100 wide, the row is filled and then 50 pixels are copied over its
            // left half.
            if (!inside || covered.width() != region.width())
                std::fill(row, row + region.width(), ToQRgb(kWhite));
            if (inside)
                std::memcpy(row + (covered.left() - region.left()),
                            reinterpret_cast<const QRgb*>(backgroundBits + y * backgroundStride) + covered.left(),
                            static_cast<std::size_t>(covered.width()) * sizeof(QRgb));
        }
    });
}

// Does for a region of several rectangles what RecomposeArea does for one, so that the thin edges
// of a large shape do not cost its whole box. The rectangles of a QRegion do not overlap, so no
// pixel of background is laid twice.
void Page::RecomposeRegion(const QRegion& area)
{
    const QRegion region = area & pageBitmap.Image().rect();
    if (scaledPictures.Draft())
        m_draftArea |= region.boundingRect();
    if (!region.isEmpty()) {
        for (const QRect& rect : region)
            CopyBackground(rect);
        const int count = objects.Count();
        for (int i = 2; i <= count; ++i) {
            const QRect extent = ScreenExtent(i);
            if (!region.intersects(extent))
                continue;
            // The clip keeps the pixels outside the region untouched. It is cleared after each
            // object, because the kinds drawn without it rely on saving and restoring instead.
            if (renderers.DrawsWithinClip(objects[i].kind)) {
                pageBitmap.SetClip(region);
                DrawObject(pageBitmap, objects[i], true);
                pageBitmap.ClearClip();
                continue;
            }
            const QRegion outside = QRegion(extent) - region;
            if (outside.isEmpty()) {
                DrawObject(pageBitmap, objects[i], true);
                continue;
            }
            SaveExtent(extent);
            DrawObject(pageBitmap, objects[i], true);
            for (const QRect& kept : outside)
                RestoreRect(extent, kept);
        }
    }
    LoadLastSettings();
}

// `rect` has to lie within `extent`, and `extent` has to be the one last given to SaveExtent,
// since its width is the row step in m_saved. With an extent at (10, 20), 30 wide, a rect at (15,
// 22) starts at 2 * 30 + 5 = 65.
void Page::RestoreRect(const QRect& extent, const QRect& rect)
{
    QImage& page = pageBitmap.Image();
    const QRgb* from = m_saved.data() + static_cast<std::size_t>(rect.top() - extent.top()) * extent.width() +
                       (rect.left() - extent.left());
    for (int y = rect.top(); y <= rect.bottom(); ++y, from += extent.width())
        std::memcpy(reinterpret_cast<QRgb*>(page.scanLine(y)) + rect.left(), from,
                    static_cast<std::size_t>(rect.width()) * sizeof(QRgb));
}

// m_saved holds one extent at a time, its rows packed without padding. The next call overwrites
// it, so the restore must come before another object is saved.
void Page::SaveExtent(const QRect& extent)
{
    const QImage& page = pageBitmap.Image();
    m_saved.resize(static_cast<std::size_t>(extent.width()) * static_cast<std::size_t>(extent.height()));
    QRgb* to = m_saved.data();
    for (int y = extent.top(); y <= extent.bottom(); ++y, to += extent.width())
        std::memcpy(to, reinterpret_cast<const QRgb*>(page.constScanLine(y)) + extent.left(),
                    static_cast<std::size_t>(extent.width()) * sizeof(QRgb));
}

// Expects an extent that meets the area, as RecomposeArea has checked. Rows above and below the
// area go back whole, the others only left and right of it.
void Page::RestoreOutside(const QRect& extent, const QRect& area)
{
    QImage& page = pageBitmap.Image();
    const QRgb* from = m_saved.data();
    const QRect kept = extent & area;
    for (int y = extent.top(); y <= extent.bottom(); ++y, from += extent.width()) {
        auto* row = reinterpret_cast<QRgb*>(page.scanLine(y)) + extent.left();
        if (y < kept.top() || y > kept.bottom()) {
            std::memcpy(row, from, static_cast<std::size_t>(extent.width()) * sizeof(QRgb));
            continue;
        }
        // With an extent over columns 10..39 and an area over 20..29, 10 pixels go back on the
        // left and 10 on the right, the latter from offset 20.
        const int before = kept.left() - extent.left();
        const int after = extent.right() - kept.right();
        std::memcpy(row, from, static_cast<std::size_t>(before) * sizeof(QRgb));
        std::memcpy(row + (kept.right() + 1 - extent.left()), from + (kept.right() + 1 - extent.left()),
                    static_cast<std::size_t>(after) * sizeof(QRgb));
    }
}

// Partial redraws skip objects, so the last one of each kind goes through its renderer once more,
// on an empty surface. Whatever settings renderers take from an object then come from the same
// objects as after a whole composition.
void Page::LoadLastSettings()
{
    std::array<int, kObjectKindCount> last{};
    for (int i = objects.Count(); i >= 2; --i) {
        const int code = static_cast<int>(objects[i].kind);
        if (code >= 0 && code < kObjectKindCount && last[static_cast<std::size_t>(code)] == 0)
            last[static_cast<std::size_t>(code)] = i;
    }
    // Table order again, as in a whole composition. The zeros of kinds without an object sort to
    // the front and are skipped.
    std::sort(last.begin(), last.end());
    Surface nothing;
    for (int index : last)
        if (index != 0)
            if (const KindRenderer& renderer = renderers.Get(objects[index].kind))
                renderer(nothing, objects[index], true);
}

void Page::MoveObject(int index, QPoint delta)
{
    if (index < 2 || index > objects.Count())
        return;
    // Changed in a copy, because ReplaceObject needs the old record still in the table to find
    // where it was drawn.
    PageObject moved = objects[index];
    moved.x += delta.x();
    moved.y += delta.y();
    ReplaceObject(index, moved);
}

void Page::ReplaceObject(int index, const PageObject& values)
{
    if (index < 2 || index > objects.Count())
        return;
    // Asked before the record changes, since afterwards it no longer matches the noted one and the
    // answer would be no.
    const bool current = CompositionCurrent();
    const QRect before = ScreenExtent(index);
    const PageObject old = objects[index];
    objects[index] = values;
    const QRect after = ScreenExtent(index);
    const QRect both = before | after;
    // Decides between one redraw and two. Two 100 x 100 extents with a gap of 10 between them span
    // 21000 pixels against 20000 of their own, so they go apart; touching, at 20000 against 20000,
    // they go as one.
    const auto area = [](const QRect& r) { return static_cast<long long>(r.width()) * r.height(); };
    if (const std::optional<QRegion> changed = renderers.Change(old, objects[index], both)) {
        // Only where the object draws differently (the edges of a resized shape).
        const QRegion region = *changed & both;
        RecomposeRegion(region);
        for (const QRect& rect : region)
            ShowPageArea(rect);
    } else if (before.isEmpty() || after.isEmpty() || before.intersects(after) ||
        area(both) <= area(before) + area(after)) {
        RecomposeArea(both);
        ShowPageArea(both);
    } else {
        // Far apart: two areas, each recomposed and shown on its own.
        RecomposeArea(before);
        RecomposeArea(after);
        ShowPageArea(before);
        ShowPageArea(after);
    }
    // What changed was recomposed and shown: a page current before is current again.
    if (current)
        NoteComposition(true);
}

// Takes the raster as it stands for the composition of the present records, without checking it.
// Call it after the drawing is done, since a later write to the raster changes its cache key.
void Page::NoteComposition(bool shown)
{
    // A new number makes the marks given out earlier stop matching.
    ++m_composed.generation;
    m_composed.valid = true;
    m_composed.drafted = scaledPictures.Draft();
    m_composed.shown = shown;
    // A composition without drafts leaves nothing for EndDrafts to redraw; one with drafts keeps
    // the area collected so far.
    if (!m_composed.drafted)
        m_draftArea = QRect();
    m_composed.pageKey = pageBitmap.Image().cacheKey();
    m_composed.backgroundKey = backgroundBitmap.Image().cacheKey();
    for (int code = 0; code < kObjectKindCount; ++code)
        m_composed.inputs[static_cast<std::size_t>(code)] = renderers.Inputs(static_cast<ObjectKind>(code));
    const int count = objects.Count();
    // Objects start at record 2, so record i is kept at i - 2, and a page with Count() 1 keeps
    // none.
    m_composed.objects.resize(static_cast<std::size_t>(std::max(0, count - 1)));
    for (int i = 2; i <= count; ++i) {
        ComposedObject& kept = m_composed.objects[static_cast<std::size_t>(i - 2)];
        kept.fields = objects[i];
        // The copies are for comparing, so they let go of the large data; the bitmap is known by
        // its key.
        kept.fields.bitmap = QImage();
        kept.fields.source = QByteArray();
        kept.bitmapKey = objects[i].bitmap.cacheKey();
    }
}

// For a caller that has drawn on the raster and shown it: the result is taken as current.
void Page::NoteDrawnOnTop() { NoteComposition(true); }

// The cheap tests of flags and keys come first; records and inputs are compared only if those
// hold.
bool Page::CompositionCurrent() const
{
    return ComposedAndShown() && SameRecordsAndInputs();
}

// Says nothing of the records or inputs, which UpdateComposition has to look at separately.
bool Page::ComposedAndShown() const
{
    const Composition& composed = m_composed;
    return composed.valid && !composed.drafted && composed.shown && !scaledPictures.Draft() &&
           pageBitmap.Image().cacheKey() == composed.pageKey &&
           backgroundBitmap.Image().cacheKey() == composed.backgroundKey;
}

// As CompositionCurrent, but also true for a composition the view has not been shown yet.
bool Page::Composed() const
{
    const Composition& composed = m_composed;
    return composed.valid && !composed.drafted && !scaledPictures.Draft() &&
           pageBitmap.Image().cacheKey() == composed.pageKey &&
           backgroundBitmap.Image().cacheKey() == composed.backgroundKey && SameRecordsAndInputs();
}

// Drafted or unshown compositions get a mark here too; CompositionMark refuses both.
std::optional<std::uint64_t> Page::LastCompositionMark() const
{
    const Composition& composed = m_composed;
    if (!composed.valid || pageBitmap.Image().cacheKey() != composed.pageKey ||
        backgroundBitmap.Image().cacheKey() != composed.backgroundKey || !SameRecordsAndInputs())
        return std::nullopt;
    return composed.generation;
}

// With no objects and the page raster sharing the background's pixels, the raster is already what
// Recompose would make, so it is noted without drawing. It counts as unshown until ShowPage.
void Page::NoteStartedPage()
{
    const QImage& page = pageBitmap.Image();
    const QImage& background = backgroundBitmap.Image();
    if (objects.Count() < 2 && !background.isNull() && page.constBits() == background.constBits() &&
        page.size() == background.size() && background.format() == QImage::Format_RGB32 && !scaledPictures.Draft())
        NoteComposition(false);
}

// Brings a shown page up to date when only renderer inputs have changed. False means that the
// noted composition cannot be built on and nothing was drawn; the caller then needs a whole
// composition. True with no input changed costs no drawing.
bool Page::UpdateComposition()
{
    if (!ComposedAndShown() || !SameRecords())
        return false;
    std::array<bool, kObjectKindCount> changed{};
    bool any = false;
    for (int code = 0; code < kObjectKindCount; ++code) {
        changed[static_cast<std::size_t>(code)] =
            renderers.Inputs(static_cast<ObjectKind>(code)) != m_composed.inputs[static_cast<std::size_t>(code)];
        any = any || changed[static_cast<std::size_t>(code)];
    }
    if (!any)
        return true;
    // Only the objects of those kinds draw otherwise now, each within its extent whatever
    // the inputs: their extents recomposed are the whole composition.
    std::vector<QRect> areas;
    for (int i = 2; i <= objects.Count(); ++i) {
        const int code = static_cast<int>(objects[i].kind);
        if (code >= 0 && code < kObjectKindCount && changed[static_cast<std::size_t>(code)])
            if (const QRect extent = ScreenExtent(i); !extent.isEmpty())
                areas.push_back(extent);
    }
    // All areas are recomposed before the first is shown, so the view is not given a raster where
    // some objects are still drawn with the old inputs.
    for (const QRect& area : areas)
        RecomposeArea(area);
    for (const QRect& area : areas)
        ShowPageArea(area);
    NoteComposition(true);
    return true;
}

// The number can be handed back later to ResumeComposition, MarkStands or EndDrafts, which test
// whether it still names the last noted composition.
std::optional<std::uint64_t> Page::CompositionMark() const
{
    if (!CompositionCurrent())
        return std::nullopt;
    return m_composed.generation;
}

// Leaves the image keys uncompared, so the caller answers for the raster again holding the marked
// composition and for its being shown. A successful call notes a new composition, after which the
// same mark no longer matches.
void Page::ResumeComposition(std::optional<std::uint64_t> mark)
{
    if (mark && *mark == m_composed.generation && m_composed.valid && !m_composed.drafted &&
        !scaledPictures.Draft() && SameRecordsAndInputs())
        NoteComposition(true);
}

// Unlike CompositionCurrent it holds while drafts are switched on, as long as the raster has not
// been written to since the mark.
bool Page::MarkStands(std::optional<std::uint64_t> mark) const
{
    const Composition& composed = m_composed;
    return mark && *mark == composed.generation && composed.valid && !composed.drafted && composed.shown &&
           pageBitmap.Image().cacheKey() == composed.pageKey &&
           backgroundBitmap.Image().cacheKey() == composed.backgroundKey && SameRecordsAndInputs();
}

// Finishes a resize of record `index` that drew pictures as drafts. Drafts must be switched off
// first. The page's key is not compared, as the drafts changed the raster, and record `index` may
// differ from the noted one; a change to another record, the background or an input makes the call
// do nothing.
void Page::EndDrafts(std::optional<std::uint64_t> mark, int index)
{
    const Composition& composed = m_composed;
    if (!mark || *mark != composed.generation || !composed.valid || !composed.shown || scaledPictures.Draft() ||
        index < 2 || index > objects.Count() || backgroundBitmap.Image().cacheKey() != composed.backgroundKey ||
        !SameRecords(index) || !SameInputs())
        return;
    // The other pictures' drafts lie where the compositions of the resize reached; the
    // record itself was recomposed where it is, and every step undid what the one before drew.
    std::vector<QRect> areas;
    // Pictures drawn in full, and parts outside the collected area, need no second drawing.
    for (int i = 2; i <= objects.Count(); ++i)
        if (i != index && scaledPictures.Drafted(objects[i].bitmap.cacheKey()))
            if (const QRect area = ScreenExtent(i) & m_draftArea; !area.isEmpty())
                areas.push_back(area);
    for (const QRect& area : areas)
        RecomposeArea(area);
    for (const QRect& area : areas)
        ShowPageArea(area);
    NoteComposition(true);
}

bool Page::SameRecordsAndInputs() const
{
    return SameRecords() && SameInputs();
}

bool Page::SameInputs() const
{
    for (int code = 0; code < kObjectKindCount; ++code)
        if (renderers.Inputs(static_cast<ObjectKind>(code)) != m_composed.inputs[static_cast<std::size_t>(code)])
            return false;
    return true;
}

// Place and bitmap are compared apart from SameDrawing. Record `except` may differ, but the number
// of records may not.
bool Page::SameRecords(int except) const
{
    const Composition& composed = m_composed;
    const int count = objects.Count();
    // Also keeps the index i - 2 below within the noted records.
    if (composed.objects.size() != static_cast<std::size_t>(std::max(0, count - 1)))
        return false;
    for (int i = 2; i <= count; ++i) {
        if (i == except)
            continue;
        const PageObject& object = objects[i];
        const ComposedObject& kept = composed.objects[static_cast<std::size_t>(i - 2)];
        if (object.x != kept.fields.x || object.y != kept.fields.y || object.bitmap.cacheKey() != kept.bitmapKey ||
            !SameDrawing(object, kept.fields))
            return false;
    }
    return true;
}

namespace {

// Rasters from this size on are copied in bands of rows on several cores: one core alone does
// not reach the memory's bandwidth.
constexpr std::int64_t kParallelCopyPixels = 16'000'000;

// `from` copied onto `to`, both Format_RGB32 of one size, in bands of rows on all cores.
void CopyRowsOnAllCores(const QImage& from, QImage& to)
{
    const int height = from.height();
    const auto rowBytes = static_cast<std::size_t>(from.width()) * 4;
    // Called before the bands start, because bits() may first have to copy shared pixels, which
    // must not happen in several threads.
    uchar* const target = to.bits();
    const qsizetype targetStride = to.bytesPerLine();
    // At most 8 bands, even with more cores.
    const int bands = std::clamp(UsableCores(), 1, 8);
    RunInOrder(
        bands,
        [&]() -> OrderedJob {
            return [&](int band) {
                // Multiplying before dividing leaves no row out or copied twice: 1000 rows in 3
                // bands are 0..332, 333..665 and 666..999.
                for (int y = height * band / bands; y < height * (band + 1) / bands; ++y)
                    std::memcpy(target + y * targetStride, from.constScanLine(y), rowBytes);
                return true;
            };
        },
        [](int) {});
}

} // namespace

void Page::Recompose()
{
    // An opaque background of the page's size covers every pixel: no white first. A page
    // raster still sharing it already holds it.
    const QImage& background = backgroundBitmap.Image();
    // Format_RGB32 has no transparency, so a background of that format and the page's size hides
    // whatever the raster held.
    const bool covers = !background.isNull() && background.size() == pageBitmap.Image().size() &&
                        background.format() == QImage::Format_RGB32;
    if (!covers)
        pageBitmap.ClearTarget(kWhite);
    if (!background.isNull() && pageBitmap.Image().constBits() != background.constBits()) {
        if (covers && std::int64_t{background.width()} * background.height() >= kParallelCopyPixels)
            CopyRowsOnAllCores(background, pageBitmap.Image());
        else
            pageBitmap.CopyBitmap(backgroundBitmap);
    }
    ComposePage(true);
    // All pictures were just drawn in draft mode, so the whole raster is open to EndDrafts and
    // earlier areas no longer matter.
    if (scaledPictures.Draft())
        m_draftArea = pageBitmap.Image().rect();
    ++m_wholeCompositions;
    // Not shown yet: ShowPage sets that once the view gets the raster.
    NoteComposition(false);
}

void Page::RefreshPage()
{
    Recompose();
    ShowPage();
}

// A raster written to after its composition was noted has another key, so showing it does not
// count as showing that composition.
void Page::ShowPage()
{
    // The view is shown the whole composition, or something else.
    m_composed.shown = m_composed.valid && pageBitmap.Image().cacheKey() == m_composed.pageKey;
    m_view->ShowPage(pageBitmap);
}

} // namespace cartelio
