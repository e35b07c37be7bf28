#include "FileCommands.h"

#include "app/Editor.h"
#include "page/PictureFiles.h"
#include "page/WorkPayload.h"
#include "settings/AppSettings.h"

#include <utility>

namespace cartelio {
namespace {

using C = CommandId;

// Greyed at start-up, enabled once a picture has been read.
constexpr CommandId kPictureItems[] = {
    C::SavePicture,   C::InsertAngledText, C::InsertAlignedText, C::InsertPicture, C::InsertTransparentPicture,
    C::InsertShape,   C::InsertArrow,      C::InsertMonth,       C::InsertBubble,  C::Undo,
    C::LinedTextLeft, C::LinedTextRight,   C::LinedTextCentre,   C::CoverArea,     C::UnderlineArea,
    C::MoveObjects,   C::InsertTurnedPicture, C::InsertTurnedTransparentPicture, C::ExportPdf,
    C::PrintPage,
};

// The left-button mode items by MouseMode (1 to 3): the active one is ticked while enabled.
constexpr CommandId kModeItems[] = {C::MoveObjects, C::CoverArea, C::UnderlineArea};

const QString kUnsavedObjects = QStringLiteral("Hay objetos sin grabar ...\r\nSeguir sin grabarlos?");
const QString kKeepsObjects = QStringLiteral("Esta imagen guarda sus objetos ...\r\nSeguir editandolos?");

} // namespace

bool MayDropUnsavedWork(Editor& editor)
{
    return !editor.page.history.HasUnsavedChanges() ||
           editor.Messages().Show(kUnsavedObjects, kProgramTitle, MessageButtons::YesNoDefaultNo) == MessageAnswer::Yes;
}

// A new page starts only once a picture has been read: a cancelled chooser, a missing
// file or a picture that cannot be decoded leave the page, its objects and the window.
void ReadPicture(Editor& editor)
{
    if (!MayDropUnsavedWork(editor))
        return;
    ReadPictureFrom(editor, editor.Files().ChooseOpen(OpenPictureRequest(editor.currentFileName)));
}

void ReadDroppedPicture(Editor& editor, const QString& path)
{
    if (MayDropUnsavedWork(editor))
        ReadPictureFrom(editor, path);
}

void ReadPictureFrom(Editor& editor, const QString& path)
{
    editor.currentFileName = path;
    if (!FileExists(editor.currentFileName))
        return;
    QImage picture;
    QByteArray source;
    bool readError = false;
    std::optional<RebuiltWork> work;
    editor.Busy().Run([&] {
        picture = ReadPictureBitmap(editor.currentFileName, readError, &source);
        if (!picture.isNull())
            work = WorkInFile(source);
    });
    if (readError)
        ShowReadError(editor.currentFileName, editor.Messages());
    if (picture.isNull())
        return;
    if (work && editor.Messages().Show(kKeepsObjects, kProgramTitle, MessageButtons::YesNo) != MessageAnswer::Yes)
        work.reset();

    Page& page = editor.page;
    // The picture's own resolution (96 dpi when its file gives none); the raster stays 96 dpi.
    // A file with saved work was written at its page's resolution: the rebuilt page keeps it.
    page.dotsPerInch = DotsPerInchOf(picture);
    StartPage(page, std::move(picture), source, std::move(work));
    ShowNewPage(editor, FileNamePart(editor.currentFileName));
}

void ShowNewPage(Editor& editor, const QString& caption)
{
    Page& page = editor.page;
    editor.canvasMouse = CanvasMouseState{};
    for (CommandId id : kPictureItems)
        editor.menu.SetState(id, kMenuEnabled);
    editor.menu.SetState(kModeItems[static_cast<int>(editor.mouseMode) - 1], kMenuChecked);
    page.View().FitToPicture(page.backgroundBitmap.Width(), page.backgroundBitmap.Height());
    page.View().SetCaption(caption);
    page.ShowPage();
}

// A file that could not be written leaves the caption, the remembered name and the unsaved
// work as they were (its message has said why).
void SavePicture(Editor& editor)
{
    const QString chosen = editor.Files().ChooseSave(SavePictureRequest(editor.currentFileName));
    if (chosen.isEmpty()) {
        editor.currentFileName.clear();
        return;
    }
    const PictureFormatRow* format = FormatOfSetting(editor.settings.app.saveFormat);
    // The name of the file written, so that the caption and the next chooser name it.
    const QString name = SavedPictureName(chosen, format);
    Page& page = editor.page;
    const auto settle = [&editor, &page, &name](SaveOutcome outcome) {
        if (outcome == SaveOutcome::Failed)
            return;
        if (outcome == SaveOutcome::Written)
            page.history.MarkSaved();
        editor.currentFileName = name;
        page.View().SetCaption(FileNamePart(name));
    };
    // A page without objects is its background, and the file is all there is to keep of it:
    // written as it stands, with nothing composed and no work beside it.
    if (page.objects.Count() < 2 && !page.backgroundBitmap.IsNull() &&
        page.backgroundBitmap.Image().size() == page.pageBitmap.Image().size()) {
        settle(SavePage(WithDotsPerInch(page.backgroundBitmap.Image(), page.dotsPerInch), name, format,
                        editor.Messages(), editor.Busy()));
        return;
    }
    page.View().HoldShownPage();   // the file's composition is never shown
    // The work is made first, with the screen's composition let go (the page raster shares the
    // background, as after "Leer Imagen"), since checking the background's file may decode it:
    // at no time are there more than two rasters of the page. The file's composition is then
    // drawn in the page raster, and the screen's made again after.
    const bool whole = !page.backgroundBitmap.IsNull() && page.backgroundBitmap.Size() == page.pageBitmap.Size() &&
                       page.backgroundBitmap.Image().format() == QImage::Format_RGB32;
    if (whole)
        page.pageBitmap.Image() = page.backgroundBitmap.Image();
    // Work too large to carry leaves the picture written without it and the work unsaved.
    bool workCarried = true;
    // Once the payload carries the background's file, that is the one copy of it held while
    // the file is written; the page keeps the payload's (stripped) copy afterwards, as a page
    // reopened from the file does.
    QByteArray carrier;
    std::optional<std::pair<qsizetype, qsizetype>> carried;
    const auto work = [&page, format, &workCarried, &carrier, &carried] {
        if (!format || !format->carriesWork)
            return QByteArray();
        // The page's copy of its background's file is taken for the payload: let go once
        // stripped, or given back when the payload does not try it.
        QByteArray source = std::exchange(page.backgroundSource, QByteArray());
        const bool hadSource = !source.isEmpty();
        QByteArray payload = MakeWorkPayload(page, source);
        workCarried = !payload.isEmpty();
        if (!source.isEmpty())
            page.backgroundSource = std::move(source);
        else if (hadSource && (carried = BackgroundFileInWork(payload)))
            carrier = payload;
        return payload;
    };
    const auto compose = [&page, whole] {
        if (!whole) {
            page.pageBitmap.ClearTarget(kWhite);
            if (!page.backgroundBitmap.IsNull())
                page.pageBitmap.CopyBitmap(page.backgroundBitmap);
        }
        page.ComposePage(false);
        return WithDotsPerInch(page.pageBitmap.Image(), page.dotsPerInch);
    };
    const SaveOutcome outcome = SaveComposedPage(compose, name, format, editor.Messages(), editor.Busy(), work);
    // The file's composition is let go before the page takes its copy of the background's
    // file, and the screen's made again.
    if (whole)
        page.pageBitmap.Image() = page.backgroundBitmap.Image();
    if (carried)
        page.backgroundSource = carrier.mid(carried->first, carried->second);
    carrier.clear();
    // Written without its work, the file is named as written but the work stays unsaved.
    settle(outcome == SaveOutcome::Written && !workCarried ? SaveOutcome::Declined : outcome);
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
