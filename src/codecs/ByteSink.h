#pragma once

#include <QByteArray>

#include <cstddef>
#include <functional>

namespace cartelio {

class AtomicFileWriter;

// Takes the next bytes of a file being made; false when they could not be written, after
// which the writer hands it nothing more.
using ByteSink = std::function<bool(const void* data, std::size_t size)>;

// A sink appending to `file` (or `bytes`), which must outlive it.
ByteSink AppendingTo(AtomicFileWriter& file);
ByteSink AppendingTo(QByteArray& bytes);

} // namespace cartelio
