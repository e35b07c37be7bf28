#include "KindRenderers.h"

#include "platform/Surface.h"

namespace cartelio {

void DrawObjectFrame(Surface& page, const PageObject& object)
{
    const int width = page.PenWidth();
    const int style = page.PenStyleCode();
    page.SetPenWidth(1);
    page.SetPenStyle(0);
    page.DrawBox(object.x, object.y, object.x + object.width, object.y + object.height, 0, kRed, kNoColour,
                 kFillSolid);
    page.SetPenWidth(width);
    page.SetPenStyle(style);
}

void InstallPictureRenderers(KindRenderers& renderers)
{
    // Plain copy for now; the keyed and turned kinds follow with the picture rules.
    renderers.Set(ObjectKind::Image, [](Surface& page, PageObject& object, bool) {
        page.CopyBitmapAt(Surface(object.bitmap), object.x, object.y);
    });
}

} // namespace cartelio
