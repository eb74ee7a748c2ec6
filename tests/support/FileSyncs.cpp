/*
 * Replaces the program's fsync and fdatasync: while a watch is active, a call is matched by its
 * file's path against one folder, counted by calling thread, and perhaps held back or used to run
 * a test's action. It is then refused for a FullDisk or handed to the C library. The two C
 * functions have no object to reach, so a FileSyncs object only sets and reads one shared state,
 * guarded by its mutex.
 */
#include "support/FileSyncs.h"

#include "support/FullDisk.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <dlfcn.h>
#include <limits.h>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <unistd.h>

namespace {

struct Watch {
    std::mutex mutex;
    std::condition_variable released;
    bool active = false;
    std::string folder;  // with a trailing slash
    std::thread::id uiThread;
    int here = 0;
    int elsewhere = 0;
    bool holding = false;
    int holdMs = 0;
    int heldNow = 0;
    std::function<void()> duringHere;
};

Watch& watch() {
    static Watch w;
    return w;
}

// The file behind a descriptor. A file the system made without a name (a
// temporary file linked in place when complete) still reads as in its folder.
std::string pathOf(int fd) {
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[PATH_MAX];
    // readlink adds no terminator, so the text is built from the length it returns.
    const ssize_t n = ::readlink(link, target, sizeof target - 1);
    return n > 0 ? std::string(target, size_t(n)) : std::string();
}

void countAndMaybeHold(int fd) {
    Watch& w = watch();
    std::unique_lock lock(w.mutex);
    if (!w.active) return;
    const std::string path = pathOf(fd);
    // The folder's trailing slash keeps neighbours out: with "/tmp/a/" watched, "/tmp/ab/x" does
    // not match.
    if (path.rfind(w.folder, 0) != 0) return;
    const bool here = std::this_thread::get_id() == w.uiThread;
    ++(here ? w.here : w.elsewhere);
    if (here && w.duringHere) {
        // Taken out before it runs, so a sync made inside the action does not start it again. The
        // unlock lets the action and other threads' syncs take this mutex, which is not recursive.
        const std::function<void()> act = std::exchange(w.duringHere, nullptr);
        lock.unlock();
        act();
        return;
    }
    if (here || !w.holding) return;
    ++w.heldNow;
    // Waiting gives up the mutex, so release() and the getters can get in. The sync was counted
    // before this, and after holdMs it goes on by itself.
    w.released.wait_for(lock, std::chrono::milliseconds(w.holdMs), [&] { return !w.holding; });
    --w.heldNow;
}

using SyncFunction = int (*)(int);

int passOn(const char* name, int fd) {
    // Comes before the refusal, so a refused sync is counted too.
    countAndMaybeHold(fd);
    if (FullDisk::refusesSync(fd)) {
        errno = EIO;
        return -1;
    }
    // The C library's own, found behind this program's.
    auto real = reinterpret_cast<SyncFunction>(::dlsym(RTLD_NEXT, name));
    return real ? real(fd) : -1;
}

}  // namespace

extern "C" int fsync(int fd) { return passOn("fsync", fd); }
extern "C" int fdatasync(int fd) { return passOn("fdatasync", fd); }

bool FileSyncs::standInsLinked() { return true; }

FileSyncs::FileSyncs(const QString& folder) {
    Watch& w = watch();
    std::lock_guard lock(w.mutex);
    EXPECT_FALSE(w.active) << "one FileSyncs at a time";
    w.folder = folder.toStdString();
    if (w.folder.empty() || w.folder.back() != '/') w.folder += '/';
    w.uiThread = std::this_thread::get_id();
    w.here = w.elsewhere = w.heldNow = 0;
    w.holding = false;
    w.duringHere = nullptr;
    w.active = true;
}

FileSyncs::~FileSyncs() {
    // Must come before the lock below, since release() takes the same mutex.
    release();
    Watch& w = watch();
    std::lock_guard lock(w.mutex);
    w.duringHere = nullptr;
    w.active = false;
}

int FileSyncs::here() const {
    std::lock_guard lock(watch().mutex);
    return watch().here;
}

int FileSyncs::elsewhere() const {
    std::lock_guard lock(watch().mutex);
    return watch().elsewhere;
}

void FileSyncs::holdElsewhere(int maxMs) {
    std::lock_guard lock(watch().mutex);
    watch().holdMs = maxMs;
    watch().holding = true;
}

void FileSyncs::release() {
    {
        std::lock_guard lock(watch().mutex);
        watch().holding = false;
    }
    watch().released.notify_all();
}

void FileSyncs::duringNextSyncHere(std::function<void()> act) {
    std::lock_guard lock(watch().mutex);
    watch().duringHere = std::move(act);
}

int FileSyncs::heldNow() const {
    std::lock_guard lock(watch().mutex);
    return watch().heldNow;
}
