#include "QtFileChooser.h"

#include <QDir>
#include <QFileDialog>

namespace cartelio::ui {

namespace {

qsizetype LastSeparator(const QString& fileName) { return fileName.lastIndexOf(QLatin1Char('/')); }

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
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::currentPath();

    auto dialog = std::make_unique<QFileDialog>(nullptr, request.title, folder);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    dialog->setOption(QFileDialog::ReadOnly, false);
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(save || !request.mustExist ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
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
