#pragma once

#include "PageObject.h"

#include <QPoint>
#include <QRect>

namespace cartelio {

class Page;

// The corners of an object's box, by which it is resized.
enum class BoxCorner { TopLeft, TopRight, BottomRight, BottomLeft };

QPoint CornerPoint(const QRect& box, BoxCorner corner);
BoxCorner OppositeCorner(BoxCorner corner);

// `original`, whose Page::PickBox is `box`, with `corner` of that box taken to `pointer`
// (page pixels) while the opposite corner stays where it is:
// - a text line, lined text and a month scale their point size with the box's height;
// - a paragraph's area follows the corner (at least 10 x 10) and its text wraps again;
// - a picture is scaled keeping its aspect (`shift` frees it), drawn from its whole bitmap;
// - a shape takes the box's width and height (`shift` keeps its aspect);
// - an arrow's length and head, and a bubble's glyph size, scale with the box.
// Sizes go from 1 point or 1 pixel to the size of the page; the corner never crosses the
// opposite one. The result is placed so that its new PickBox keeps the opposite corner.
PageObject ResizedObject(const Page& page, const PageObject& original, const QRect& box, BoxCorner corner,
                         QPoint pointer, bool shift);

} // namespace cartelio
