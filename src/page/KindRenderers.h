#pragma once

#include "PageObject.h"

#include <QByteArray>
#include <QRect>
#include <QRegion>
#include <array>
#include <functional>
#include <optional>

namespace cartelio {

class Surface;

// Draws one object of one kind onto the page raster. `screenMode` is true for the
// screen and false for a file. A renderer never draws the red grab frame: the page
// composition draws it, after the renderer, for the kinds of KindHasScreenFrame in
// screen mode (and FinishInsertion does the same for a new object).
// A renderer may update the settings record it was bound to, as composition requires.
// Called with a null surface (0 x 0), a renderer draws nothing but updates its settings
// record exactly as when it draws: a partial recomposition relies on it to leave the records
// as a whole composition would.
using KindRenderer = std::function<void(Surface& page, PageObject& object, bool screenMode)>;

// The page rectangle outside which a kind's renderer changes no pixel when it draws `object`
// (the red frame not included). Larger than the truth is safe, smaller is not: a partial
// recomposition redraws only the objects whose extent meets the area it recomposes.
// An extent must move with the object: the same fields at (x + dx, y + dy) give the
// rectangle moved by (dx, dy).
using KindExtent = std::function<QRect(const PageObject& object)>;

// Whether `point` (page pixels) lies on what a kind's renderer draws for `object`, for the
// kinds whose extent holds much they do not draw (an arrow's diagonal); the others are
// picked by their extent.
using KindHit = std::function<bool(const PageObject& object, QPoint point)>;

// Appends to `into` every value a kind's renderer reads besides the object it draws (a
// setting shared by all objects of the kind), so that two calls give the same bytes exactly
// when those values are the same.
using KindInputs = std::function<void(QByteArray& into)>;

// Where drawing `after` in place of `before` (two objects of one kind) may change pixels
// within `within`, over the same pixels beneath; none when the kind cannot tell (the whole
// of both extents may change). Only for a kind without a red frame whose renderer draws
// within the page's clip (Surface::SetClip): the page redraws such objects through the
// clip instead of putting back what they draw outside the area it recomposes.
using KindChange =
    std::function<std::optional<QRegion>(const PageObject& before, const PageObject& after, const QRect& within)>;

// The renderer of each object kind, indexed by the kind code. Each module that owns a
// kind installs its renderer (see the Install...Renderers functions of the modules);
// a kind without a renderer is skipped.
// A kind with a renderer but no extent counts as drawing anywhere (kUnboundedExtent).
// What a renderer draws depends only on its object, the raster's size and its kind's
// inputs (none when it has none): the page keeps its composition as current while they stay
// the same, so a renderer that reads any other setting must give it through SetInputs.
struct KindRenderers {
    std::array<KindRenderer, kObjectKindCount> byKind;
    std::array<KindExtent, kObjectKindCount> extentByKind;
    std::array<KindHit, kObjectKindCount> hitByKind;
    std::array<KindInputs, kObjectKindCount> inputsByKind;
    std::array<KindChange, kObjectKindCount> changeByKind;

    void Set(ObjectKind kind, KindRenderer renderer) { byKind[static_cast<int>(kind)] = std::move(renderer); }
    const KindRenderer& Get(ObjectKind kind) const;
    void SetExtent(ObjectKind kind, KindExtent extent) { extentByKind[static_cast<int>(kind)] = std::move(extent); }
    // The extent of `object` by its kind; empty for a kind without a renderer.
    QRect Extent(const PageObject& object) const;
    void SetHit(ObjectKind kind, KindHit hit) { hitByKind[static_cast<int>(kind)] = std::move(hit); }
    // The kind's hit test for `object`; none when the kind is picked by its extent.
    const KindHit* Hit(const PageObject& object) const;
    void SetInputs(ObjectKind kind, KindInputs inputs) { inputsByKind[static_cast<int>(kind)] = std::move(inputs); }
    // One kind's inputs (empty for a kind without any), and every kind's in kind order.
    QByteArray Inputs(ObjectKind kind) const;
    QByteArray Inputs() const;
    void SetChange(ObjectKind kind, KindChange change) { changeByKind[static_cast<int>(kind)] = std::move(change); }
    // The kind's KindChange for two of its objects; none when it has none.
    std::optional<QRegion> Change(const PageObject& before, const PageObject& after, const QRect& within) const;
    // Whether `kind`'s renderer draws within the page's clip (it has a KindChange).
    bool DrawsWithinClip(ObjectKind kind) const;
};

// Stands for "anywhere on any page".
inline const QRect kUnboundedExtent(QPoint(-(1 << 29), -(1 << 29)), QPoint(1 << 29, 1 << 29));

class ScaledPictures;

// The picture kinds 1, 8, 10 and 11, drawn by the page itself (see PictureRules.h):
// plain, without the TRANSPARENT_KEY pixels, turned by `rotation`, turned and keyed; each
// at its PictureSize, scaled from its whole bitmap through `scaled` (which must outlive
// the renderers) where that is not the bitmap's own.
void InstallPictureRenderers(KindRenderers& renderers, ScaledPictures& scaled);

// The kinds that show a red frame around their box on screen: 4, 6, 7 and 9.
bool KindHasScreenFrame(ObjectKind kind);
// True for the kinds whose frame lies under the object (the arrow's handle box, which the
// arrow is drawn over); the other framed kinds get their frame over the object.
bool KindFrameGoesUnder(ObjectKind kind);

// The red frame of an object's box, (x, y) to (x + width, y + height) inclusive, always
// 1 pixel wide and solid, no fill; the pen width and style of `page` are left as they were.
void DrawObjectFrame(Surface& page, const PageObject& object);

} // namespace cartelio
