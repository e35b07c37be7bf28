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
    // Drawn on top of the page's composition of now as the whole composition draws its last
    // record, the new object leaves the page current: the first drag step need not
    // recompose it.
    Page& page = context.page;
    if (!page.UpdateComposition() && !page.Composed())
        page.Recompose();
    page.DrawObject(page.pageBitmap, object, true);
    page.ShowPage();
    PlayInsertSound(context);
    const int index = AppendAtStart(context, std::move(object));
    if (index == page.objects.Count())
        page.NoteDrawnOnTop();
    return index;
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
