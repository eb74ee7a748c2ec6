#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>
#include <coroutine>

// Awaited in a coroutine, resumes it from the event loop once the time has
// passed (0: on a later turn, after the window's pending events). A real
// timer, so input and repaints are handled before the coroutine goes on.
// QCoro's sleepFor does the same through the timer's private signal, whose
// tag it binds to a null reference, which the undefined-behaviour sanitizer
// reports.
struct Pause {
    std::chrono::milliseconds time;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiter) const {
        auto* timer = new QTimer();
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, waiter] {
            timer->deleteLater();
            waiter.resume();
        });
        timer->start(time);
    }
    void await_resume() const noexcept {}
};
