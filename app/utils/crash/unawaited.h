#pragma once

#include "utils/crash/CrashHandler.h"
#include "utils/crash/stack_trace.h"

#include <QCoroTask>
#include <exception>
#include <utility>

namespace crash_detail {
// The task is a parameter, not a capture: it lives in this frame until done.
template <typename T>
QCoro::Task<> guardDetached(QCoro::Task<T> task) {
    try {
        (void)co_await std::move(task);
    } catch (...) {
        CrashHandler::reportException(std::current_exception(), captureStackTrace());
    }
}
}  // namespace crash_detail

// Starts a task without waiting for it. Whatever it throws reaches the crash
// handler instead of vanishing with the abandoned task.
template <typename T>
void unawaited(QCoro::Task<T>&& task) {
    crash_detail::guardDetached<T>(std::move(task));
}
