/*
 * Filters the command line down to one existing file, given as an absolute path.
 */
#include "CommandLine.h"

#include <QFileInfo>

namespace cartelio {

QString CommandLinePicture(const QStringList& arguments)
{
    if (arguments.size() != 1)
        return {};
    const QString& argument = arguments.front();
    if (argument.isEmpty() || argument.startsWith(QLatin1Char('-')))
        return {};
    const QFileInfo file(argument);
    // A relative name is resolved against the current directory.
    return file.isFile() ? file.absoluteFilePath() : QString();
}

} // namespace cartelio
