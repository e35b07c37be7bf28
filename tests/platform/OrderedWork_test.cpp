#include "platform/OrderedWork.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <chrono>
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

TEST(OrderedWork, UsesTheCoresItMayRunOn)
{
    cpu_set_t set;
    ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
    EXPECT_EQ(UsableCores(), CPU_COUNT(&set));
    EXPECT_TRUE(RunInOrder(0, [] { return OrderedJob(); }, [](int) { ADD_FAILURE(); }));
}

} // namespace
} // namespace cartelio
