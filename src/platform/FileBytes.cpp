/*
 * Opens a regular file and serves its bytes by position, with the size taken at opening as a fixed
 * end. Stream reads and the whole-file read both use pread on one descriptor; pread names its own
 * offset and leaves the shared one alone, so several threads can read different ranges at once. A
 * successful open has to come first, and close returns the handle to -1 and the size and position
 * to 0.
 */
#include "FileBytes.h"

#include "OrderedWork.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cartelio {
namespace {

// 2 MiB. A file under twice this, 4 MiB, is read in one go on the calling thread.
constexpr qint64 kPartBytes = qint64(2) << 20;

// Reads [at, end) of `handle` into `out`; false on an error or the file's end before `end`.
bool ReadRange(int handle, char* out, qint64 at, qint64 end)
{
    while (at < end) {
        const ssize_t got = ::pread(handle, out, static_cast<std::size_t>(end - at), at);
        if (got < 0 && errno == EINTR)
            continue;
        // 0 is the end of the file: it shrank after its size was taken, so the range cannot be
        // filled.
        if (got <= 0)
            return false;
        at += got;
        out += got;
    }
    return true;
}

} // namespace

RegularFile::~RegularFile() { close(); }

bool RegularFile::open(OpenMode)
{
    // Reopening the object would otherwise lose the earlier descriptor without closing it.
    close();
    const QByteArray name = QFile::encodeName(m_path);
    struct stat status {};
    // Looked at before it is opened: opening a FIFO waits for a writer, a device may act.
    if (m_path.isEmpty() || ::stat(name.constData(), &status) != 0) {
        m_result = errno == ENOENT || errno == ENOTDIR || m_path.isEmpty() ? Opening::Missing : Opening::Failed;
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        m_result = Opening::NotRegular;
        return false;
    }
    // Opened without waiting, and looked at again: it may have been swapped meanwhile.
    const int handle = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (handle < 0) {
        m_result = Opening::Failed;
        return false;
    }
    if (::fstat(handle, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(handle);
        m_result = Opening::NotRegular;
        return false;
    }
    m_handle = handle;
    m_size = status.st_size;
    m_at = 0;
    m_result = Opening::Opened;
    // Unbuffered keeps QIODevice from reading ahead, so m_at stays in step with the position
    // callers see.
    return QIODevice::open(ReadOnly | Unbuffered);
}

void RegularFile::close()
{
    if (isOpen())
        QIODevice::close();
    if (m_handle >= 0)
        ::close(m_handle);
    m_handle = -1;
    m_size = 0;
    m_at = 0;
}

bool RegularFile::seek(qint64 pos)
{
    if (pos < 0 || pos > m_size || !QIODevice::seek(pos))
        return false;
    m_at = pos;
    return true;
}

qint64 RegularFile::readData(char* data, qint64 maxSize)
{
    // With a size of 100 and m_at at 90, a request for 64 bytes is cut to 10.
    const qint64 wanted = std::min(maxSize, m_size - m_at);
    if (wanted <= 0)
        return 0;
    for (;;) {
        const ssize_t got = ::pread(m_handle, data, static_cast<std::size_t>(wanted), m_at);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        m_at += got;
        return got;
    }
}

QByteArray ReadWholeFile(RegularFile& file)
{
    const qint64 size = file.size();
    const int handle = file.handle();
    if (handle < 0 || !file.isOpen())
        return {};
    QByteArray bytes(static_cast<qsizetype>(size), Qt::Uninitialized);
    if (size < 2 * kPartBytes)
        return ReadRange(handle, bytes.data(), 0, size) ? bytes : QByteArray();
    // Rounded up: 5 MiB makes 3 parts, the last one 1 MiB long.
    const auto parts = static_cast<int>((size + kPartBytes - 1) / kPartBytes);
    const bool read = RunInOrder(
        parts,
        [&]() -> OrderedJob {
            return [&](int part) {
                const qint64 at = part * kPartBytes;
                // Each part fills its own slice of the array, so the workers need no lock and no
                // take step.
                return ReadRange(handle, bytes.data() + at, at, std::min(size, at + kPartBytes));
            };
        },
        [](int) {});
    return read ? bytes : QByteArray();
}

} // namespace cartelio
