/*
 * Turns a drag of one corner of an object's box into a changed copy of its record. ResizedObject
 * measures the pointer from the opposite corner, derives scale factors or a new size from that,
 * and lets the object's kind decide which fields take it. The new record is then measured again
 * through Page::PickBox and shifted until the opposite corner is back in its place.
 */
#include "ObjectResize.h"

#include "KindExtents.h"
#include "Page.h"
#include "PictureRules.h"
#include "TextRenderers.h"
#include "platform/Surface.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace cartelio {
namespace {

constexpr int kMinArea = 10;   // a paragraph's area, each way
// Point size, glyph size and the arrow's measures are stored in 16 bits, so their results are cut
// to this before the cast.
constexpr int kMax16 = std::numeric_limits<std::int16_t>::max();

// Gives at least 1, even for a value of 0. The clamp works in double, so a product too large for
// an int is cut to `most` before the cast.
int Scaled(int value, double factor, int most)
{
    return int(std::clamp<double>(std::lround(value * factor), 1, std::max(1, most)));
}

// The character cell of `font` on the page raster, as an insertion measures it.
QSize CellOf(const Font& font)
{
    Surface measure;
    measure.SelectFont(font);
    return measure.CharCellSize();
}

bool QuarterTurned(const PageObject& object)
{
    // A quarter turn swaps the drawn width and height; a half turn does not, so it is not asked
    // for here.
    const bool turned = object.kind == ObjectKind::RotatedImage || object.kind == ObjectKind::RotatedTransparentImage;
    return turned && (object.rotation == kTurnClockwise || object.rotation == kTurnAnticlockwise);
}

} // namespace

QPoint CornerPoint(const QRect& box, BoxCorner corner)
{
    switch (corner) {
    case BoxCorner::TopLeft: return box.topLeft();
    case BoxCorner::TopRight: return box.topRight();
    case BoxCorner::BottomRight: return box.bottomRight();
    case BoxCorner::BottomLeft: return box.bottomLeft();
    }
    return box.topLeft();
}

BoxCorner OppositeCorner(BoxCorner corner)
{
    switch (corner) {
    case BoxCorner::TopLeft: return BoxCorner::BottomRight;
    case BoxCorner::TopRight: return BoxCorner::BottomLeft;
    case BoxCorner::BottomRight: return BoxCorner::TopLeft;
    case BoxCorner::BottomLeft: return BoxCorner::TopRight;
    }
    return BoxCorner::TopLeft;
}

PageObject ResizedObject(const Page& page, const PageObject& original, const QRect& box, BoxCorner corner,
                         QPoint pointer, bool shift)
{
    // The factors below divide by the box's width and height.
    if (box.isEmpty())
        return original;
    const QPoint fixed = CornerPoint(box, OppositeCorner(corner));
    const int sx = corner == BoxCorner::TopRight || corner == BoxCorner::BottomRight ? 1 : -1;
    const int sy = corner == BoxCorner::BottomLeft || corner == BoxCorner::BottomRight ? 1 : -1;
    const double w = box.width(), h = box.height();
    // Both end pixels count, hence the + 1: with the fixed corner at x 100 and a left corner taken
    // to 60, -1 * (60 - 100) + 1 = 41. A pointer on or past the fixed corner gives 1.
    const double nw = std::max(1, sx * (pointer.x() - fixed.x()) + 1);
    const double nh = std::max(1, sy * (pointer.y() - fixed.y()) + 1);
    const QSize pageSize = page.pageBitmap.Size();
    const int pw = std::max(1, pageSize.width()), ph = std::max(1, pageSize.height());
    // One factor for the kinds that keep their shape: the pointer's place projected on the
    // box's diagonal, no larger than brings the box to the page's size.
    const double most = std::max(1.0, std::min(pw / w, ph / h));
    // Exactly 1 while the pointer is on the corner. A 100 x 50 box taken to 200 x 50 gives (200 *
    // 100 + 50 * 50) / (100 * 100 + 50 * 50) = 1.8.
    const double diagonal = std::min((nw * w + nh * h) / (w * w + h * h), most);
    const double byHeight = std::min(nh / h, most);

    PageObject r = original;
    switch (original.kind) {
    case ObjectKind::AngledText:
    case ObjectKind::LinedText: {
        r.pointSize = std::int16_t(Scaled(original.pointSize, byHeight, std::min(kMax16, ph)));
        // The red frame is the cell of the new font, as an insertion at that size makes it.
        const QSize cell = CellOf(original.kind == ObjectKind::AngledText ? AngledTextFont(r) : ObjectTextFont(r));
        r.width = cell.width();
        r.height = cell.height();
        break;
    }
    case ObjectKind::Month: {
        r.pointSize = std::int16_t(Scaled(original.pointSize, byHeight, std::min(kMax16, ph)));
        // Taken from the rounded point size, so the box keeps step with the text: 10 points times
        // 1.26 become 13, and the box grows by 1.3.
        const double f = double(r.pointSize) / std::max<int>(1, original.pointSize);
        r.width = Scaled(original.width, f, std::numeric_limits<int>::max());
        r.height = Scaled(original.height, f, std::numeric_limits<int>::max());
        break;
    }
    case ObjectKind::AlignedText:
        // The change is added to the record's own width, as the box can be larger than the record:
        // width 100 in a box of 101, taken to 151, becomes 150.
        r.width = std::clamp(int(std::lround(original.width + nw - w)), kMinArea, std::max(kMinArea, pw));
        r.height = std::clamp(int(std::lround(original.height + nh - h)), kMinArea, std::max(kMinArea, ph));
        break;
    case ObjectKind::Shape:
        if (shift) {
            r.width = Scaled(original.width, diagonal, pw);
            r.height = Scaled(original.height, diagonal, ph);
        } else {
            r.width = std::clamp(int(std::lround(original.width + nw - w)), 1, pw);
            r.height = std::clamp(int(std::lround(original.height + nh - h)), 1, ph);
        }
        break;
    case ObjectKind::Arrow:
        r.arrow.length = std::int16_t(Scaled(original.arrow.length, diagonal, std::min(kMax16, std::max(pw, ph))));
        r.arrow.headSize = std::int16_t(Scaled(original.arrow.headSize, diagonal, std::min(kMax16, std::max(pw, ph))));
        break;
    case ObjectKind::Bubble:
        r.glyphSize = std::int16_t(Scaled(original.glyphSize, diagonal, std::min(kMax16, ph)));
        break;
    case ObjectKind::Image:
    case ObjectKind::TransparentImage:
    case ObjectKind::RotatedImage:
    case ObjectKind::RotatedTransparentImage: {
        const QSize drawn = PictureExtent(original).size();
        QSize size = shift ? QSize(std::clamp(int(std::lround(drawn.width() + nw - w)), 1, pw),
                                   std::clamp(int(std::lround(drawn.height() + nh - h)), 1, ph))
                           : QSize(Scaled(drawn.width(), diagonal, pw), Scaled(drawn.height(), diagonal, ph));
        // `drawn` is the size as turned, while the scaled size is kept unturned.
        if (QuarterTurned(original))
            size.transpose();
        // Zeros stand for the bitmap's own size.
        const bool own = size == original.bitmap.size();
        r.scaledWidth = own ? 0 : size.width();
        r.scaledHeight = own ? 0 : size.height();
        break;
    }
    default:
        return original;
    }
    // Placed by the corner that stays.
    const QPoint now = CornerPoint(page.PickBox(r), OppositeCorner(corner));
    // Sizing comes first, because the box may start away from x, y and its place can depend on the
    // size.
    r.x += fixed.x() - now.x();
    r.y += fixed.y() - now.y();
    return r;
}

} // namespace cartelio
