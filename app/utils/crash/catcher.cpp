/*
 * Assembles the crash handler's options, connects the platform's native error source when there is
 * one, and only then starts the root, so native errors already have a route while the root starts.
 */
#include "utils/crash/catcher.h"

#include "core/platform/PlatformServices.h"
#include "utils/crash/AppCenterReportHandler.h"
#include "utils/crash/CrashHandler.h"

void initCatcher(const std::function<void()>& startRoot) {
    CrashHandlerOptions options;
    options.handlers.push_back(std::make_shared<AppCenterReportHandler>());
    options.handlerTimeoutMs = 5000;
    options.duplicateWindowMs = 3000;
    // A platform that catches errors natively feeds them in here too.
    if (auto* native = Platform::crashCatching())
        native->install([](const QString& error, const QString& stack) { CrashHandler::reportError(error, stack); });
    CrashHandler::run(std::move(options), startRoot);
}
