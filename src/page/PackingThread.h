#pragma once

#include "AreaDelta.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace cartelio {

// One thread that packs area differences in the order they were handed over, so that the
// deflating costs the thread that draws nothing. Started with the first difference; ended,
// and waited for, with the object. A difference nobody else holds any longer is skipped. The
// thread runs at a lower priority than the program's others.
class PackingThread {
public:
    PackingThread() = default;
    ~PackingThread();
    PackingThread(const PackingThread&) = delete;
    PackingThread& operator=(const PackingThread&) = delete;

    void Pack(std::shared_ptr<AreaDelta> delta);
    // Returns once every difference handed over has been packed (or skipped).
    void Finish();

private:
    void Run();

    std::mutex m_mutex;
    std::condition_variable m_work;   // a difference handed over, or the end
    std::condition_variable m_idle;   // the queue emptied and nothing in hand
    std::deque<std::shared_ptr<AreaDelta>> m_queue;
    bool m_busy = false;
    bool m_stop = false;
    std::thread m_thread;
};

} // namespace cartelio
