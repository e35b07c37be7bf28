#pragma once

#include "PageObject.h"
#include "platform/Font.h"

#include <QFontMetrics>
#include <QRect>
#include <QRegion>
#include <optional>

namespace cartelio {

// Extents (see KindExtent in KindRenderers.h) of the kinds drawn by the page module's
// drawing functions. Each is the drawn geometry widened by a safety margin: text by its
// ink rectangle and a fraction of its line height, strokes by half their pen, smoothed
// edges by two pixels.

// Kinds 1, 8, 10 and 11: the turned picture's rectangle at (x, y).
QRect PictureExtent(const PageObject& object);
// Kind 4: the line's cell and ink, turned with the line around (x, y).
QRect AngledTextExtent(const PageObject& object);
// Kind 9: every piece's cell and ink where DrawLinedText places it.
QRect LinedTextExtent(const PageObject& object);
// Kind 3: the wrapped lines where DrawAlignedText places them, and the frame when frameOn.
QRect AlignedTextExtent(const PageObject& object);
// Kind 5: the box of the shape's settings widened by its pen.
QRect ShapeExtent(const PageObject& object);
// Kind 5 (KindChange): where `after` may draw differently from `before` when the two differ in
// their position and box only; none otherwise.
std::optional<QRegion> ShapeChange(const PageObject& before, const PageObject& after, const QRect& within);
// Kind 7: the glyphs at their size and at the shadow's (5 points larger), whether the
// shadow is on or not.
QRect BubbleExtent(const PageObject& object);

// Metrics of `font` as Surface measures and prints with it (96 dpi raster).
QFontMetrics PageFontMetrics(const Font& font);

// The cell (width x lineHeight from (0, 0)) united with the ink of `text` printed at (0, 0)
// in `metrics`, widened by the text margin; relative to the cell's top-left corner.
QRect TextBlockExtent(const QFontMetrics& metrics, const QString& text, int width);

} // namespace cartelio
