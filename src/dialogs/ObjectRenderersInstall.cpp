/*
 * Ties shapes, arrows and speech bubbles to the code that draws them and reports the area they
 * cover. Drawing a shape or an arrow first copies the object's settings into the shared state and
 * then draws from that copy. The callbacks hold the state by reference, so it must outlive the
 * renderers.
 */
#include "DrawArrow.h"
#include "ObjectDialogsState.h"
#include "page/DrawShape.h"
#include "page/KindExtents.h"
#include "platform/Surface.h"

namespace cartelio {

void InstallObjectRenderers(KindRenderers& renderers, ObjectDialogsState& state)
{
    renderers.Set(ObjectKind::Shape, [&state](Surface& page, PageObject& object, bool) {
        state.shape = ShapeSettingsOf(object);
        DrawShape(page, state.shape, object.x, object.y);
    });
    renderers.Set(ObjectKind::Arrow, [&state](Surface& page, PageObject& object, bool) {
        state.arrow = object.arrow;
        DrawArrow(page, object.x, object.y, state.arrow);
    });
    renderers.Set(ObjectKind::Bubble, [&state](Surface& page, PageObject& object, bool) {
        DrawBubbleObject(page, object, state.bubble.shadow == 1);
    });
    // The shadow comes from the shared state, not from the object, so it is reported as '1' or '0'
    // by the same test the drawing uses.
    renderers.SetInputs(ObjectKind::Bubble, [&state](QByteArray& into) { into.append(state.bubble.shadow == 1 ? '1' : '0'); });
    renderers.SetExtent(ObjectKind::Shape, ShapeExtent);
    renderers.SetChange(ObjectKind::Shape, ShapeChange);
    renderers.SetExtent(ObjectKind::Arrow,
                        [](const PageObject& object) { return ArrowExtent(object.x, object.y, object.arrow); });
    renderers.SetExtent(ObjectKind::Bubble, BubbleExtent);
    renderers.SetHit(ObjectKind::Arrow, [](const PageObject& object, QPoint point) {
        return ArrowHits(object.x, object.y, object.arrow, point);
    });
}

} // namespace cartelio
