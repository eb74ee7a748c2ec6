/*
 * Carries a stop signal out of the handler, where little is allowed, into the event loop, where
 * settings can be written. install() creates the socket pair and its notifier before it sets the
 * handlers, so a signal finds the channel ready.
 */
#include "core/QuitSignals.h"

#include "core/KV.h"

#include <QCoreApplication>
#include <QDebug>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <array>
#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace quit_signals {

namespace {

constexpr std::array kStopSignals = {SIGTERM, SIGINT, SIGHUP};

// [0] is written by the handler, [1] read by the event loop.
int g_pair[2] = {-1, -1};
// Not set back, so a second signal of any handled kind takes the default action.
volatile sig_atomic_t g_quitAsked = 0;

// Only async-signal-safe calls in here.
void onStopSignal(int sig) {
    if (g_quitAsked) {
        // The loop did not get there (it may be stuck): stop as asked.
        ::signal(sig, SIG_DFL);
        ::raise(sig);
        // A signal is blocked while its own handler runs, so the raised one takes effect after
        // this return.
        return;
    }
    g_quitAsked = 1;
    // write() may change errno, which the interrupted code may be about to read.
    const int savedErrno = errno;
    const char byte = char(sig);
    [[maybe_unused]] const ssize_t written = ::write(g_pair[0], &byte, 1);
    errno = savedErrno;
}

void quitInOrder() {
    char byte = 0;
    [[maybe_unused]] const ssize_t got = ::read(g_pair[1], &byte, 1);
    KV::flush();
    QCoreApplication::exit(0);
}

}  // namespace

bool install(QCoreApplication* app) {
    if (!app) return false;
    if (g_pair[0] >= 0) return true;
    // Non-blocking, so the handler cannot hang in write(); close-on-exec keeps the pair out of
    // programs started from here.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_pair) != 0) {
        qWarning() << "stop signals: no socket pair, errno" << errno;
        return false;
    }
    auto* notifier = new QSocketNotifier(g_pair[1], QSocketNotifier::Read, app);
    QObject::connect(notifier, &QSocketNotifier::activated, app, &quitInOrder);
    if (auto* gui = qobject_cast<QGuiApplication*>(app))
        QObject::connect(gui, &QGuiApplication::commitDataRequest, app, [] { KV::flush(); });
    struct sigaction action {};
    action.sa_handler = &onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    bool ok = true;
    for (const int sig : kStopSignals) {
        if (::sigaction(sig, &action, nullptr) != 0) {
            qWarning() << "stop signals: cannot handle signal" << sig << "errno" << errno;
            ok = false;
        }
    }
    return ok;
}

}  // namespace quit_signals
