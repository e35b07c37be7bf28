#include "Insertion.h"

#include "platform/Prompts.h"

namespace cartelio {

void PlayInsertSound(const InsertionContext& context)
{
    if (context.settings.soundOff == 0)
        context.sound.Play(Sound::Insert);
}

int AppendAtStart(InsertionContext& context, PageObject object)
{
    object.x = context.start.x();
    object.y = context.start.y();
    const int index = context.page.history.Insert(std::move(object));
    const PageObject& placed = context.page.objects[index];
    context.page.View().Reveal(QRect(placed.x, placed.y, placed.width + 1, placed.height + 1));
    context.page.View().ObjectInserted(index);
    return index;
}

int FinishInsertion(InsertionContext& context, PageObject object)
{
    object.x = context.start.x();
    object.y = context.start.y();
    Surface& page = context.page.pageBitmap;
    const bool framed = KindHasScreenFrame(object.kind);
    if (framed && KindFrameGoesUnder(object.kind))
        DrawObjectFrame(page, object);
    if (const KindRenderer& renderer = context.page.renderers.Get(object.kind))
        renderer(page, object, true);
    if (framed && !KindFrameGoesUnder(object.kind))
        DrawObjectFrame(page, object);
    context.page.ShowPage();
    PlayInsertSound(context);
    return AppendAtStart(context, std::move(object));
}

void UndoLastObject(InsertionContext& context)
{
    if (!context.page.history.Undo())
        return;
    if (context.settings.soundOff == 0)
        context.sound.Play(Sound::Undo);
    context.page.RefreshPage();
}

void RedoNextStep(InsertionContext& context)
{
    if (!context.page.history.Redo())
        return;
    PlayInsertSound(context);
    context.page.RefreshPage();
}

} // namespace cartelio
