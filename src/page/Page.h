#pragma once

#include "History.h"
#include "KindRenderers.h"
#include "ObjectTable.h"
#include "PageFields.h"
#include "PageView.h"
#include "ScaledPictures.h"
#include "platform/Surface.h"

#include <QRect>
#include <QSizeF>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace cartelio {

// The page: its object table, its two rasters and the composition that rebuilds
// pageBitmap from the table; its own values (dotsPerInch, backgroundOrientation) are those
// of PageValues, which saved work keeps.
class Page : public PageValues {
public:
    static constexpr int kStartWidth = 794;
    static constexpr int kStartHeight = 955;

    Page();

    ObjectTable objects;
    Surface pageBitmap;          // the composed page shown on the canvas
    Surface backgroundBitmap;    // the picture read; null until one is read
    // The file backgroundBitmap was first read from, as read (empty when it was not kept),
    // and the background's cache key while it is still exactly that file's picture (0 once
    // it is known to differ).
    QByteArray backgroundSource;
    qint64 backgroundSourceKey = 0;

    bool BackgroundAsRead() const
    {
        return backgroundSourceKey != 0 && backgroundBitmap.Image().cacheKey() == backgroundSourceKey;
    }
    ScaledPictures scaledPictures;   // the pictures drawn at a size of their own
    KindRenderers renderers;
    History history{objects, backgroundBitmap};   // every change of the table or the background

    // Not owned; a NullPageView until a window attaches.
    void SetView(PageView* view)
    {
        m_view = view ? view : &m_nullView;
        m_composed.valid = false;   // a new view was shown nothing of it
        m_composed.shown = false;
    }
    PageView& View() { return *m_view; }

    // Draws records 2..Count() onto pageBitmap in order, each by its kind's renderer,
    // then, in screen mode, the red frame of the kinds that have one. Count() is read once.
    // Never clears pageBitmap and never shows it.
    void ComposePage(bool screenMode);
    // Clear pageBitmap to white, copy backgroundBitmap onto it, ComposePage(screen), show.
    void RefreshPage();
    // The first three steps of RefreshPage: the page recomposed, not shown.
    void Recompose();
    // The page as a saved file holds it, in a raster of its own: the background itself
    // (shared, not copied) while the table holds no object and the background is the page's
    // size; else the background (white where there is none) at pageBitmap's size with every
    // record drawn over it in order, without red frames. pageBitmap and the view are not
    // touched. A null image when memory runs out.
    QImage FileComposition();
    // Copies pageBitmap to the canvas and redraws it.
    void ShowPage();
    // The same for the part of pageBitmap in `area` only.
    void ShowPageArea(const QRect& area) { m_view->ShowPageArea(pageBitmap, area); }

    // The part of pageBitmap that object `index` (2..Count()) changes in screen mode: its
    // kind's extent and its red frame, within the raster; empty when it draws nothing there.
    // Kept per record while the record's fields other than x, y and dragging stay the same.
    QRect ScreenExtent(int index);

    // The object a left press at `point` (page pixels) picks: the topmost one (highest index)
    // whose RecordBox holds the point, or what it draws: its kind's hit test
    // (KindHit) where it has one, else its ScreenExtent; 0 for none.
    int ObjectAt(QPoint point);

    // An object's own box, (x, y) to (x + width, y + height), edges included; a scaled
    // picture's is w x h at its PictureSize.
    static QRect RecordBox(const PageObject& object);
    // The rectangle around what picking takes of `object`: its RecordBox and all it draws on
    // screen (its kind's extent and its red frame), not clipped to the raster.
    QRect PickBox(const PageObject& object) const;
    // The same for record `index` (2..Count()), kept as ScreenExtent is; empty for none.
    QRect PickBox(int index);

    // Gives record `index` the values of `values` (position included) and brings the page up
    // to date as MoveObject does, recomposing and showing only what the record covered and
    // covers. The history is not told.
    void ReplaceObject(int index, const PageObject& values);

    // Recomposes `area` of pageBitmap exactly as Recompose would leave it there: the
    // background (white where there is none) and, in table order, every object whose
    // ScreenExtent meets the area, drawn in screen mode; what they draw outside it is undone. Pixels outside
    // the area are untouched, and the settings records the renderers update are left as a
    // whole composition leaves them (their last object of each kind loaded).
    void RecomposeArea(const QRect& area);
    // The same for every rectangle of `area`; objects of kinds that draw within the page's
    // clip (KindRenderers::DrawsWithinClip) drawn once through it.
    void RecomposeRegion(const QRegion& area);

    // True while pageBitmap holds exactly what Recompose would make of the page now and the
    // view was shown all of it: since the last whole composition (shown whole after it), only
    // ReplaceObject and MoveObject changed the page, and the background, every record, the
    // renderers' inputs and pageBitmap's pixels are otherwise as they were. Any other write
    // into either raster makes it false (their cache keys change), as does a composition made
    // while large pictures are drafts.
    bool CompositionCurrent() const;
    // Makes the page current where it can without a whole composition: nothing to do when
    // it is; where it was current but for the inputs of some kinds (a setting such as the
    // bubble shadow changed), recomposes and shows the extents of those kinds' objects.
    // False when only a whole composition can (the caller makes one).
    bool UpdateComposition();
    // For drawing over the page beside its composition (a band's outline, a cover of the
    // background): taken while the page is current (none otherwise), it lets
    // ResumeComposition take the page as current again once everything drawn into either
    // raster since has been recomposed by RecomposeArea and shown by ShowPageArea.
    std::optional<std::uint64_t> CompositionMark() const;
    // The page current again after `mark`, where no composition was made since and every
    // record and the renderers' inputs are as they were then; otherwise nothing.
    void ResumeComposition(std::optional<std::uint64_t> mark);
    // The last whole composition, made while large pictures were drafts or not, while the
    // page raster still holds it as made (shown or not) and every record and the renderers'
    // inputs are as then; none otherwise. A band's release or a resize's goes on from it.
    std::optional<std::uint64_t> LastCompositionMark() const;
    // True while the page raster holds exactly what Recompose would make now, with no
    // draft in it, whether the view was shown it yet or not.
    bool Composed() const;
    // For a resize by the mouse, during which large pictures are drafts: whether the page
    // still holds the composition of `mark` (taken before the drafts were set on) unchanged.
    bool MarkStands(std::optional<std::uint64_t> mark) const;
    // Once the drafts are off and record `index` recomposed as it is: where the page held
    // the composition of `mark` (made with drafts or not) and since then only ReplaceObject
    // of that record changed it, every other picture drawn as a draft meanwhile is
    // recomposed where the drafts reached and shown, and the page is current again.
    void EndDrafts(std::optional<std::uint64_t> mark, int index);
    // After a page was started from its background alone (no object, the page raster
    // sharing an opaque background of its size): that is its whole composition, current
    // once shown. Nothing otherwise.
    void NoteStartedPage();
    // Leaves the settings records the renderers update as a whole composition leaves them:
    // runs the renderer of the last object of every kind on a null surface.
    void LoadLastSettings();
    // After drawing one more object in screen mode over a page that was current, as the last
    // record and exactly as the whole composition draws it, and showing the page: the page
    // is current again.
    void NoteDrawnOnTop();
    // How many whole compositions (Recompose) the page has made.
    std::uint64_t WholeCompositions() const { return m_wholeCompositions; }

    // Moves object `index` by `delta` and brings the page up to date as RefreshPage would,
    // recomposing and showing only the areas the object leaves and reaches.
    // pageBitmap must hold the whole screen composition from before the move (as
    // RefreshPage leaves it); afterwards it holds the one after it.
    void MoveObject(int index, QPoint delta);

    // One record drawn onto `target` with its red frame in screen mode, as the compositions
    // draw each.
    void DrawObject(Surface& target, PageObject& object, bool screenMode);

private:
    // Keeps the pixels of `extent` (within the raster); puts back those outside `area`.
    void SaveExtent(const QRect& extent);
    void RestoreOutside(const QRect& extent, const QRect& area);
    // Puts back the kept pixels of `rect` (within the kept extent).
    void RestoreRect(const QRect& extent, const QRect& rect);
    // The background of `region` (within the raster) copied onto pageBitmap, white where
    // there is none.
    void CopyBackground(const QRect& region);

    // ScreenExtent of one record, relative to its (x, y), and what it was made from.
    struct CachedExtent {
        PageObject fields;       // the record without its bitmap
        qint64 bitmapKey = 0;    // QImage::cacheKey of the bitmap
        QRect relative;
        QRect pick;              // PickBox, relative to (x, y)
        bool valid = false;
    };
    const CachedExtent& Cached(int index);

    // What the last whole composition was made from, kept while the page stays current.
    struct ComposedObject {
        PageObject fields;       // the record without its bitmap
        qint64 bitmapKey = 0;
    };
    struct Composition {
        qint64 pageKey = 0;
        qint64 backgroundKey = 0;
        std::vector<ComposedObject> objects;   // records 2..Count()
        std::array<QByteArray, kObjectKindCount> inputs;   // renderers.Inputs(kind) of each kind
        std::uint64_t generation = 0;          // one more at each noting
        bool valid = false;
        bool shown = false;
        bool drafted = false;                  // made while large pictures were drafts
    };
    // The composition noted is valid, shown and still in both rasters.
    bool ComposedAndShown() const;
    // The records (and their inputs) are those of m_composed.
    // Every record but `except` (0: none) as the last composition noted it.
    bool SameRecords(int except = 0) const;
    bool SameInputs() const;
    bool SameRecordsAndInputs() const;
    // The page as it is now taken as current; shown whole or not yet.
    void NoteComposition(bool shown);

    Composition m_composed;
    std::uint64_t m_wholeCompositions = 0;
    NullPageView m_nullView;
    PageView* m_view = &m_nullView;
    std::vector<CachedExtent> m_extents;
    std::vector<QRgb> m_saved;   // pixels kept by SaveExtent
    // Where compositions made while pictures were drafts reached since the last one made
    // without: what EndDrafts recomposes of the drafted pictures.
    QRect m_draftArea;
};

} // namespace cartelio
