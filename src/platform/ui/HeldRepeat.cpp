/*
 * Turns the time a button is held into steps. Press takes the first step and starts the timer;
 * each Tick then passes on the difference between what StepsDue counts for the time held and
 * m_done, the steps already taken. Release only stops the timer.
 */
#include "HeldRepeat.h"

#include <QAbstractButton>

#include <algorithm>

namespace cartelio::ui {

HeldRepeat::HeldRepeat(QAbstractButton* button, std::function<void(int steps)> step, Clock clock)
    : QObject(button), m_step(std::move(step)), m_clock(std::move(clock))
{
    if (!m_clock) {
        m_elapsed.start();
        m_clock = [this] { return m_elapsed.elapsed(); };
    }
    // The one repeat: Qt's own would release and press the button again and again.
    button->setAutoRepeat(false);
    m_timer.setSingleShot(false);
    connect(&m_timer, &QTimer::timeout, this, &HeldRepeat::Tick);
    connect(button, &QAbstractButton::pressed, this, &HeldRepeat::Press);
    connect(button, &QAbstractButton::released, &m_timer, &QTimer::stop);
}

int HeldRepeat::StepsDue(qint64 held)
{
    if (held < kDelayMs)
        return 1;
    // Repeats fall at kDelayMs, kDelayMs + kIntervalMs, ...; those before kFastAfterMs are
    // single steps.
    const qint64 repeats = (held - kDelayMs) / kIntervalMs + 1;
    const qint64 slow = (kFastAfterMs - kDelayMs + kIntervalMs - 1) / kIntervalMs;
    // Held 2100 ms: repeats = 1800 / 50 + 1 = 37 and slow = 1749 / 50 = 34, so 1 + 34 + 10 * 3 =
    // 65 steps.
    const qint64 steps = 1 + std::min(repeats, slow) + kFastSteps * std::max<qint64>(0, repeats - slow);
    return static_cast<int>(std::min<qint64>(steps, 1 << 30));
}

void HeldRepeat::Press()
{
    m_pressedAt = m_clock();
    m_done = 1;
    m_step(1);
    m_timer.start(kDelayMs);
}

void HeldRepeat::Tick()
{
    m_timer.setInterval(kIntervalMs);
    const int due = StepsDue(m_clock() - m_pressedAt);
    if (due > m_done) {
        const int steps = due - m_done;
        // Counted before the call, so that a Tick arriving while m_step runs does not take the
        // same steps again.
        m_done = due;
        m_step(steps);
    }
}

} // namespace cartelio::ui
