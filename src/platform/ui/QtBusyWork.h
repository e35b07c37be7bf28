#pragma once

#include "platform/Prompts.h"

#include <atomic>

namespace cartelio::ui {

// Runs file work on a worker thread while a local event loop keeps every window painting.
// Meanwhile the override cursor is Qt::WaitCursor, and the user's input to any of the
// program's objects (mouse, wheel, keys and shortcuts, drags, touch, the window manager's
// close) is dropped, not queued for later. A run asked for from that loop (something queued
// before the work began) waits for the running work to end first, so two works never
// overlap.
class QtBusyWork final : public BusyWork {
public:
    void Run(const std::function<void()>& work) override;
    bool Working() const override { return m_runs > 0; }

private:
    int m_runs = 0;                       // Runs under way, nested ones included
    std::atomic<bool> m_working{false};   // a worker thread is running
};

} // namespace cartelio::ui
