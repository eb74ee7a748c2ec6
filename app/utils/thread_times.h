#pragma once

#include <QtGlobal>
#include <algorithm>
#include <vector>

// Where a thread's time goes, as Linux counts it: running on a processor,
// waiting in a run queue for one, and the rest of the wall-clock time,
// blocked (asleep in the event loop, or waiting for a disk sync, a lock,
// another thread). Other programs that keep the processors busy lengthen
// the wait for a processor, not the blocked time, so a bound on the blocked
// time of an event-loop turn holds on a loaded machine, while a bound on its
// wall time cannot.
//
// Two more parts of a busy machine show as blocked time and are told apart,
// since neither is the program making its thread wait:
// - The event loop's own wait for events (the UI thread's poll). On a loaded
//   virtual machine a 1 ms wait there now and then ends 80 to 180 ms late,
//   with no other thread and no run queue involved: the machine did not wake
//   the thread. Time asleep there is idle, whatever its length.
// - The time the program's other threads spent waiting for a processor.
//   When the UI thread waits for another thread (Qt's painting hands large
//   fills to its thread pool and waits for them; a worker posting its result
//   holds the UI thread's event queue for a moment), that thread's run-queue
//   wait on a loaded machine lengthens the UI thread's wait by as much, the
//   slices' work itself taking well under a millisecond. That wait is taken
//   off the blocked time; the other thread's own running time and its own
//   waits for a disk or a lock are not, so the UI thread waiting for a
//   picture's decode (hundreds of milliseconds of a worker's processor
//   time) or for a lock a worker holds through a disk sync still counts.
//
// Read by the programs that watch the UI thread's turns: the benchmarks and
// the tests.
namespace thread_times {

struct Sample {
    qint64 wallNs = 0;
    qint64 runningNs = 0;
    qint64 waitingNs = 0;
    // Asleep in the event loop's wait for events (only on the thread that
    // runs the main event loop, see ThreadClock).
    qint64 idleNs = 0;
    // The process's other threads' waits for a processor, added up.
    qint64 othersWaitingNs = 0;
};

// The counters of the thread that made it; read them on that thread only.
class ThreadClock {
public:
    ThreadClock();
    ~ThreadClock();
    ThreadClock(const ThreadClock&) = delete;
    ThreadClock& operator=(const ThreadClock&) = delete;

    // Without the kernel's scheduler statistics the run-queue wait counts
    // as blocked. The idle time is counted on the thread of the main event
    // loop when it runs on GLib (Qt's default on Linux), from the first
    // clock made there on; elsewhere it stays 0.
    Sample now() const;

private:
    qint64 _othersWaitingNs() const;
    // /proc/self/task/<tid>/schedstat, kept open: read again from its start
    // it tells the counters of that moment.
    int _fd = -1;
    int _tid = 0;
    bool _countsIdle = false;
    // The other threads' counters as last read, and their growth so far.
    struct Other {
        int tid;
        int fd;
        qint64 lastWaitingNs;
    };
    // The listing of the process's threads (a DIR of /proc/self/task).
    void* _tasks = nullptr;
    mutable std::vector<Other> _others;
    mutable qint64 _othersGrowthNs = 0;
    mutable bool _othersSeen = false;
};

// The longest event-loop turn by each measure, from the ticks of a timer
// on the thread that made it: the wall time between two ticks, the
// thread's running time in it, and its blocked time (the wall time less
// the running, the run-queue and the idle time, less the other threads'
// run-queue time, see above). A quiet turn is blocked for next to nothing.
class TurnTimes {
public:
    TurnTimes();
    // A turn ended.
    void tick();
    // The longest of each, in nanoseconds; the turn under way counts too.
    qint64 longestWallNs() const { return std::max(_longest.wallNs, _sinceLast().wallNs); }
    qint64 longestRunningNs() const { return std::max(_longest.runningNs, _sinceLast().runningNs); }
    qint64 longestBlockedNs() const { return std::max(_longestBlockedNs, blockedNs(_sinceLast())); }
    // The longest turn's blocked time as the thread's counters alone tell
    // it, idle time and other threads' waits included (for reports).
    qint64 longestPlainBlockedNs() const { return std::max(_longestPlainBlockedNs, plainBlockedNs(_sinceLast())); }

    // The blocked part of a span.
    static qint64 blockedNs(const Sample& span) {
        const qint64 asleep = std::max<qint64>(0, plainBlockedNs(span) - span.idleNs);
        return std::max<qint64>(0, asleep - span.othersWaitingNs);
    }
    static qint64 plainBlockedNs(const Sample& span) {
        return std::max<qint64>(0, span.wallNs - span.runningNs - span.waitingNs);
    }

private:
    Sample _sinceLast() const;
    static Sample _between(const Sample& from, const Sample& to);
    ThreadClock _clock;
    Sample _last;
    Sample _longest;
    qint64 _longestBlockedNs = 0;
    qint64 _longestPlainBlockedNs = 0;
};

}  // namespace thread_times
