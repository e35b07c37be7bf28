#pragma once

#include <QtGlobal>

namespace cartelio {

// A fault injected into the file layer, for tests. While one lives, every AtomicFileWriter
// made in this process (WriteFileAtomically too) puts only the first `bytesBeforeFailure`
// bytes into its temporary file, however they are appended, and then meets a write error, as
// on a disk that has filled up half way. Faults do not nest: the innermost one counts, and its
// end lifts the fault. Single-threaded use only.
class AtomicWriteFault {
public:
    explicit AtomicWriteFault(qint64 bytesBeforeFailure);
    ~AtomicWriteFault();
    AtomicWriteFault(const AtomicWriteFault&) = delete;
    AtomicWriteFault& operator=(const AtomicWriteFault&) = delete;

    // The byte count after which writes fail, or -1 when no fault is active.
    static qint64 ActiveLimit();
    // How many writes have failed through the fault since it was made.
    int FailedWrites() const { return m_failedWrites; }
    static void CountFailure();

private:
    qint64 m_previousLimit;
    AtomicWriteFault* m_previous;
    int m_failedWrites = 0;
};

} // namespace cartelio
