/*
 * Turns presses, movements and releases on the canvas into edits of the page: dragging, resizing,
 * nudging and removing objects, and drawing cover or underline bands into the background. A press
 * stores its start in editor.canvasMouse, movements update the page from there, and the release
 * records the gesture in the history and clears that state. Selected and picked objects are kept
 * as an index plus the history's layout number, and count only while that number stands. The page
 * is recomposed whole when its composition cannot be continued, and otherwise only where something
 * changed, so the order of composing, drawing and showing matters.
 */
#include "CanvasMouse.h"

#include "Editor.h"
#include "commands/ColourCommands.h"
#include "commands/EditCommands.h"
#include "page/RasterOutline.h"

#include <algorithm>

namespace cartelio {
namespace {

constexpr QRgb kBandRed = 0xFFFF0000u;
constexpr QRgb kUnderlineOrange = 0xFFFF8040u;   // RGB(255, 128, 64)
constexpr int kUnderlineWidth = 2;
constexpr int kCoverEnlargement = 10;

// Objects are hit and moved in coordinates counted from the page record's position, whereas bands
// stay on raster pixels. With the record at (20, 10), the canvas position (50, 40) becomes (30,
// 30).
QPoint RelativeToPage(Editor& editor, QPoint position)
{
    const PageObject& page = editor.page.objects.PageRecord();
    return position - QPoint(page.x, page.y);
}

// Band corners are kept on pageBitmap.
QPoint ClampToCanvas(const Editor& editor, QPoint position)
{
    // The inner max keeps the upper bound at 0 or more, since std::clamp needs a range that is not
    // reversed. A 300 pixel wide page gives x from 0 to 299.
    const QSize size = editor.page.pageBitmap.Size();
    return {std::clamp(position.x(), 0, std::max(0, size.width() - 1)),
            std::clamp(position.y(), 0, std::max(0, size.height() - 1))};
}

// Index 0 means no drag and record 1 is the page itself, so objects start at 2. The index is
// looked up and checked at each call, and a null result makes the callers leave the objects alone.
PageObject* DraggedObject(Editor& editor)
{
    const int index = editor.canvasMouse.draggedObject;
    if (index < 2 || index > editor.page.objects.Count())
        return nullptr;
    return &editor.page.objects[index];
}

// A press on an empty spot clears the selection but leaves pickedObject as it was, so the arrow
// keys can still nudge the object picked before. The drag starts only from dragging 0; its start
// position is kept for the single history step DropObject records.
void PickObject(Editor& editor, QPoint position)
{
    const QPoint p = RelativeToPage(editor, position);
    CanvasMouseState& mouse = editor.canvasMouse;
    editor.page.history.EndRun();
    const int index = editor.page.ObjectAt(p);
    if (index) {
        mouse.draggedObject = index;
        mouse.pickedObject = index;
        mouse.pickedLayout = editor.page.history.Layout();
    }
    SelectObject(editor, index);
    PageObject* object = DraggedObject(editor);
    if (object && object->dragging == 0) {
        object->dragging = 1;
        editor.page.View().SetPointer(Pointer::Cross);
        mouse.lastDrag = p;
        mouse.dragFrom = QPoint(object->x, object->y);
        mouse.dragComposed = false;
    }
}

void DragObject(Editor& editor, QPoint position)
{
    PageObject* object = DraggedObject(editor);
    if (!object || object->dragging != 1)
        return;
    editor.page.View().SetPointer(Pointer::Cross);
    const QPoint p = RelativeToPage(editor, position);
    // The step is the distance since the previous movement: from (50, 40) to (53, 38) it is (3,
    // -2). lastDrag is moved on before either path below, so no distance counts twice.
    const QPoint delta = p - editor.canvasMouse.lastDrag;
    editor.canvasMouse.lastDrag = p;
    // Each step recomposes only what the object leaves and reaches, once the page holds its
    // whole composition of now: the first step brings the page to it (UpdateComposition: the
    // objects whose settings changed since the last composition) or recomposes all of it.
    if (editor.canvasMouse.dragComposed || editor.page.UpdateComposition()) {
        editor.canvasMouse.dragComposed = true;
        editor.page.MoveObject(editor.canvasMouse.draggedObject, delta);
        return;
    }
    // The composition could not be brought up to date, so the position is changed directly and the
    // whole page redrawn; later steps can then take the short path.
    object->x += delta.x();
    object->y += delta.y();
    editor.page.RefreshPage();
    editor.canvasMouse.dragComposed = true;
}

void DropObject(Editor& editor)
{
    if (PageObject* object = DraggedObject(editor)) {
        // One step for the whole drag, from the press to the release.
        if (object->dragging == 1)
            editor.page.history.RecordMove(editor.canvasMouse.draggedObject, editor.canvasMouse.dragFrom);
        object->dragging = 0;
    }
    editor.canvasMouse.draggedObject = 0;
    editor.page.View().SetPointer(Pointer::Arrow);
}

// An index names the same object only while the layout number is the one stored with it; after a
// layout change it may point to another record, so it is refused.
bool ValidIndex(const Editor& editor, int index, std::uint64_t layout)
{
    return index >= 2 && index <= editor.page.objects.Count() && layout == editor.page.history.Layout();
}

void ResizeObject(Editor& editor, QPoint position)
{
    CanvasMouseState& mouse = editor.canvasMouse;
    const int index = mouse.resizedObject;
    Page& page = editor.page;
    if (index < 2 || index > page.objects.Count())
        return;
    // Each step is worked out from the object and box at the press, not from the last step, so
    // rounding cannot add up. The offset keeps the grabbed corner from jumping: corner (100, 80)
    // pressed at (98, 81) gives (2, -1), and a pointer at (110, 90) then asks for corner (112,
    // 89).
    PageObject resized = ResizedObject(page, mouse.resizeFrom, mouse.resizeBox, mouse.resizeCorner,
                                       RelativeToPage(editor, position) + mouse.resizeOffset, mouse.shiftHeld);
    resized.dragging = page.objects[index].dragging;
    // As a drag: the first step brings the page to its composition of now, or recomposes all
    // of it, the next ones what the object covered and covers.
    // A picture's (drafts meanwhile) goes on from the composition the page held at the press.
    const bool current = mouse.resizeComposed ||
                         (mouse.resizeMark ? page.MarkStands(mouse.resizeMark) : page.UpdateComposition());
    if (!current) {
        page.objects[index] = resized;
        page.RefreshPage();
        mouse.resizeComposed = true;
        // The drafts it drew are recomposed at the release.
        if (page.scaledPictures.Draft())
            mouse.resizeMark = page.LastCompositionMark();
        return;
    }
    mouse.resizeComposed = true;
    page.ReplaceObject(index, resized);
}

void FinishResize(Editor& editor)
{
    CanvasMouseState& mouse = editor.canvasMouse;
    const int index = mouse.resizedObject;
    // Cleared before the range check, so that the mouse no longer counts as held even when the
    // index has gone out of range.
    mouse.resizedObject = 0;
    Page& page = editor.page;
    if (index < 2 || index > page.objects.Count())
        return;
    // Pictures previewed as drafts are drawn as they are from now on.
    if (page.scaledPictures.Draft()) {
        // Draft mode is turned off first, so that replacing the object with itself redraws it
        // without drafts. If no step was composed, there is nothing of it to replace.
        page.scaledPictures.SetDraft(false);
        if (mouse.resizeComposed)
            page.ReplaceObject(index, page.objects[index]);
        page.EndDrafts(mouse.resizeMark, index);
    }
    mouse.resizeMark.reset();
    // The history gets the values from the press, so this must come before resizeFrom is emptied.
    page.history.RecordResize(index, mouse.resizeFrom);
    mouse.resizeFrom = PageObject();
    page.View().SetPointer(Pointer::Arrow);
}

void StartBand(Editor& editor, QPoint position)
{
    CanvasMouseState& mouse = editor.canvasMouse;
    if (mouse.bandActive)
        return;
    mouse.bandStart = ClampToCanvas(editor, position);
    mouse.bandEnd = mouse.bandStart;
    mouse.bandActive = true;
    // Empty edges tell ShowBand, ShownBand and FinishBand that the band has not moved yet.
    mouse.bandEdges.clear();
}

// The band drawn over the recomposed page only; the next composition removes it. The
// first movement brings the page to its composition of now, or recomposes all of it; the next
// ones only where the band's edges were.
void ShowBand(Editor& editor, QPoint position, QRgb colour, int penWidth)
{
    CanvasMouseState& mouse = editor.canvasMouse;
    if (!mouse.bandActive)
        return;
    mouse.bandEnd = ClampToCanvas(editor, position);
    Page& page = editor.page;
    // A copy, because bandEdges is replaced below while the old edges still have to be shown.
    const std::vector<QRect> previous = mouse.bandEdges;
    if (previous.empty())
        mouse.bandMark = page.UpdateComposition() ? page.CompositionMark() : std::nullopt;
    const bool whole = previous.empty() && !mouse.bandMark;
    if (whole) {
        page.Recompose();
        // Shown whole below: the release goes on from it as from a current page.
        mouse.bandMark = page.LastCompositionMark();
    } else if (previous.empty())
        page.LoadLastSettings();
    // The old outline is wiped before the new one is drawn; the other way round, the wiping would
    // cut holes in the new outline where the two overlap.
    for (const QRect& edge : previous)
        page.RecomposeArea(edge);
    DrawOutline(page.pageBitmap.Image(), mouse.bandStart.x(), mouse.bandStart.y(), mouse.bandEnd.x(),
                mouse.bandEnd.y(), colour, penWidth);
    mouse.bandEdges = OutlineEdges(mouse.bandStart, mouse.bandEnd, penWidth);
    if (whole) {
        page.ShowPage();
        return;
    }
    for (const QRect& edge : previous)
        page.ShowPageArea(edge);
    for (const QRect& edge : mouse.bandEdges)
        page.ShowPageArea(edge);
}

// The area's top-left tenth enlarged ten times, in blocks of about 10 x 10 pixels, into the
// background.
void CoverBand(Editor& editor, QPoint start, QPoint end)
{
    // The end corner is not part of the area here, and a band drawn up or to the left gives no
    // positive size and changes nothing.
    const int w = end.x() - start.x();
    const int h = end.y() - start.y();
    Surface& background = editor.page.backgroundBitmap;
    if (w <= 0 || h <= 0 || background.IsNull())
        return;
    // The scratch is only as large as the band, so most of the enlarged image falls outside it.
    // For a band from (0, 0) to (200, 100) the target is 2000 x 1000, of which the first 20 x 10
    // source pixels fit, each as a 10 x 10 block. It also keeps the source intact while it is
    // being read.
    Surface scratch(w, h, kWhite);
    scratch.StretchRegion(background, start.x(), start.y(), end.x(), end.y(), 0, 0, kCoverEnlargement * w,
                          kCoverEnlargement * h);
    background.CopyBitmapAt(scratch, start.x(), start.y());
}

void FinishBand(Editor& editor, QPoint position)
{
    CanvasMouseState& mouse = editor.canvasMouse;
    if (!mouse.bandActive)
        return;
    mouse.bandEnd = ClampToCanvas(editor, position);
    mouse.bandActive = false;
    // What changes: the band shown, and the background the cover or underline changed,
    // whose pixels from before are kept for undo.
    std::vector<QRect> changed = mouse.bandEdges;
    QImage& background = editor.page.backgroundBitmap.Image();
    if (editor.mouseMode == MouseMode::Cover) {
        // QRect includes both corners, so the end is pulled in by one to match CoverBand: (10, 10)
        // to (30, 20) gives 20 x 10 pixels. A band drawn backwards or without width gives an
        // invalid area, and no history step is recorded for it.
        const QRect area(mouse.bandStart, mouse.bandEnd - QPoint(1, 1));
        const QImage before = background.copy(area);
        CoverBand(editor, mouse.bandStart, mouse.bandEnd);
        if (area.isValid())
            editor.page.history.RecordBackground(area, before);
        changed.push_back(area);
    } else {
        const std::vector<QRect> edges = OutlineEdges(mouse.bandStart, mouse.bandEnd, kUnderlineWidth);
        const QRect area = edges[0] | edges[1] | edges[2] | edges[3];
        const QImage before = background.copy(area);
        DrawOutline(background, mouse.bandStart.x(), mouse.bandStart.y(), mouse.bandEnd.x(), mouse.bandEnd.y(),
                    kUnderlineOrange, kUnderlineWidth);
        editor.page.history.RecordBackground(area, before);
        changed.insert(changed.end(), edges.begin(), edges.end());
    }
    // A band that never moved found the page as it was: compose it whole.
    if (mouse.bandEdges.empty()) {
        editor.page.RefreshPage();
    } else {
        // All areas are recomposed before the first is shown, because they may overlap and an area
        // shown early could still hold parts of the band.
        for (const QRect& area : changed)
            editor.page.RecomposeArea(area);
        for (const QRect& area : changed)
            editor.page.ShowPageArea(area);
        // All the band drew and the background's change are recomposed and shown.
        editor.page.ResumeComposition(mouse.bandMark);
    }
    mouse.bandMark.reset();
    mouse.bandEdges.clear();
    mouse.bandStart = QPoint();
    mouse.bandEnd = QPoint();
}

} // namespace

bool CanvasMouseHeld(const Editor& editor)
{
    return editor.canvasMouse.bandActive || editor.canvasMouse.draggedObject != 0 ||
           editor.canvasMouse.resizedObject != 0;
}

int SelectedObject(const Editor& editor)
{
    const CanvasMouseState& mouse = editor.canvasMouse;
    if (editor.mouseMode != MouseMode::Move || !ValidIndex(editor, mouse.selectedObject, mouse.selectedLayout))
        return 0;
    return mouse.selectedObject;
}

void SelectObject(Editor& editor, int index)
{
    editor.canvasMouse.selectedObject = index;
    editor.canvasMouse.selectedLayout = editor.page.history.Layout();
}

int HoveredObject(const Editor& editor)
{
    const int index = editor.canvasMouse.hoveredObject;
    if (editor.mouseMode != MouseMode::Move || CanvasMouseHeld(editor) || index < 2 ||
        index > editor.page.objects.Count())
        return 0;
    return index;
}

void CanvasHover(Editor& editor, QPoint position)
{
    editor.canvasMouse.hoveredObject =
        editor.mouseMode == MouseMode::Move ? editor.page.ObjectAt(RelativeToPage(editor, position)) : 0;
}

void CanvasStartResize(Editor& editor, BoxCorner corner, QPoint position)
{
    CanvasMouseState& mouse = editor.canvasMouse;
    const int index = SelectedObject(editor);
    if (index == 0 || CanvasMouseHeld(editor))
        return;
    editor.page.history.EndRun();
    Page& page = editor.page;
    mouse.resizedObject = index;
    mouse.resizeFrom = page.objects[index];
    mouse.resizeBox = page.PickBox(index);
    mouse.resizeCorner = corner;
    mouse.resizeOffset = CornerPoint(mouse.resizeBox, corner) - RelativeToPage(editor, position);
    mouse.resizeComposed = false;
    mouse.pickedObject = index;
    mouse.pickedLayout = page.history.Layout();
    mouse.resizeMark.reset();
    if (IsPictureKind(mouse.resizeFrom.kind)) {
        // The mark is taken before drafts are switched on, so it stands for the page as it was at
        // the press. It stays empty when the page could not be brought up to date, and
        // ResizeObject then tries again.
        mouse.resizeMark = page.UpdateComposition() ? page.CompositionMark() : std::nullopt;
        page.scaledPictures.SetDraft(true);
    }
}

bool CanvasResizing(const Editor& editor) { return editor.canvasMouse.resizedObject != 0; }

// The corners are sorted here because a band may be drawn in any direction. Width and colour must
// match those CanvasMouseMove passes to ShowBand, or the marks painted on a reduced canvas would
// differ from the raster.
std::optional<BandMark> ShownBand(const Editor& editor)
{
    const CanvasMouseState& mouse = editor.canvasMouse;
    if (!mouse.bandActive || mouse.bandEdges.empty())
        return std::nullopt;
    const bool cover = editor.mouseMode == MouseMode::Cover;
    return BandMark{QRect(QPoint(std::min(mouse.bandStart.x(), mouse.bandEnd.x()), std::min(mouse.bandStart.y(), mouse.bandEnd.y())),
                          QPoint(std::max(mouse.bandStart.x(), mouse.bandEnd.x()), std::max(mouse.bandStart.y(), mouse.bandEnd.y()))),
                    cover ? 1 : kUnderlineWidth, cover ? kBandRed : kUnderlineOrange};
}

void CanvasLeftPress(Editor& editor, QPoint position)
{
    if (editor.mouseMode == MouseMode::Move)
        PickObject(editor, position);
    else
        StartBand(editor, position);
}

void CanvasMouseMove(Editor& editor, QPoint position)
{
    if (editor.canvasMouse.resizedObject != 0) {
        ResizeObject(editor, position);
        return;
    }
    switch (editor.mouseMode) {
    case MouseMode::Move: DragObject(editor, position); break;
    case MouseMode::Cover: ShowBand(editor, position, kBandRed, 1); break;
    case MouseMode::Underline: ShowBand(editor, position, kUnderlineOrange, kUnderlineWidth); break;
    }
}

void CanvasLeftRelease(Editor& editor, QPoint position)
{
    if (editor.canvasMouse.resizedObject != 0)
        FinishResize(editor);
    else if (editor.mouseMode == MouseMode::Move)
        DropObject(editor);
    else
        FinishBand(editor, position);
}

void CanvasRightRelease(Editor& editor, QPoint position)
{
    if (editor.rightClickMode == RightClickMode::CaptureColour) {
        // The canvas shows pageBitmap as it was last shown; nothing outside it.
        const Colour shown = editor.page.pageBitmap.GetPixel(position.x(), position.y());
        if (shown < 0)
            return;
        editor.selectedColour = shown;
        ShowCapturedColour(editor);
    } else {
        ShowFavouriteColours(editor);
    }
}

void CanvasDoubleClick(Editor& editor, QPoint position)
{
    if (editor.mouseMode != MouseMode::Move)
        return;
    // The press of the double click ends here: a chooser may take the release.
    CanvasEndDrag(editor);
    if (const int index = editor.page.ObjectAt(RelativeToPage(editor, position)))
        EditObject(editor, index);
}

void CanvasDelete(Editor& editor, QPoint position)
{
    if (editor.mouseMode != MouseMode::Move || CanvasMouseHeld(editor))
        return;
    const int index = editor.page.ObjectAt(RelativeToPage(editor, position));
    if (index == 0)
        return;
    editor.page.history.Remove(index);
    editor.canvasMouse.pickedObject = 0;
    editor.page.RefreshPage();
}

// Unlike a drag, a nudge redraws the whole page each time. The stored layout must still match, or
// the arrows could move a different object than the one picked.
void CanvasNudge(Editor& editor, QPoint delta)
{
    CanvasMouseState& mouse = editor.canvasMouse;
    const int index = mouse.pickedObject;
    if (editor.mouseMode != MouseMode::Move || CanvasMouseHeld(editor) || index < 2 ||
        index > editor.page.objects.Count() || mouse.pickedLayout != editor.page.history.Layout())
        return;
    PageObject& object = editor.page.objects[index];
    const QPoint from(object.x, object.y);
    object.x += delta.x();
    object.y += delta.y();
    editor.page.history.RecordNudge(index, from);
    editor.page.RefreshPage();
}

// A band in progress is left alone; only a resize or a drag is ended, and with neither going on
// nothing happens.
void CanvasEndDrag(Editor& editor)
{
    if (editor.canvasMouse.resizedObject != 0)
        FinishResize(editor);
    if (editor.canvasMouse.draggedObject != 0)
        DropObject(editor);
}

} // namespace cartelio
