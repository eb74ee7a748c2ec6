#include "utils/thread_times.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <csignal>
#include <future>
#include <thread>
#include <vector>

#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Threads that keep every processor busy while they live, as other programs
// on a loaded machine do.
class BusyLoops {
public:
    explicit BusyLoops(unsigned count) {
        for (unsigned i = 0; i < count; ++i)
            _threads.emplace_back([this] {
                while (!_stop.load(std::memory_order_relaxed)) {
                }
            });
    }
    ~BusyLoops() {
        _stop = true;
        for (std::thread& t : _threads) t.join();
    }

private:
    std::atomic<bool> _stop{false};
    std::vector<std::thread> _threads;
};

// Other programs that keep processors busy while they live: processes of
// their own, so that their waits for a processor are not this program's
// threads'. With a processor given, all of them run there.
class BusyPrograms {
public:
    explicit BusyPrograms(unsigned count, int processor = -1) {
        for (unsigned i = 0; i < count; ++i) {
            const pid_t pid = fork();
            if (pid == 0) {
                if (processor >= 0) pinTo(processor);
                for (;;) {
                }
            }
            if (pid > 0) _pids.push_back(pid);
        }
    }
    ~BusyPrograms() {
        for (const pid_t pid : _pids) kill(pid, SIGKILL);
        for (const pid_t pid : _pids) waitpid(pid, nullptr, 0);
    }
    static void pinTo(int processor) {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(processor, &one);
        sched_setaffinity(0, sizeof one, &one);
    }

private:
    std::vector<pid_t> _pids;
};

qint64 threadCpuNs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// A worker that spends `cpuMs` of its own processor time, as a picture's
// decode does, and then hands its result over; with a processor given it
// runs there at the lowest priority, so that a busy program there keeps it
// waiting for its turn far longer than it works. It lives on until the
// object goes, as the threads of a pool do.
class Worker {
public:
    explicit Worker(int cpuMs, int processor = -1) {
        _thread = std::thread([this, cpuMs, processor] {
            if (processor >= 0) {
                BusyPrograms::pinTo(processor);
                setpriority(PRIO_PROCESS, 0, 19);
            }
            const qint64 start = threadCpuNs();
            volatile unsigned sum = 0;
            while (threadCpuNs() - start < qint64(cpuMs) * 1000000) sum = sum + 1;
            _done.set_value();
            _leave.get_future().wait();
        });
    }
    ~Worker() {
        _leave.set_value();
        _thread.join();
    }
    void waitForItsResult() { _done.get_future().wait(); }

private:
    std::promise<void> _done;
    std::promise<void> _leave;
    std::thread _thread;
};

// Work of a few tens of microseconds, a short turn.
void shortWork() {
    volatile unsigned sum = 0;
    for (unsigned i = 0; i < 20000; ++i) sum = sum + i;
}

}  // namespace

// Beside busy loops a thread that never sleeps is put off its processor now
// and then, often while it reads its counters (a system call). A wall time
// read before such a wait with a run-queue time read after it showed the
// wait as several milliseconds "blocked" in a turn that only computed, and
// the next turn, whose wall time held the wait already counted, as blocked
// for less than nothing, dozens of times a second. Readings taken together
// never give a turn less than nothing; a turn that really sleeps still
// counts in full.
TEST(ThreadTimesTest, ReadingsOnALoadedMachineAgreeWithEachOther) {
    using thread_times::Sample;
    const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
    int turns = 0;
    std::vector<qint64> impossible;
    {
        BusyLoops load(2 * processors);
        thread_times::ThreadClock clock;
        Sample last = clock.now();
        QElapsedTimer spent;
        spent.start();
        while (spent.elapsed() < 1200) {
            shortWork();
            const Sample now = clock.now();
            const qint64 blocked =
                (now.wallNs - last.wallNs) - (now.runningNs - last.runningNs) - (now.waitingNs - last.waitingNs);
            if (blocked < -500'000) impossible.push_back(blocked / 1000);
            last = now;
            ++turns;
        }
    }
    EXPECT_TRUE(impossible.empty()) << "of " << turns << " turns, these were blocked for less than nothing (us): "
                                    << ::testing::PrintToString(impossible);

    thread_times::TurnTimes sleeping;
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    sleeping.tick();
    EXPECT_GE(sleeping.longestBlockedNs(), 59'000'000) << "a turn asleep for 60 ms";
}

// A turn that waits for another thread's work, as for a picture decoded on a
// worker, is blocked for as long as that work runs, on a quiet machine and
// beside busy programs alike: only the worker's wait for a processor is not
// the program's.
TEST(ThreadTimesTest, AWaitForAWorkersResultCountsAsBlockedLoadedOrNot) {
    const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
    for (const unsigned busy : {0u, 3 * processors}) {
        SCOPED_TRACE(::testing::Message() << busy << " busy programs");
        BusyPrograms load(busy);
        thread_times::TurnTimes turns;
        Worker decode(150);
        decode.waitForItsResult();
        turns.tick();
        EXPECT_GE(turns.longestBlockedNs(), 120'000'000) << "a wait for 150 ms of a worker's work";
        EXPECT_GE(turns.longestPlainBlockedNs(), turns.longestBlockedNs());
    }
}

// A wait for another thread that needs next to no work, but that a busy
// program keeps from its processor (Qt's painting waits so for its fills'
// slices), is the machine's, not the program's.
TEST(ThreadTimesTest, AWaitForAThreadKeptFromAProcessorIsNotBlocked) {
    const int processor = sched_getcpu() == 0 ? 1 : 0;
    BusyPrograms load(1, processor);
    thread_times::TurnTimes turns;
    Worker slice(4, processor);
    slice.waitForItsResult();
    turns.tick();
    EXPECT_GE(turns.longestPlainBlockedNs(), 30'000'000) << "the worker was not kept waiting, nothing is shown";
    EXPECT_LT(turns.longestBlockedNs(), 15'000'000) << "plain: " << turns.longestPlainBlockedNs() / 1000000 << " ms";
}

// The event loop's wait for events is idle, however long the machine takes
// to end it; a sleep outside it still counts.
TEST(ThreadTimesTest, TheEventLoopsWaitForEventsIsIdle) {
    thread_times::TurnTimes turns;
    QEventLoop loop;
    QTimer::singleShot(60, &loop, &QEventLoop::quit);
    loop.exec();
    turns.tick();
    EXPECT_GE(turns.longestPlainBlockedNs(), 50'000'000);
    EXPECT_LT(turns.longestBlockedNs(), 10'000'000);

    thread_times::TurnTimes sleeping;
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    sleeping.tick();
    EXPECT_GE(sleeping.longestBlockedNs(), 59'000'000) << "a turn asleep for 60 ms outside the event loop";
}
