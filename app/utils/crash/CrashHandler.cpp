/*
 * Catches errors that escape the root function or reach std::terminate, turns them into text and
 * passes them to the registered handlers. Every path meets in reportError, which logs, filters
 * repeats and then dispatches. run must come first, since without its options errors are only
 * logged; stop returns to that state. Handlers run as independent coroutines, so one that is slow
 * or fails does not hold up the rest once it suspends.
 */
#include "utils/crash/CrashHandler.h"

#include "core/Clock.h"
#include "utils/crash/stack_trace.h"

#include <QCoreApplication>
#include <QDebug>
#include <QTimer>
#include <algorithm>
#include <cstdlib>

void CrashHandler::run(CrashHandlerOptions options, const std::function<void()>& root) {
    _options = std::move(options);
    _acceptedAt.clear();
    // Installed only once: a second run would otherwise save _onTerminate as the previous handler,
    // and stop would put it back instead of the real one.
    if (!_previousTerminate) _previousTerminate = std::set_terminate(&CrashHandler::_onTerminate);
    try {
        if (root) root();
    } catch (...) {
        reportException(std::current_exception(), captureStackTrace());
    }
}

void CrashHandler::stop() {
    _options.reset();
    _acceptedAt.clear();
    if (_previousTerminate) {
        std::set_terminate(_previousTerminate);
        _previousTerminate = nullptr;
    }
}

QString CrashHandler::describe(std::exception_ptr error) {
    // Rethrowing a null exception_ptr is undefined behaviour, so it is answered before the try.
    if (!error) return QStringLiteral("unknown error");
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (const QString& s) {
        return s;
    } catch (const char* s) {
        return QString::fromUtf8(s);
    } catch (...) {
        return QStringLiteral("unknown exception");
    }
}

void CrashHandler::reportException(std::exception_ptr error, const std::optional<QString>& stackTrace) {
    reportError(describe(error), stackTrace);
}

void CrashHandler::reportError(const QString& error, const std::optional<QString>& stackTrace) {
    qWarning().noquote() << "uncaught error:" << error;
    if (!_options) return;
    const qint64 now = Clock::nowMs();
    if (_isDuplicate(error, now)) {
        qDebug().noquote() << "crash handler: same error within" << _options->duplicateWindowMs << "ms, skipped";
        return;
    }
    // Only accepted errors are stamped, so repeats do not extend the window. With a window of 5000
    // ms and an error accepted at 0, a repeat at 3000 is skipped and one at 5000 is reported.
    _acceptedAt[error] = now;
    _dispatch(CrashReport{error, stackTrace, Clock::now(), _options->platform});
}

bool CrashHandler::_isDuplicate(const QString& error, qint64 nowMs) {
    const auto it = _acceptedAt.find(error);
    // The key is the message alone; the same text with another stack trace still counts as a
    // repeat.
    return it != _acceptedAt.end() && nowMs - it->second < _options->duplicateWindowMs;
}

void CrashHandler::_dispatch(const CrashReport& report) {
    for (const auto& handler : _options->handlers) {
        const auto platforms = handler->supportedPlatforms();
        if (std::find(platforms.begin(), platforms.end(), report.platform) == platforms.end()) {
            qDebug().noquote() << "crash handler:" << handler->name() << "is not supported on"
                               << appPlatformName(report.platform);
            continue;
        }
        // The returned task is not awaited: each handler runs up to its first suspension, then the
        // loop moves on.
        _runHandler(handler, report, _options->handlerTimeoutMs);
    }
}

// Arguments are taken by value because the coroutine can go on after _dispatch and its references
// are gone.
QCoro::Task<> CrashHandler::_runHandler(std::shared_ptr<ReportHandler> handler, CrashReport report, int timeoutMs) {
    // Shared by the coroutine and the timer callback, since either may finish last. The timer only
    // logs a warning and does not cancel the handler.
    auto finished = std::make_shared<bool>(false);
    const QString name = handler->name();
    QTimer::singleShot(timeoutMs, QCoreApplication::instance(), [finished, name] {
        if (!*finished) qWarning().noquote() << "crash handler:" << name << "did not finish in time, abandoned";
    });
    try {
        co_await handler->handle(std::move(report));
    } catch (...) {
        // Reporting a handler's own failure as a crash could loop; print it.
        qWarning().noquote() << "crash handler:" << name << "failed:" << describe(std::current_exception());
    }
    *finished = true;
}

void CrashHandler::_onTerminate() {
    // An uncaught exception is still current here; a direct call of std::terminate has none and
    // gets a fixed text.
    if (auto current = std::current_exception()) {
        reportException(current, captureStackTrace());
    } else {
        reportError(QStringLiteral("std::terminate called"), captureStackTrace());
    }
    // A terminate handler must not return, so the process ends here after reporting.
    std::abort();
}
