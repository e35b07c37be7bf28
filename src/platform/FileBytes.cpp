#include "FileBytes.h"

#include "OrderedWork.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace cartelio {
namespace {

constexpr qint64 kPartBytes = qint64(2) << 20;

} // namespace

QByteArray ReadWholeFile(QFile& file)
{
    const qint64 size = file.size();
    const int handle = file.handle();
    if (size < 2 * kPartBytes || handle < 0 || file.isSequential())
        return file.readAll();
    QByteArray bytes(static_cast<qsizetype>(size), Qt::Uninitialized);
    const auto parts = static_cast<int>((size + kPartBytes - 1) / kPartBytes);
    const bool read = RunInOrder(
        parts,
        [&]() -> OrderedJob {
            return [&](int part) {
                qint64 at = part * kPartBytes;
                const qint64 end = std::min(size, at + kPartBytes);
                while (at < end) {
                    const ssize_t got = ::pread(handle, bytes.data() + at, static_cast<std::size_t>(end - at), at);
                    if (got < 0 && errno == EINTR)
                        continue;
                    if (got <= 0)
                        return false;
                    at += got;
                }
                return true;
            };
        },
        [](int) {});
    // Nothing past the size it had: the file did not grow meanwhile.
    char past = 0;
    if (!read || ::pread(handle, &past, 1, size) != 0)
        return {};
    return bytes;
}

} // namespace cartelio
