#include "KindRenderers.h"

#include "KindExtents.h"
#include "PictureRules.h"
#include "RasterOutline.h"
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

void InstallPictureRenderers(KindRenderers& renderers)
{
    renderers.Set(ObjectKind::Image, [](Surface& page, PageObject& object, bool) {
        DrawPicture(page.Image(), object.bitmap, object.x, object.y, 0, false);
    });
    renderers.Set(ObjectKind::TransparentImage, [](Surface& page, PageObject& object, bool) {
        DrawPicture(page.Image(), object.bitmap, object.x, object.y, 0, true);
    });
    renderers.Set(ObjectKind::RotatedImage, [](Surface& page, PageObject& object, bool) {
        DrawPicture(page.Image(), object.bitmap, object.x, object.y, object.rotation, false);
    });
    renderers.Set(ObjectKind::RotatedTransparentImage, [](Surface& page, PageObject& object, bool) {
        DrawPicture(page.Image(), object.bitmap, object.x, object.y, object.rotation, true);
    });
    for (ObjectKind kind : {ObjectKind::Image, ObjectKind::TransparentImage, ObjectKind::RotatedImage,
                            ObjectKind::RotatedTransparentImage})
        renderers.SetExtent(kind, PictureExtent);
}

} // namespace cartelio
