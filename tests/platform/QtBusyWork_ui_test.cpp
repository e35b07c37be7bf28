/*
 * Checks that work handed to a busy runner runs on another thread while the calling thread keeps
 * an event loop going, and that the call returns after the work has ended. Each timer is queued
 * before the run, so it fires inside that loop, and atomics tell the worker that it has fired.
 * Exceptions, dropped typing and nested runs are checked the same way.
 */
#include "platform/ui/QtBusyWork.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace cartelio::ui {
namespace {

using namespace std::chrono_literals;

TEST(QtBusyWorkTest, WorkRunsOffTheUiThreadAndHasEndedWhenRunReturns)
{
    QtBusyWork busy;
    std::thread::id worker;
    bool ended = false;
    std::atomic<bool> looked{false};
    bool workingDuring = false;
    QObject context;
    QTimer::singleShot(0, &context, [&] {
        workingDuring = busy.Working();
        looked = true;
    });
    busy.Run([&] {
        // Holds the work open until the timer has looked, so Working() is sampled during the run.
        // This relies on Run processing events while it waits.
        while (!looked)
            std::this_thread::sleep_for(1ms);
        worker = std::this_thread::get_id();
        ended = true;
    });
    EXPECT_TRUE(ended);
    EXPECT_NE(worker, std::this_thread::get_id());
    EXPECT_TRUE(workingDuring);
    EXPECT_FALSE(busy.Working());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(QtBusyWorkTest, WhatTheWorkThrowsIsRethrownAndInputFlowsAgain)
{
    QLineEdit edit;
    edit.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
    QtBusyWork busy;
    EXPECT_THROW(busy.Run([] { throw std::runtime_error("fallo"); }), std::runtime_error);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(busy.Working());
    QTest::keyClicks(&edit, QStringLiteral("ok"));
    EXPECT_EQ(edit.text(), QStringLiteral("ok"));
}

TEST(QtBusyWorkTest, TypingDuringTheWorkIsDroppedNotDelivered)
{
    QLineEdit edit;
    edit.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
    QtBusyWork busy;
    std::atomic<bool> typed{false};
    QTimer::singleShot(0, &edit, [&] {
        QTest::keyClicks(&edit, QStringLiteral("abc"));
        typed = true;
    });
    busy.Run([&] {
        while (!typed)
            std::this_thread::sleep_for(1ms);
    });
    // Delivers whatever is still queued, so that keys merely delayed by the run would show up in
    // the line.
    QCoreApplication::processEvents();
    EXPECT_EQ(edit.text(), QString());
}

// A run asked for from an outer run's loop (something queued before the work) starts only
// once the outer work has ended.
TEST(QtBusyWorkTest, RunAskedForDuringAWorkStartsAfterItEnds)
{
    QtBusyWork busy;
    std::vector<std::string> order;   // written by one thread at a time, in turn
    std::atomic<bool> innerAsked{false};
    QObject context;
    QTimer::singleShot(0, &context, [&] {
        innerAsked = true;
        busy.Run([&] { order.push_back("inner"); });
    });
    busy.Run([&] {
        while (!innerAsked)
            std::this_thread::sleep_for(1ms);
        // Gives the inner work time to start too early, which would put "inner" first.
        std::this_thread::sleep_for(30ms);
        order.push_back("outer");
    });
    EXPECT_EQ(order, (std::vector<std::string>{"outer", "inner"}));
}

} // namespace
} // namespace cartelio::ui
