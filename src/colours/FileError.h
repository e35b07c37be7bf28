#pragma once

#include <QString>

namespace cartelio {

// Why a file operation failed: the error's number and the system's description.
struct FileError {
    int number = 0;
    QString description;

    // "Err: " followed by the number, a blank and the description.
    QString Message() const { return QStringLiteral("Err: %1 %2").arg(number).arg(description); }
};

} // namespace cartelio
