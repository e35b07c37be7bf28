/*
 * Opens the configuration and image size dialogs on the shared settings, one of each at a time.
 * The open flags live in the settings and are cleared when a dialog finishes.
 */
#include "SettingsCommands.h"

#include "app/Editor.h"
#include "settings/SettingsFile.h"
#include "settings/ui/ConfigDialog.h"
#include "settings/ui/ImageSizeDialog.h"

namespace cartelio {

void ShowConfiguration(Editor& editor)
{
    if (editor.settings.configDialogOpen)
        return;
    editor.settings.configDialogOpen = true;
    auto* dialog = new ui::ConfigDialog(editor.settings, editor.Messages());
    // The accepted flag is ignored: settings are written and the page refreshed on cancelling too,
    // since the dialog works on the settings object itself.
    QObject::connect(dialog, &ui::ProgramDialog::Finished, [&editor](bool) {
        editor.settings.configDialogOpen = false;
        // Write failures are not reported: the values stay in use for this run.
        WriteSettings(SettingsFilePath(editor.programFolder), editor.settings.app);
        editor.page.RefreshPage();
    });
    dialog->Open();
}

void ShowImageSize(Editor& editor)
{
    if (editor.settings.imageSizeDialogOpen)
        return;
    editor.settings.imageSizeDialogOpen = true;
    auto* dialog = new ui::ImageSizeDialog(editor.settings, editor.Messages());
    QObject::connect(dialog, &ui::ProgramDialog::Finished, [&editor](bool) { editor.settings.imageSizeDialogOpen = false; });
    dialog->Open();
}

} // namespace cartelio
