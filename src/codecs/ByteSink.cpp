/*
 * Adapts a file writer or a byte array to one callable type, capturing the target by reference.
 */
#include "ByteSink.h"

#include "platform/AtomicWrite.h"

namespace cartelio {

ByteSink AppendingTo(AtomicFileWriter& file)
{
    return [&file](const void* data, std::size_t size) {
        return file.Append(static_cast<const char*>(data), static_cast<qint64>(size));
    };
}

ByteSink AppendingTo(QByteArray& bytes)
{
    return [&bytes](const void* data, std::size_t size) {
        bytes.append(static_cast<const char*>(data), static_cast<qsizetype>(size));
        // Unlike the file's sink, this one reports no failure.
        return true;
    };
}

} // namespace cartelio
