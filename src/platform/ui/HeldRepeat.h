#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <QtGlobal>

#include <functional>

class QAbstractButton;

namespace cartelio::ui {

// Repeats a button's step while it is held, as the arrows of a spin box do: one step on the
// press, another after kDelayMs, then one every kIntervalMs, and from kFastAfterMs on
// kFastSteps at a time. A click (press and release at once, by mouse, Space or a screen
// reader) is one step. The steps due are counted from the time held, so late timer ticks
// catch up. Lives as a child of the button.
class HeldRepeat final : public QObject {
public:
    static constexpr int kDelayMs = 300;
    static constexpr int kIntervalMs = 50;
    static constexpr int kFastAfterMs = 2000;
    static constexpr int kFastSteps = 10;

    // Milliseconds of a steady clock; tests pass their own.
    using Clock = std::function<qint64()>;

    // `step` gets the number of steps to take at once (1, or more when ticks catch up or
    // go fast); it clamps the value itself.
    HeldRepeat(QAbstractButton* button, std::function<void(int steps)> step, Clock clock = {});

    // The steps due, the press's own included, once the button has been held `held` ms.
    static int StepsDue(qint64 held);

private:
    void Press();
    void Tick();

    std::function<void(int)> m_step;
    Clock m_clock;
    QElapsedTimer m_elapsed;
    QTimer m_timer;
    qint64 m_pressedAt = 0;
    int m_done = 0;
};

} // namespace cartelio::ui
