#pragma once

#include "utils/crash/CrashReport.h"

#include <QString>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

struct CrashHandlerOptions {
    std::vector<std::shared_ptr<ReportHandler>> handlers;
    // A handler still running after this is abandoned with a warning.
    int handlerTimeoutMs = 5000;
    // A report whose text equals one accepted this recently is skipped.
    int duplicateWindowMs = 3000;
    AppPlatform platform = currentAppPlatform();
};

// The process-wide catcher of uncaught errors. Errors reach it from three
// hooks: events and slots (GuardedApplication::notify), tasks started without
// waiting (unawaited) and std::terminate. Every report is printed, repeated
// texts within the duplicate window are dropped, and the rest go to the
// handlers of the running platform without asking the user anything.
class CrashHandler {
public:
    // Starts catching with these options and runs the root inside the guard.
    static void run(CrashHandlerOptions options, const std::function<void()>& root);
    static bool isRunning() { return _options.has_value(); }

    static void reportError(const QString& error, const std::optional<QString>& stackTrace = std::nullopt);
    static void reportException(std::exception_ptr error, const std::optional<QString>& stackTrace = std::nullopt);

    // The text of an exception: what() of a std::exception.
    static QString describe(std::exception_ptr error);

    // Tests: stop catching and forget the accepted reports.
    static void stop();

private:
    static bool _isDuplicate(const QString& error, qint64 nowMs);
    static void _dispatch(const CrashReport& report);
    static QCoro::Task<> _runHandler(std::shared_ptr<ReportHandler> handler, CrashReport report, int timeoutMs);
    [[noreturn]] static void _onTerminate();

    static inline std::optional<CrashHandlerOptions> _options;
    static inline std::map<QString, qint64> _acceptedAt;
    static inline std::terminate_handler _previousTerminate = nullptr;
};
