#include "utils/thread_times.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

namespace thread_times {

namespace {

qint64 clockNs(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// The run-queue wait in a schedstat file: "<running ns> <run-queue wait ns>
// <time slices>"; -1 when it cannot be read (a thread that ended).
qint64 waitingIn(int fd) {
    if (fd < 0) return -1;
    char text[96];
    const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    if (n <= 0) return -1;
    text[n] = '\0';
    char* after = nullptr;
    std::strtoll(text, &after, 10);
    char* end = nullptr;
    const long long waiting = std::strtoll(after, &end, 10);
    return end != after ? waiting : -1;
}

int openSchedstat(int tid) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/task/%d/schedstat", tid);
    return ::open(path, O_RDONLY | O_CLOEXEC);
}

// The calling thread's wall, processor and run-queue times, read together.
// A thread put off its processor while it reads (the read of the file is a
// system call, where the kernel switches threads) would pair a wall time
// from before the wait with counters from after it: a turn that only
// computed would show the wait as blocked. The reads are taken again until
// no such wait fell between them.
Sample readOwn(int fd) {
    constexpr qint64 kSteadyReadNs = 100000;
    constexpr int kReadAttempts = 8;
    Sample s;
    for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
        const qint64 before = clockNs(CLOCK_MONOTONIC);
        s.waitingNs = std::max<qint64>(0, waitingIn(fd));
        // The thread's processor clock rather than the file's first field:
        // the file's running time of a running thread lags by up to a
        // scheduler tick, the clock brings it up to date.
        s.runningNs = clockNs(CLOCK_THREAD_CPUTIME_ID);
        s.wallNs = clockNs(CLOCK_MONOTONIC);
        if (s.wallNs - before < kSteadyReadNs) break;
    }
    return s;
}

// ---- The main event loop's wait for events --------------------------------
//
// Qt's event loop on Linux runs on GLib, which waits for events through a
// poll function of its main context that can be replaced. The replacement
// below calls GLib's own and adds the time the main thread was blocked in
// it. GLib is looked up in the running process: nothing links against it,
// and without it (QT_NO_GLIB) nothing is counted.

struct PollFd {
    int fd;
    unsigned short events;
    unsigned short revents;
};
using PollFunc = int (*)(PollFd*, unsigned, int);

PollFunc g_glibPoll = nullptr;
int g_idleTid = 0;
int g_idleFd = -1;
std::atomic<qint64> g_idleNs{0};

int pollCountingIdle(PollFd* fds, unsigned count, int timeoutMs) {
    if (timeoutMs == 0 || gettid() != g_idleTid) return g_glibPoll(fds, count, timeoutMs);
    const Sample before = readOwn(g_idleFd);
    const int result = g_glibPoll(fds, count, timeoutMs);
    const Sample after = readOwn(g_idleFd);
    const qint64 blocked =
        (after.wallNs - before.wallNs) - (after.runningNs - before.runningNs) - (after.waitingNs - before.waitingNs);
    if (blocked > 0) g_idleNs.fetch_add(blocked, std::memory_order_relaxed);
    return result;
}

// Counts the main thread's idle time from now on; once, from the main thread
// (whose event loop runs on GLib's default context). True when it counts.
bool countMainThreadIdle() {
    static const bool counting = [] {
        if (gettid() != getpid()) return false;
        using ContextFunc = void* (*)();
        using GetPollFunc = PollFunc (*)(void*);
        using SetPollFunc = void (*)(void*, PollFunc);
        const auto defaultContext = reinterpret_cast<ContextFunc>(dlsym(RTLD_DEFAULT, "g_main_context_default"));
        const auto getPoll = reinterpret_cast<GetPollFunc>(dlsym(RTLD_DEFAULT, "g_main_context_get_poll_func"));
        const auto setPoll = reinterpret_cast<SetPollFunc>(dlsym(RTLD_DEFAULT, "g_main_context_set_poll_func"));
        if (!defaultContext || !getPoll || !setPoll) return false;
        void* context = defaultContext();
        g_glibPoll = context ? getPoll(context) : nullptr;
        if (!g_glibPoll) return false;
        g_idleFd = openSchedstat(int(gettid()));
        g_idleTid = int(gettid());
        setPoll(context, &pollCountingIdle);
        return true;
    }();
    return counting && gettid() == g_idleTid;
}

}  // namespace

ThreadClock::ThreadClock() : _tid(int(gettid())) {
    _fd = openSchedstat(_tid);
    _countsIdle = countMainThreadIdle();
    _tasks = ::opendir("/proc/self/task");
    _othersWaitingNs();
}

ThreadClock::~ThreadClock() {
    if (_fd >= 0) ::close(_fd);
    if (_tasks) ::closedir(static_cast<DIR*>(_tasks));
    for (const Other& o : _others) ::close(o.fd);
}

Sample ThreadClock::now() const {
    Sample s = readOwn(_fd);
    if (_countsIdle) s.idleNs = g_idleNs.load(std::memory_order_relaxed);
    s.othersWaitingNs = _othersWaitingNs();
    return s;
}

// The growth of the other threads' run-queue waits since the clock was
// made. A thread that appeared since the last reading counts from its start;
// one that ended takes its last part along.
qint64 ThreadClock::_othersWaitingNs() const {
    DIR* tasks = static_cast<DIR*>(_tasks);
    if (!tasks) return 0;
    ::rewinddir(tasks);
    while (const dirent* entry = ::readdir(tasks)) {
        const int tid = std::atoi(entry->d_name);
        if (tid <= 0 || tid == _tid) continue;
        const bool known = std::any_of(_others.begin(), _others.end(), [tid](const Other& o) { return o.tid == tid; });
        if (known) continue;
        const int fd = openSchedstat(tid);
        if (fd < 0) continue;
        _others.push_back({tid, fd, _othersSeen ? 0 : std::max<qint64>(0, waitingIn(fd))});
    }
    _othersSeen = true;
    for (auto it = _others.begin(); it != _others.end();) {
        const qint64 waiting = waitingIn(it->fd);
        if (waiting < 0) {
            ::close(it->fd);
            it = _others.erase(it);
            continue;
        }
        _othersGrowthNs += std::max<qint64>(0, waiting - it->lastWaitingNs);
        it->lastWaitingNs = waiting;
        ++it;
    }
    return _othersGrowthNs;
}

TurnTimes::TurnTimes() : _last(_clock.now()) {}

Sample TurnTimes::_sinceLast() const { return _between(_last, _clock.now()); }

Sample TurnTimes::_between(const Sample& from, const Sample& to) {
    return {to.wallNs - from.wallNs, to.runningNs - from.runningNs, to.waitingNs - from.waitingNs,
            to.idleNs - from.idleNs, to.othersWaitingNs - from.othersWaitingNs};
}

void TurnTimes::tick() {
    const Sample now = _clock.now();
    const Sample span = _between(_last, now);
    _last = now;
    _longest.wallNs = std::max(_longest.wallNs, span.wallNs);
    _longest.runningNs = std::max(_longest.runningNs, span.runningNs);
    _longestBlockedNs = std::max(_longestBlockedNs, blockedNs(span));
    _longestPlainBlockedNs = std::max(_longestPlainBlockedNs, plainBlockedNs(span));
}

}  // namespace thread_times
