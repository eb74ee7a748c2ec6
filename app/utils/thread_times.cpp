#include "utils/thread_times.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace thread_times {

namespace {

qint64 clockNs(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

}  // namespace

ThreadClock::ThreadClock() {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/task/%d/schedstat", int(gettid()));
    _fd = ::open(path, O_RDONLY | O_CLOEXEC);
}

ThreadClock::~ThreadClock() {
    if (_fd >= 0) ::close(_fd);
}

Sample ThreadClock::now() const {
    // A thread put off its processor while it reads (the read of the file is
    // a system call, where the kernel switches threads) would pair a wall
    // time from before the wait with counters from after it: a turn that
    // only computed would show the wait as blocked. The reads are taken
    // again until no such wait fell between them.
    Sample s;
    for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
        const qint64 before = clockNs(CLOCK_MONOTONIC);
        s.waitingNs = _waitingNs();
        // The thread's processor clock rather than the file's first field:
        // the file's running time of a running thread lags by up to a
        // scheduler tick, the clock brings it up to date.
        s.runningNs = clockNs(CLOCK_THREAD_CPUTIME_ID);
        s.wallNs = clockNs(CLOCK_MONOTONIC);
        if (s.wallNs - before < kSteadyReadNs) break;
    }
    return s;
}

qint64 ThreadClock::_waitingNs() const {
    if (_fd < 0) return 0;
    // "<running ns> <run-queue wait ns> <time slices>"; the wait is up to
    // date while the thread runs (it grows only while the thread waits).
    char text[96];
    const ssize_t n = ::pread(_fd, text, sizeof text - 1, 0);
    if (n <= 0) return 0;
    text[n] = '\0';
    char* after = nullptr;
    std::strtoll(text, &after, 10);
    char* end = nullptr;
    const long long waiting = std::strtoll(after, &end, 10);
    return end != after ? waiting : 0;
}

TurnTimes::TurnTimes() : _last(_clock.now()) {}

Sample TurnTimes::_sinceLast() const { return _between(_last, _clock.now()); }

Sample TurnTimes::_between(const Sample& from, const Sample& to) {
    return {to.wallNs - from.wallNs, to.runningNs - from.runningNs, to.waitingNs - from.waitingNs};
}

void TurnTimes::tick() {
    const Sample now = _clock.now();
    const Sample span = _between(_last, now);
    _last = now;
    _longest.wallNs = std::max(_longest.wallNs, span.wallNs);
    _longest.runningNs = std::max(_longest.runningNs, span.runningNs);
    _longestBlockedNs = std::max(_longestBlockedNs, blockedNs(span));
}

}  // namespace thread_times
