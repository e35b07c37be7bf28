/*
 * Builds Qt's own file dialog from a request, runs it and returns the chosen path. ChooseOpen and
 * ChooseSave both go through Choose, which executes the dialog MakeDialog has set up and reads its
 * selection; an empty string means that nothing was chosen. For an open that needs an existing
 * file, MakeDialog also attaches TypedFileKeepsOpen, which watches the dialog's name field and
 * Open button.
 */
#include "QtFileChooser.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace cartelio::ui {

namespace {

// Gives -1 without a slash, so that the + 1 in FolderPart and NamePart yields an empty folder and
// the whole text as name. "/a/b.png" gives 2: folder "/a/", name "b.png".
qsizetype LastSeparator(const QString& fileName) { return fileName.lastIndexOf(QLatin1Char('/')); }

// Qt's chooser greys "Open" for a typed name of an existing file that the chosen filter
// hides (its file list does not hold it). Watching the typing and the button, this gives
// the button back whenever the name typed is one of an existing file; accepting checks the
// file's existence itself.
class TypedFileKeepsOpen final : public QObject {
public:
    TypedFileKeepsOpen(QFileDialog& dialog, QPushButton& open) : QObject(&open), m_dialog(dialog), m_open(open)
    {
        open.installEventFilter(this);
        // After the chooser's own reaction to the typing, which greys the button.
        if (auto* line = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            connect(line, &QLineEdit::textChanged, this, [this] {
                if (!m_open.isEnabled() && NamesAFile())
                    m_open.setEnabled(true);
            });
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Enabling the button here raises another EnabledChange; the isEnabled() check ends that
        // second round.
        if (watched == &m_open && event->type() == QEvent::EnabledChange && !m_open.isEnabled() && NamesAFile())
            m_open.setEnabled(true);
        return false;
    }

private:
    bool NamesAFile() const
    {
        const auto* line = m_dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!line || line->text().isEmpty())
            return false;
        // selectedFiles() completes a typed name with the dialog's folder, so the check does not
        // depend on the process's current folder.
        const QStringList chosen = m_dialog.selectedFiles();
        return !chosen.isEmpty() &&
               std::all_of(chosen.begin(), chosen.end(), [](const QString& file) { return QFileInfo(file).isFile(); });
    }

    QFileDialog& m_dialog;
    QPushButton& m_open;
};

} // namespace

QStringList QtFileChooser::NameFilters(const std::vector<FileFilter>& filters)
{
    QStringList result;
    for (const FileFilter& filter : filters) {
        QStringList patterns = filter.pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& pattern : patterns) {
            pattern = pattern.trimmed();
            // "*.*" means every file, also those without a dot.
            if (pattern == QStringLiteral("*.*"))
                pattern = QStringLiteral("*");
        }
        // Both values go into one arg() call, so a "%2" inside a description stays as it is. The
        // pattern "*.jpg; *.*" ends as "(*.jpg *)".
        result << QStringLiteral("%1 (%2)").arg(filter.description, patterns.join(QLatin1Char(' ')));
    }
    return result;
}

QString QtFileChooser::FolderPart(const QString& fileName) { return fileName.left(LastSeparator(fileName) + 1); }

QString QtFileChooser::NamePart(const QString& fileName) { return fileName.mid(LastSeparator(fileName) + 1); }

QString QtFileChooser::ChooseOpen(const FileRequest& request) { return Choose(request, false); }

QString QtFileChooser::ChooseSave(const FileRequest& request) { return Choose(request, true); }

std::unique_ptr<QFileDialog> QtFileChooser::MakeDialog(const FileRequest& request, bool save)
{
    QString folder = FolderPart(request.fileName);
    // A folder that does not exist falls back to the current one as well.
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::currentPath();

    auto dialog = std::make_unique<QFileDialog>(nullptr, request.title, folder);
    // Set before the lookup below: the button box and the name field are widgets of Qt's own
    // dialog, not of a native one.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    dialog->setOption(QFileDialog::ReadOnly, false);
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    const bool mustExist = !save && request.mustExist;
    dialog->setFileMode(mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (mustExist)
        if (auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox")))
            if (QPushButton* open = buttons->button(QDialogButtonBox::Open))
                new TypedFileKeepsOpen(*dialog, *open);
    const QStringList filters = NameFilters(request.filters);
    if (!filters.isEmpty())
        dialog->setNameFilters(filters);
    dialog->setDefaultSuffix(request.defaultExtension);
    const QString name = NamePart(request.fileName);
    if (!name.isEmpty())
        dialog->selectFile(name);
    return dialog;
}

QString QtFileChooser::Choose(const FileRequest& request, bool save)
{
    const std::unique_ptr<QFileDialog> dialog = MakeDialog(request, save);
    if (dialog->exec() != QDialog::Accepted)
        return {};
    const QStringList chosen = dialog->selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.first();
}

} // namespace cartelio::ui
