#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QSaveFile>
#include <QString>

namespace cartelio {

// A file written piece by piece through a temporary file in the same folder, renamed over the
// old file by Commit only when every byte has been written. On any failure (folder missing or
// read-only, disk full, file size limit, a fault injected by AtomicWriteFault) the temporary
// file is removed at once, every later Append and Commit returns false, and Error and
// ErrorText say why. Destroyed without a Commit, it removes the temporary file; the old file
// is then left untouched.
//
// Every file the program writes goes through here. Unbuffered on purpose: with a buffered
// QSaveFile a short write while flushing (EFBIG, ENOSPC after part of the data) goes
// unnoticed and commit() then renames a truncated file into place.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(const QString& path);
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    bool Append(const char* data, qint64 size);
    bool Commit();

    QFileDevice::FileError Error() const { return m_error; }
    QString ErrorText() const { return m_errorText; }

private:
    bool Fail(QFileDevice::FileError code, const QString& text);

    QSaveFile m_file;
    qint64 m_written = 0;
    qint64 m_queued = 0;   // bytes handed to the disk's writeback
    qint64 m_faultLimit;
    bool m_failed = false;
    bool m_committed = false;
    QFileDevice::FileError m_error = QFileDevice::NoError;
    QString m_errorText;
};

// Writes `bytes` as the whole content of `path` with an AtomicFileWriter; false on failure,
// with `error` and `errorText`, when given, saying why.
bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QFileDevice::FileError* error = nullptr,
                         QString* errorText = nullptr);

} // namespace cartelio
