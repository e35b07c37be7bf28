/*
 * Carries out the blank page, PDF export and print commands on the editor's page. The blank page
 * and print dialogs are shown without waiting: a flag in the editor marks each as open, and its
 * Finished handler clears the flag. PDF export runs straight through, and an empty path from the
 * chooser ends it.
 */
#include "PrintCommands.h"

#include "FileCommands.h"
#include "app/BlankPageDialog.h"
#include "app/Editor.h"
#include "app/PrintDialog.h"
#include "page/PdfExport.h"

namespace cartelio {

namespace {

const QString kSizeOutOfLimits = QString::fromUtf8("Tamaño de pagina fuera de limites ...");

// The page "Aceptar" of "Pagina en blanco" makes; false when nothing changed.
bool MakeBlankPage(Editor& editor, const BlankPageChoice& choice)
{
    // The size is checked before the unsaved work question, so an unusable choice never prompts
    // the user.
    const std::optional<QSize> pixels = BlankPagePixels(choice);
    if (!pixels || !MayDropUnsavedWork(editor))
        return false;
    // Choice, file name and caption change only after the page exists; a failure here leaves all
    // three as they were.
    if (!StartBlankPage(editor.page, *pixels, choice.dotsPerInch, choice.background)) {
        editor.Messages().Show(kSizeOutOfLimits, kProgramTitle);   // no memory for a raster that large
        return false;
    }
    editor.blankPage = choice;
    editor.currentFileName.clear();
    ShowNewPage(editor, QStringLiteral("Cartelio"));
    return true;
}

} // namespace

void ExportPdf(Editor& editor)
{
    const QString path = editor.Files().ChooseSave(ExportPdfRequest(editor.currentFileName));
    if (path.isEmpty())
        return;
    ExportPagePdf(editor.page.FileComposition(), editor.page.dotsPerInch, path, editor.Messages(), editor.Busy());
}

void PrintPage(Editor& editor)
{
    if (editor.printDialogOpen)
        return;
    // Composed before the flag is set: returning on a null image afterwards would leave the
    // command blocked.
    QImage composed = editor.page.FileComposition();
    if (composed.isNull())
        return;
    editor.printDialogOpen = true;
    auto* dialog = new ui::PrintDialog(std::move(composed), editor.page.dotsPerInch);
    QObject::connect(dialog, &ui::ProgramDialog::Finished, [&editor](bool) { editor.printDialogOpen = false; });
    dialog->Open();
}

void NewBlankPage(Editor& editor)
{
    if (editor.blankPageDialogOpen)
        return;
    editor.blankPageDialogOpen = true;
    auto* dialog = new ui::BlankPageDialog(editor.blankPage, editor.selectedColour, editor.Colours(),
                                           editor.customColours, editor.Messages(),
                                           [&editor](const BlankPageChoice& choice) { return MakeBlankPage(editor, choice); });
    QObject::connect(dialog, &ui::ProgramDialog::Finished, [&editor](bool) { editor.blankPageDialogOpen = false; });
    dialog->Open();
}

} // namespace cartelio
