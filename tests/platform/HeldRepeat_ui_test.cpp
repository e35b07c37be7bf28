#include "platform/ui/HeldRepeat.h"

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace cartelio::ui {
namespace {

TEST(HeldRepeatTest, StepsDueFollowTheTimeHeld)
{
    struct Case {
        qint64 held;
        int steps;
    };
    const Case cases[] = {
        {0, 1},        // the press
        {299, 1},
        {300, 2},      // the first repeat
        {349, 2},
        {350, 3},      // then one every 50 ms
        {1950, 35},
        {1999, 35},    // the last single step falls at 1950 ms
        {2000, 45},    // from 2 s on, ten at a time
        {2049, 45},
        {2050, 55},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HeldRepeat::StepsDue(c.held), c.steps) << c.held << " ms";
    // Held, the bubble size goes from 100 to 450 in under 4 s.
    EXPECT_GE(HeldRepeat::StepsDue(3999), 350);
}

// A button held and let go, timed by a clock the test moves.
struct HeldButton {
    HeldButton()
    {
        button.setAutoRepeat(true);   // as a dialog may have made it
        new HeldRepeat(&button, [this](int n) { steps.push_back(n); }, [this] { return now; });
    }

    QPushButton button;
    qint64 now = 0;
    std::vector<int> steps;

    int Total() const
    {
        int total = 0;
        for (int n : steps)
            total += n;
        return total;
    }
    // Lets the repeat's timer tick with the clock at `at`.
    bool TicksTo(qint64 at, int total)
    {
        now = at;
        return QTest::qWaitFor([&] { return Total() == total; }, 2000);
    }
};

TEST(HeldRepeatTest, APressStepsAtOnceAndTheHoldRepeatsUntilTheRelease)
{
    HeldButton held;
    held.button.show();
    QTest::mousePress(&held.button, Qt::LeftButton);
    EXPECT_EQ(held.steps, std::vector<int>{1});
    // Nothing more until the time comes (Qt's own repeat, were it on, would press again).
    QTest::qWait(HeldRepeat::kDelayMs + 3 * HeldRepeat::kIntervalMs);
    EXPECT_EQ(held.steps, std::vector<int>{1});
    EXPECT_TRUE(held.TicksTo(310, 2));
    EXPECT_TRUE(held.TicksTo(2010, HeldRepeat::StepsDue(2010)));   // late ticks catch up
    QTest::mouseRelease(&held.button, Qt::LeftButton);
    const int total = held.Total();
    held.now = 5000;
    QTest::qWait(3 * HeldRepeat::kIntervalMs);
    EXPECT_EQ(held.Total(), total);
}

TEST(HeldRepeatTest, AClickIsOneStepHoweverItComes)
{
    HeldButton held;
    held.button.show();
    QTest::mouseClick(&held.button, Qt::LeftButton);
    held.button.click();   // as a screen reader presses it
    held.button.setFocus();
    QTest::keyClick(&held.button, Qt::Key_Space);
    held.now = 5000;
    QTest::qWait(3 * HeldRepeat::kIntervalMs);
    EXPECT_EQ(held.steps, (std::vector<int>{1, 1, 1}));
}

} // namespace
} // namespace cartelio::ui
