#pragma once

#include <QString>
#include <QStringList>

namespace cartelio {

// The picture file named on the command line (`arguments` without the program's name):
// the one argument, when there is exactly one, it does not start with '-' and it names an
// existing regular file (or a link to one). Empty otherwise: any other command line, Qt's
// options included, is ignored.
QString CommandLinePicture(const QStringList& arguments);

} // namespace cartelio
