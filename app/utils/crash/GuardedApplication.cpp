/*
 * Passes each event on to Qt and turns an exception escaping a handler into a crash report, after
 * which the event counts as not handled.
 */
#include "utils/crash/GuardedApplication.h"

#include "utils/crash/CrashHandler.h"
#include "utils/crash/stack_trace.h"

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        if (!CrashHandler::isRunning()) throw;
        CrashHandler::reportException(std::current_exception(), captureStackTrace());
        return false;
    }
}
