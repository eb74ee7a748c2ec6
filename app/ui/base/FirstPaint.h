#pragma once

#include <coroutine>
#include <functional>

class QWidget;

namespace first_paint {

// Runs the job once the widget has been painted for the first time, so a
// slow read started by the job never keeps the window blank. When the
// widget's window is still not shown on the next turn of the event loop
// the job runs then; otherwise it runs after `fallbackMs` at the latest (a widget covered by
// another page may never be painted). Nothing runs once the widget is gone.
void afterFirstPaint(QWidget* widget, std::function<void()> job, int fallbackMs = 500);

// Awaited in a coroutine, resumes it once the event loop has handled what
// was already waiting, repaints included (they are queued at low priority;
// this comes after them), so what was just shown reaches the screen before
// slow work goes on.
struct AfterPendingPaints {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiter) const;
    void await_resume() const noexcept {}
};

}  // namespace first_paint
