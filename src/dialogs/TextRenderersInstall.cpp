#include "TextState.h"

#include "page/AlignedText.h"
#include "page/KindExtents.h"
#include "page/TextRenderers.h"

namespace cartelio {

void InstallTextRenderers(KindRenderers& renderers, TextState& state)
{
    renderers.Set(ObjectKind::AngledText,
                  [](Surface& page, PageObject& object, bool) { RenderAngledText(page, object); });
    renderers.Set(ObjectKind::LinedText,
                  [](Surface& page, PageObject& object, bool) { RenderLinedText(page, object); });
    // The aligned text's area becomes the current area size; its background goes to its
    // renderer only, the current text style keeps its own.
    renderers.Set(ObjectKind::AlignedText, [&state](Surface& page, PageObject& object, bool) {
        state.alignedText.areaWidth = static_cast<std::int16_t>(object.width);
        state.alignedText.areaHeight = static_cast<std::int16_t>(object.height);
        RenderAlignedText(page, object);
    });
    renderers.SetExtent(ObjectKind::AngledText, AngledTextExtent);
    renderers.SetExtent(ObjectKind::LinedText, LinedTextExtent);
    renderers.SetExtent(ObjectKind::AlignedText, AlignedTextExtent);
}

} // namespace cartelio
