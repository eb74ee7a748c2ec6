#pragma once

#include <QtGlobal>
#include <algorithm>

// Where a thread's time goes, as Linux counts it: running on a processor,
// waiting in a run queue for one, and the rest of the wall-clock time,
// blocked (asleep in the event loop, or waiting for a disk sync, a lock,
// another thread). Other programs that keep the processors busy lengthen
// the wait for a processor, not the blocked time, so a bound on the blocked
// time of an event-loop turn holds on a loaded machine, while a bound on its
// wall time cannot.
//
// Read by the programs that watch the UI thread's turns: the benchmarks and
// the tests.
namespace thread_times {

struct Sample {
    qint64 wallNs = 0;
    qint64 runningNs = 0;
    qint64 waitingNs = 0;
};

// The counters of the thread that made it; read them on that thread only.
class ThreadClock {
public:
    ThreadClock();
    ~ThreadClock();
    ThreadClock(const ThreadClock&) = delete;
    ThreadClock& operator=(const ThreadClock&) = delete;

    // Without the kernel's scheduler statistics the run-queue wait counts
    // as blocked.
    Sample now() const;

private:
    // Reads that took longer than this had the thread off its processor.
    static constexpr qint64 kSteadyReadNs = 100000;
    static constexpr int kReadAttempts = 8;
    qint64 _waitingNs() const;
    // /proc/self/task/<tid>/schedstat, kept open: read again from its start
    // it tells the counters of that moment.
    int _fd = -1;
};

// The longest event-loop turn by each measure, from the ticks of a timer
// on the thread that made it: the wall time between two ticks, the
// thread's running time in it, and its blocked time (the wall time less
// the running and the run-queue time). The time between ticks holds the
// loop's idle wait for the timer, so the blocked time of a quiet turn is
// the timer's interval.
class TurnTimes {
public:
    TurnTimes();
    // A turn ended.
    void tick();
    // The longest of each, in nanoseconds; the turn under way counts too.
    qint64 longestWallNs() const { return std::max(_longest.wallNs, _sinceLast().wallNs); }
    qint64 longestRunningNs() const { return std::max(_longest.runningNs, _sinceLast().runningNs); }
    qint64 longestBlockedNs() const { return std::max(_longestBlockedNs, blockedNs(_sinceLast())); }

    // The blocked part of a span.
    static qint64 blockedNs(const Sample& span) {
        return std::max<qint64>(0, span.wallNs - span.runningNs - span.waitingNs);
    }

private:
    Sample _sinceLast() const;
    static Sample _between(const Sample& from, const Sample& to);
    ThreadClock _clock;
    Sample _last;
    Sample _longest;
    qint64 _longestBlockedNs = 0;
};

}  // namespace thread_times
