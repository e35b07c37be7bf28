#include "platform/OrderedWork.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace cartelio {
namespace {

// Later jobs finish first; the takes still come in index order, on the calling thread.
TEST(OrderedWork, TakesFollowTheIndicesWhateverOrderTheJobsEndIn)
{
    constexpr int count = 24;
    std::vector<int> results(count, -1);
    std::vector<int> taken;
    const std::thread::id caller = std::this_thread::get_id();
    bool takenElsewhere = false;
    const bool ok = RunInOrder(
        count,
        [&]() -> OrderedJob {
            return [&](int index) {
                std::this_thread::sleep_for(std::chrono::milliseconds((count - index) % 5));
                results[static_cast<std::size_t>(index)] = index * index;
                return true;
            };
        },
        [&](int index) {
            takenElsewhere |= std::this_thread::get_id() != caller;
            EXPECT_EQ(results[static_cast<std::size_t>(index)], index * index);
            taken.push_back(index);
        });
    EXPECT_TRUE(ok);
    EXPECT_FALSE(takenElsewhere);
    std::vector<int> all(count);
    for (int i = 0; i < count; ++i)
        all[static_cast<std::size_t>(i)] = i;
    EXPECT_EQ(taken, all);
}

struct FailureCase {
    const char* name;
    bool throws;
};

class OrderedWorkFailure : public testing::TestWithParam<FailureCase> {};

// A job that fails (or throws) ends the run: nothing from it on is taken.
TEST_P(OrderedWorkFailure, StopsTheTakesAtTheFailedJob)
{
    constexpr int count = 40;
    constexpr int failing = 7;
    std::vector<int> taken;
    std::atomic<int> started{0};
    const bool ok = RunInOrder(
        count,
        [&]() -> OrderedJob {
            return [&](int index) {
                ++started;
                if (index != failing)
                    return true;
                if (GetParam().throws)
                    throw std::runtime_error("fallo");
                return false;
            };
        },
        [&](int index) { taken.push_back(index); });
    EXPECT_FALSE(ok);
    ASSERT_LE(taken.size(), static_cast<std::size_t>(failing));
    for (std::size_t i = 0; i < taken.size(); ++i)
        EXPECT_EQ(taken[i], static_cast<int>(i));
    EXPECT_LE(started.load(), count);
}

INSTANTIATE_TEST_SUITE_P(Ways, OrderedWorkFailure,
                         testing::Values(FailureCase{"Returns", false}, FailureCase{"Throws", true}),
                         [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// A take that refuses ends the run: no take after it, and of the later jobs only those already
// running when it refused go on. Each job after the refused one waits for the refusal and then
// lingers, so that a worker could only start another if the run went on.
TEST(OrderedWork, ATakeThatRefusesStopsTheRun)
{
    constexpr int count = 400;
    constexpr int refused = 7;
    std::mutex mutex;
    std::condition_variable refusal;
    bool hasRefused = false;
    std::atomic<int> startedAfter{0};
    std::vector<int> taken;
    const bool ok = RunInOrderWhileTaken(
        count,
        [&]() -> OrderedJob {
            return [&](int index) {
                if (index > refused) {
                    std::unique_lock lock(mutex);
                    refusal.wait_for(lock, std::chrono::seconds(10), [&] { return hasRefused; });
                    lock.unlock();
                    ++startedAfter;
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                }
                return true;
            };
        },
        [&](int index) {
            taken.push_back(index);
            if (index < refused)
                return true;
            std::lock_guard lock(mutex);
            hasRefused = true;
            refusal.notify_all();
            return false;
        });
    EXPECT_FALSE(ok);
    std::vector<int> upToRefused(refused + 1);
    for (int i = 0; i <= refused; ++i)
        upToRefused[static_cast<std::size_t>(i)] = i;
    EXPECT_EQ(taken, upToRefused);
    EXPECT_LE(startedAfter.load(), UsableCores());
}

TEST(OrderedWork, UsesTheCoresItMayRunOn)
{
    cpu_set_t set;
    ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
    EXPECT_EQ(UsableCores(), CPU_COUNT(&set));
    EXPECT_TRUE(RunInOrder(0, [] { return OrderedJob(); }, [](int) { ADD_FAILURE(); }));
}

// Bands of rows cover every row once, in whole rows; a large work is shared among threads, a
// small one runs at once on the calling thread.
TEST(OrderedWork, RowBandsCoverEveryRowOnce)
{
    const int rows = 1001;
    std::mutex mutex;
    std::vector<int> covered(rows);
    std::vector<std::thread::id> threads;
    const std::int64_t large = std::int64_t{64} << 20;
    InRowBands(rows, large, [&](int begin, int end) {
        const std::lock_guard lock(mutex);
        EXPECT_LT(begin, end);
        for (int row = begin; row < end; ++row)
            ++covered[static_cast<std::size_t>(row)];
        threads.push_back(std::this_thread::get_id());
    });
    EXPECT_EQ(covered, std::vector<int>(rows, 1));
    EXPECT_LE(int(threads.size()), std::min(UsableCores(), 8));
    if (UsableCores() >= 2) {
        EXPECT_GE(threads.size(), 2u);
        EXPECT_NE(std::find(threads.begin(), threads.end(), std::this_thread::get_id()), threads.end());
    }

    std::vector<std::pair<int, int>> calls;
    const std::thread::id caller = std::this_thread::get_id();
    InRowBands(rows, 1 << 20, [&](int begin, int end) {
        EXPECT_EQ(std::this_thread::get_id(), caller);
        calls.emplace_back(begin, end);
    });
    EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{0, rows}}));
}

// An exception in a band on another thread comes out of the call, after every band ended.
TEST(OrderedWork, AnExceptionInABandComesOutOfTheCall)
{
    std::atomic<int> ended{0};
    const int rows = 64;
    EXPECT_THROW(InRowBands(rows, std::int64_t{64} << 20,
                            [&](int begin, int) {
                                ++ended;
                                // Every band but the caller's own throws (the only one, on one core).
                                if (begin > 0 || UsableCores() < 2)
                                    throw std::runtime_error("band");
                            }),
                 std::runtime_error);
    EXPECT_EQ(ended.load(), std::min({UsableCores(), 8, rows}));
}

} // namespace
} // namespace cartelio
