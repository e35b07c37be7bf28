/*
 * Draws the four picture kinds and the frame around an object. One factory makes the four
 * renderers, which differ only in whether they apply the object's rotation and leave out
 * key-coloured pixels. A drawing takes one of three paths: a direct copy at the bitmap's own size,
 * a nearest-pixel draft, or a kept scaled copy. The renderers hold `scaled` by reference, so it
 * must outlive them.
 */
#include "KindRenderers.h"

#include "KindExtents.h"
#include "PictureRules.h"
#include "RasterOutline.h"
#include "ScaledPictures.h"
#include "platform/Surface.h"

namespace cartelio {

bool KindHasScreenFrame(ObjectKind kind)
{
    return kind == ObjectKind::AngledText || kind == ObjectKind::Arrow || kind == ObjectKind::Bubble ||
           kind == ObjectKind::LinedText;
}

bool KindFrameGoesUnder(ObjectKind kind) { return kind == ObjectKind::Arrow; }

void DrawObjectFrame(Surface& page, const PageObject& object)
{
    DrawOutline(page.Image(), object.x, object.y, object.x + object.width, object.y + object.height, ToQRgb(kRed));
}

void InstallPictureRenderers(KindRenderers& renderers, ScaledPictures& scaled)
{
    const auto draw = [&scaled](bool turned, bool keyed) {
        return [&scaled, turned, keyed](Surface& page, PageObject& object, bool) {
            if (page.IsNull())
                return;
            // The size before turning: a 300 x 200 bitmap shown at 300 x 200 and turned by 90
            // still takes the direct path, and covers 200 x 300.
            const QSize size = PictureSize(object);
            // The kinds that do not turn pass 0, whatever rotation the object carries.
            const int turn = turned ? object.rotation : 0;
            if (size == object.bitmap.size()) {
                DrawPicture(page.Image(), object.bitmap, object.x, object.y, turn, keyed);
                return;
            }
            // While the mouse resizes it, a large picture is drawn by the nearest pixel, straight
            // from its bitmap: each step is a new size.
            if (scaled.DraftOf(object.bitmap, size)) {
                DrawNearestPicture(page.Image(), object.bitmap, size, object.x, object.y, turn, keyed);
                return;
            }
            // Scaled and turned once, kept: each composition then copies rows.
            DrawPicture(page.Image(), scaled.Get(object.bitmap, size, keyed, turn), object.x, object.y, 0, keyed);
        };
    };
    renderers.Set(ObjectKind::Image, draw(false, false));
    renderers.Set(ObjectKind::TransparentImage, draw(false, true));
    renderers.Set(ObjectKind::RotatedImage, draw(true, false));
    renderers.Set(ObjectKind::RotatedTransparentImage, draw(true, true));
    for (ObjectKind kind : {ObjectKind::Image, ObjectKind::TransparentImage, ObjectKind::RotatedImage,
                            ObjectKind::RotatedTransparentImage})
        renderers.SetExtent(kind, PictureExtent);
}

} // namespace cartelio
