#pragma once

#include "platform/Prompts.h"

#include <QStringList>
#include <memory>

class QFileDialog;

namespace cartelio::ui {

// The open and save file choosers as Qt's own QFileDialog (the same everywhere), modal.
// Opens in the folder part of request.fileName with its name part pre-filled (the
// current folder when the folder part is empty); filters as "description (patterns)";
// the default extension is added to a name typed without one. Open: the file must exist
// when request.mustExist; a typed name of an existing file is taken under any filter.
// Save: no overwrite question (the callers ask their own). The
// process's current folder is never changed.
class QtFileChooser final : public FileChooser {
public:
    QString ChooseOpen(const FileRequest& request) override;
    QString ChooseSave(const FileRequest& request) override;

    // "Images (*.jpg *.png)" for {"Images", "*.jpg;*.png"}.
    static QStringList NameFilters(const std::vector<FileFilter>& filters);
    // The folder part (up to and including the last '/'), and the rest.
    static QString FolderPart(const QString& fileName);
    static QString NamePart(const QString& fileName);

    // The dialog set up for `request`, not shown.
    static std::unique_ptr<QFileDialog> MakeDialog(const FileRequest& request, bool save);

private:
    static QString Choose(const FileRequest& request, bool save);
};

} // namespace cartelio::ui
