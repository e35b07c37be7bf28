/*
 * Feeds bytes to a QSaveFile until all are taken or a write fails, then lets its commit replace
 * the target. Failures go through Fail, which latches m_failed and keeps the reason, so a file the
 * constructor could not open shows up at the first Append. The fault limit is read once, at
 * construction.
 */
#include "AtomicWrite.h"

#include "AtomicWriteFault.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>

namespace cartelio {
namespace {

// Two Appends of 700 KiB start writeback on the second, for 1400 KiB at once.
constexpr qint64 kQueueBytes = qint64(1) << 20;

} // namespace

AtomicFileWriter::AtomicFileWriter(const QString& path) : m_file(path), m_faultLimit(AtomicWriteFault::ActiveLimit())
{
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        Fail(m_file.error(), m_file.errorString());
}

bool AtomicFileWriter::Fail(QFileDevice::FileError code, const QString& text)
{
    m_failed = true;
    m_error = code;
    m_errorText = text;
    // A failed commit has already closed the file; only one still open needs cancelling.
    if (m_file.isOpen())
        m_file.cancelWriting();
    return false;
}

bool AtomicFileWriter::Append(const char* data, qint64 size)
{
    if (m_failed || m_committed)
        return false;
    qint64 done = 0;
    while (done < size) {
        qint64 wanted = size - done;
        if (m_faultLimit >= 0) {
            if (m_written >= m_faultLimit) {
                AtomicWriteFault::CountFailure();
                return Fail(QFileDevice::WriteError, qt_error_string(ENOSPC));
            }
            // With a limit of 10, appends of 8 and 5 bytes write 8, then 2, then fail.
            wanted = std::min(wanted, m_faultLimit - m_written);
        }
        const qint64 written = m_file.write(data + done, wanted);
        // Zero counts as failure too, or the loop could spin without advancing.
        if (written <= 0)
            return Fail(m_file.error(), m_file.errorString());
        done += written;
        m_written += written;
    }
    // The written bytes start on their way to the disk while more are made, so that the
    // commit's sync waits for little.
    if (m_written - m_queued >= kQueueBytes) {
        ::sync_file_range(m_file.handle(), m_queued, m_written - m_queued, SYNC_FILE_RANGE_WRITE);
        m_queued = m_written;
    }
    return true;
}

bool AtomicFileWriter::Commit()
{
    if (m_failed || m_committed)
        return false;
    if (!m_file.commit())
        return Fail(m_file.error(), m_file.errorString());
    m_committed = true;
    return true;
}

bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QFileDevice::FileError* error,
                         QString* errorText)
{
    // Empty `bytes` skip the write loop and still commit, leaving an empty file.
    AtomicFileWriter file(path);
    if (file.Append(bytes.constData(), bytes.size()) && file.Commit())
        return true;
    if (error)
        *error = file.Error();
    if (errorText)
        *errorText = file.ErrorText();
    return false;
}

} // namespace cartelio
