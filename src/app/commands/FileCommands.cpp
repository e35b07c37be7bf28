#include "FileCommands.h"

#include "app/Editor.h"
#include "page/FileRotation.h"
#include "page/PictureFiles.h"

namespace cartelio {
namespace {

using C = CommandId;

// Greyed at start-up, enabled once a picture has been read.
constexpr CommandId kPictureItems[] = {
    C::SavePicture,   C::InsertAngledText, C::InsertAlignedText, C::InsertPicture, C::InsertTransparentPicture,
    C::InsertShape,   C::InsertArrow,      C::InsertMonth,       C::InsertBubble,  C::Undo,
    C::LinedTextLeft, C::LinedTextRight,   C::LinedTextCentre,   C::CoverArea,     C::UnderlineArea,
    C::MoveObjects,   C::InsertTurnedPicture, C::InsertTurnedTransparentPicture,
};

// The left-button mode items by MouseMode (1 to 3): the active one is ticked while enabled.
constexpr CommandId kModeItems[] = {C::MoveObjects, C::CoverArea, C::UnderlineArea};

} // namespace

// A new page starts only once a picture has been read: a cancelled chooser, a missing
// file or a picture that cannot be decoded leave the page, its objects and the window.
void ReadPicture(Editor& editor)
{
    ReadPictureFrom(editor, editor.Files().ChooseOpen(OpenPictureRequest(editor.currentFileName)));
}

void ReadPictureFrom(Editor& editor, const QString& path)
{
    editor.currentFileName = path;
    if (!FileExists(editor.currentFileName))
        return;
    QImage picture = LoadPictureBitmap(editor.currentFileName, editor.Messages(), editor.Busy());
    if (picture.isNull())
        return;
    const QSize size = picture.size();

    Page& page = editor.page;
    page.objects.Reset();
    page.history.Clear();
    editor.canvasMouse = CanvasMouseState{};
    for (CommandId id : kPictureItems)
        editor.menu.SetState(id, kMenuEnabled);
    editor.menu.SetState(kModeItems[static_cast<int>(editor.mouseMode) - 1], kMenuChecked);
    // One raster for both until the page is first drawn on: the old rasters go first, and
    // the picture read is not kept beside them.
    page.pageBitmap = Surface();
    page.backgroundBitmap = Surface();
    page.backgroundBitmap = Surface(picture);
    picture = QImage();
    page.pageBitmap = page.backgroundBitmap;
    page.View().FitToPicture(size.width(), size.height());
    page.View().SetCaption(FileNamePart(editor.currentFileName));
    page.ShowPage();
}

void SavePicture(Editor& editor)
{
    const QString chosen = editor.Files().ChooseSave(SavePictureRequest(editor.currentFileName));
    if (chosen.isEmpty()) {
        editor.currentFileName.clear();
        return;
    }
    // The name of the file written, so that the caption and the next chooser name it.
    editor.currentFileName = SavedPictureName(chosen, editor.settings.app.saveFormat);
    Page& page = editor.page;
    page.View().HoldShownPage();   // the file's composition is never shown
    page.pageBitmap.ClearTarget(kWhite);
    if (!page.backgroundBitmap.IsNull())
        page.pageBitmap.CopyBitmap(page.backgroundBitmap);
    page.ComposePage(false);
    SavePage(page.pageBitmap.Image(), editor.currentFileName, editor.settings.app.saveFormat, editor.Messages(),
             editor.Busy());
    page.View().SetCaption(FileNamePart(editor.currentFileName));
    page.RefreshPage();
}

void RotatePictureFile(Editor& editor)
{
    editor.currentFileName = editor.Files().ChooseOpen(OpenPictureRequest(editor.currentFileName));
    if (!FileExists(editor.currentFileName))
        return;
    RotatePictureFileTo(editor.currentFileName, RotatedPictureName(editor.settings.app.saveFormat),
                        editor.fileRotation, editor.Messages(), editor.Busy());
}

} // namespace cartelio
