/*
 * Keeps the active limit and the fault that counts failures in two globals, saved by each
 * constructor and put back by its destructor.
 */
#include "AtomicWriteFault.h"

namespace cartelio {

namespace {
qint64 g_limit = -1;
AtomicWriteFault* g_active = nullptr;
} // namespace

AtomicWriteFault::AtomicWriteFault(qint64 bytesBeforeFailure) : m_previousLimit(g_limit), m_previous(g_active)
{
    // Negative counts become 0, as -1 means no fault.
    g_limit = bytesBeforeFailure < 0 ? 0 : bytesBeforeFailure;
    g_active = this;
}

AtomicWriteFault::~AtomicWriteFault()
{
    g_limit = m_previousLimit;
    g_active = m_previous;
}

qint64 AtomicWriteFault::ActiveLimit() { return g_limit; }

void AtomicWriteFault::CountFailure()
{
    if (g_active)
        ++g_active->m_failedWrites;
}

} // namespace cartelio
