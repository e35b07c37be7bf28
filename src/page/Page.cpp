#include "Page.h"

namespace cartelio {

const KindRenderer& KindRenderers::Get(ObjectKind kind) const
{
    static const KindRenderer none;
    const int code = static_cast<int>(kind);
    if (code < 0 || code >= kObjectKindCount)
        return none;
    return byKind[code];
}

Page::Page()
    : pageBitmap(kStartWidth, kStartHeight, kWhite)
{
    InstallPictureRenderers(renderers);
}

void Page::ComposePage(bool screenMode)
{
    const int count = objects.Count();
    for (int i = 2; i <= count; ++i) {
        PageObject& object = objects[i];
        const bool framed = screenMode && KindHasScreenFrame(object.kind);
        const bool frameUnder = KindFrameGoesUnder(object.kind);
        if (framed && frameUnder)
            DrawObjectFrame(pageBitmap, object);
        if (const KindRenderer& renderer = renderers.Get(object.kind))
            renderer(pageBitmap, object, screenMode);
        if (framed && !frameUnder)
            DrawObjectFrame(pageBitmap, object);
    }
}

void Page::Recompose()
{
    pageBitmap.ClearTarget(kWhite);
    if (!backgroundBitmap.IsNull())
        pageBitmap.CopyBitmap(backgroundBitmap);
    ComposePage(true);
}

void Page::RefreshPage()
{
    Recompose();
    ShowPage();
}

} // namespace cartelio
