#include "utils/thread_times.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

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
