#include "PackingThread.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace cartelio {
namespace {

// Lower than the threads that draw: packing can wait, a drag cannot.
constexpr int kPackingNice = 10;

} // namespace

PackingThread::~PackingThread()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
        m_queue.clear();
    }
    m_work.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void PackingThread::Pack(std::shared_ptr<AreaDelta> delta)
{
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(delta));
        if (!m_thread.joinable())
            m_thread = std::thread([this] { Run(); });
    }
    m_work.notify_one();
}

void PackingThread::Finish()
{
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return m_queue.empty() && !m_busy; });
}

void PackingThread::Run()
{
    // On Linux a thread's nice value is its own.
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), kPackingNice);
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_work.wait(lock, [this] { return m_stop || !m_queue.empty(); });
        if (m_stop)
            return;
        std::shared_ptr<AreaDelta> delta = std::move(m_queue.front());
        m_queue.pop_front();
        m_busy = true;
        lock.unlock();
        // Only the queue held it: its step has gone.
        if (delta.use_count() > 1)
            delta->Pack();
        delta.reset();
        lock.lock();
        m_busy = false;
        if (m_queue.empty())
            m_idle.notify_all();
    }
}

} // namespace cartelio
