#include "AtomicWrite.h"

#include "AtomicWriteFault.h"

#include <QSaveFile>

#include <algorithm>
#include <cerrno>

namespace cartelio {

namespace {

bool Fail(QSaveFile& file, QFileDevice::FileError* error, QString* errorText, QFileDevice::FileError code,
          const QString& text)
{
    if (error)
        *error = code;
    if (errorText)
        *errorText = text;
    if (file.isOpen())
        file.cancelWriting();
    return false;
}

} // namespace

bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QFileDevice::FileError* error,
                         QString* errorText)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return Fail(file, error, errorText, file.error(), file.errorString());
    const qint64 faultLimit = AtomicWriteFault::ActiveLimit();
    qsizetype done = 0;
    while (done < bytes.size()) {
        qint64 wanted = bytes.size() - done;
        if (faultLimit >= 0) {
            if (done >= faultLimit) {
                AtomicWriteFault::CountFailure();
                return Fail(file, error, errorText, QFileDevice::WriteError, qt_error_string(ENOSPC));
            }
            wanted = std::min<qint64>(wanted, faultLimit - done);
        }
        const qint64 written = file.write(bytes.constData() + done, wanted);
        if (written <= 0)
            return Fail(file, error, errorText, file.error(), file.errorString());
        done += written;
    }
    if (!file.commit())
        return Fail(file, error, errorText, file.error(), file.errorString());
    return true;
}

} // namespace cartelio
