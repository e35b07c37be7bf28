/*
 * Spreads work over threads in two ways: bands of rows that finish in any order, and indexed jobs
 * whose results are taken in order. In the second, workers draw indexes from one atomic counter
 * and record each outcome in a table guarded by a mutex, while the calling thread waits for the
 * entries one by one. A shared stop flag turns the remaining indexes into quick failures. Both
 * ways join their threads before they return.
 */
#include "OrderedWork.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <sched.h>
#include <thread>
#include <vector>

namespace cartelio {

int UsableCores()
{
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(1, CPU_COUNT(&set));
    // hardware_concurrency may return 0 when the count is unknown.
    return std::max(1u, std::thread::hardware_concurrency());
}

void InRowBands(int rows, std::int64_t pixels, const std::function<void(int begin, int end)>& work)
{
    constexpr std::int64_t kPixelsPerBand = std::int64_t{1} << 20;
    // With 4 usable cores, 5 * 2^20 pixels give min(5, 4) = 4 bands; the row count is a limit too,
    // so no band is empty.
    const int bands = rows < 2 || pixels < 2 * kPixelsPerBand
                          ? 1
                          : static_cast<int>(std::clamp<std::int64_t>(pixels / kPixelsPerBand, 1,
                                                                      std::min({UsableCores(), 8, rows})));
    if (bands <= 1) {
        work(0, rows);
        return;
    }
    // An exception in any band comes out of the call, once every band has ended.
    std::vector<std::exception_ptr> failures(static_cast<std::size_t>(bands));
    const auto run = [&](int band) {
        try {
            // Neighbouring bands share a boundary, so no row is missed or done twice: 10 rows in 3
            // bands are 0-3, 3-6 and 6-10.
            work(rows * band / bands, rows * (band + 1) / bands);
        } catch (...) {
            // An exception leaving a thread's function would end the program. Each band writes its
            // own slot, so no lock is needed.
            failures[static_cast<std::size_t>(band)] = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(static_cast<std::size_t>(bands - 1));
    for (int band = 1; band < bands; ++band)
        threads.emplace_back(run, band);
    run(0);
    for (std::thread& thread : threads)
        thread.join();
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
}

bool RunInOrder(int count, const std::function<OrderedJob()>& worker, const std::function<void(int index)>& take)
{
    return RunInOrderWhileTaken(count, worker, [&take](int index) {
        take(index);
        return true;
    });
}

bool RunInOrderWhileTaken(int count, const std::function<OrderedJob()>& worker,
                          const std::function<bool(int index)>& take)
{
    if (count <= 0)
        return true;
    enum class State : unsigned char { Waiting, Done, Failed };
    std::vector<State> states(static_cast<std::size_t>(count), State::Waiting);
    std::atomic<int> next{0};
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::condition_variable ready;
    // Every index is marked done or failed by the worker that took it, so the loop below
    // never waits for an index nobody runs.
    auto work = [&] {
        OrderedJob job;
        try {
            job = worker();
        } catch (...) {
            // The worker still enters the loop below: its empty job marks the indexes it draws as
            // failed, which keeps the caller from waiting forever.
            stop = true;
        }
        for (int index = next++; index < count; index = next++) {
            bool ok = job && !stop;
            if (ok) {
                try {
                    ok = job(index);
                } catch (...) {
                    ok = false;
                }
            }
            if (!ok)
                stop = true;
            // The state changes under the mutex the caller waits with, so a wake-up cannot fall
            // between its check and its sleep.
            std::lock_guard lock(mutex);
            states[static_cast<std::size_t>(index)] = ok ? State::Done : State::Failed;
            ready.notify_all();
        }
    };
    const int workers = std::min(UsableCores(), count);
    std::vector<std::thread> threads;
    threads.reserve(static_cast<std::size_t>(workers));
    for (int i = 0; i < workers; ++i)
        threads.emplace_back(work);
    bool ok = true;
    for (int index = 0; index < count; ++index) {
        std::unique_lock lock(mutex);
        ready.wait(lock, [&] { return states[static_cast<std::size_t>(index)] != State::Waiting; });
        const bool failed = states[static_cast<std::size_t>(index)] == State::Failed;
        lock.unlock();
        // After a failure the loop still waits for the later indexes but takes none of them, even
        // those already done.
        if (failed || !ok) {
            ok = false;
            stop = true;
            continue;
        }
        try {
            ok = take(index);
        } catch (...) {
            ok = false;
        }
        if (!ok)
            stop = true;
    }
    // The threads use this call's local variables by reference, so they must end before it
    // returns.
    for (std::thread& thread : threads)
        thread.join();
    return ok;
}

} // namespace cartelio
