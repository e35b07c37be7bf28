/*
 * Turns bubble choices into a page object and paints such an object as one glyph or two.
 */
#include "BubbleSettings.h"

#include "page/BubbleGlyphs.h"

namespace cartelio {

PageObject BubbleObject(const BubbleSettings& bubble)
{
    PageObject object;
    object.kind = ObjectKind::Bubble;
    object.width = kBubbleBoxSize;
    object.height = kBubbleBoxSize;
    object.glyphSize = bubble.glyphSize;
    object.bubbleColour = bubble.bubbleColour;
    object.SetGlyph(bubble.glyph);
    return object;
}

void DrawBubbleObject(Surface& page, const PageObject& bubble, bool shadow)
{
    // Painted first so the coloured glyph lies on top; a glyphSize of 100 gives a shadow of 105.
    if (shadow)
        DrawBubbleGlyph(page, kBlack, bubble.glyph, bubble.glyphSize + 5, bubble.x, bubble.y);
    DrawBubbleGlyph(page, bubble.bubbleColour, bubble.glyph, bubble.glyphSize, bubble.x, bubble.y);
}

} // namespace cartelio
