#include "support/FullDisk.h"

#include "support/FileSyncs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <dlfcn.h>
#include <mutex>
#include <string>
#include <unistd.h>

namespace {

struct Disk {
    std::mutex mutex;
    // Read without the lock on every write of the program.
    std::atomic<bool> active{false};
    std::string folder;  // with a trailing slash
    qint64 freeBytes = 0;
    FullDisk::Refuse refuse = FullDisk::Refuse::Writes;
    int refusals = 0;
};

Disk& disk() {
    static Disk d;
    return d;
}

// The file behind a descriptor; a file made without a name (linked in place
// when complete) still reads as in its folder.
bool inFolder(int fd, const std::string& folder) {
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[PATH_MAX];
    const ssize_t n = ::readlink(link, target, sizeof target - 1);
    return n > 0 && std::string(target, size_t(n)).rfind(folder, 0) == 0;
}

// The C library's function of that name, found behind this program's.
template <typename Function>
Function realFunction(const char* name) {
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

// Whether the disk refuses writes of that kind now.
bool refuses(const Disk& d, bool positional) {
    return d.refuse == FullDisk::Refuse::AllWrites || (d.refuse == FullDisk::Refuse::Writes && !positional);
}

// Passes one write of `n` bytes on to the C library (`pass` writes the
// first bytes given), or refuses it as a full disk does.
template <typename Pass>
ssize_t writeOrRefuse(int fd, size_t n, bool positional, Pass pass) {
    Disk& d = disk();
    if (d.active.load(std::memory_order_acquire)) {
        std::unique_lock lock(d.mutex);
        if (d.active && refuses(d, positional) && inFolder(fd, d.folder)) {
            if (d.freeBytes <= 0 && n > 0) {
                ++d.refusals;
                errno = ENOSPC;
                return -1;
            }
            const ssize_t written = pass(std::min<size_t>(n, size_t(d.freeBytes)));
            if (written > 0) d.freeBytes -= written;
            return written;
        }
    }
    return pass(n);
}

// A call the C library lacks.
ssize_t missing() {
    errno = ENOSYS;
    return -1;
}

}  // namespace

extern "C" ssize_t write(int fd, const void* from, size_t n) {
    static const auto real = realFunction<ssize_t (*)(int, const void*, size_t)>("write");
    return writeOrRefuse(fd, n, false, [&](size_t fits) -> ssize_t {
        return real ? real(fd, from, fits) : missing();
    });
}

// SQLite writes its files at given places.
extern "C" ssize_t pwrite(int fd, const void* from, size_t n, off_t at) {
    static const auto real = realFunction<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    return writeOrRefuse(fd, n, true, [&](size_t fits) -> ssize_t {
        return real ? real(fd, from, fits, at) : missing();
    });
}

extern "C" ssize_t pwrite64(int fd, const void* from, size_t n, off64_t at) {
    static const auto real = realFunction<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
    return writeOrRefuse(fd, n, true, [&](size_t fits) -> ssize_t {
        return real ? real(fd, from, fits, at) : missing();
    });
}

FullDisk::FullDisk(const QString& folder, qint64 freeBytes, Refuse refuse) {
    Disk& d = disk();
    std::lock_guard lock(d.mutex);
    EXPECT_FALSE(d.active) << "one FullDisk at a time";
    d.folder = folder.toStdString();
    if (d.folder.empty() || d.folder.back() != '/') d.folder += '/';
    d.freeBytes = freeBytes;
    d.refuse = refuse;
    d.refusals = 0;
    d.active = true;
    // Syncs are refused by the program's fsync and fdatasync, which live
    // with FileSyncs: this keeps them in every program that uses a FullDisk.
    EXPECT_TRUE(refuse != Refuse::Syncs || FileSyncs::standInsLinked());
}

FullDisk::~FullDisk() {
    Disk& d = disk();
    std::lock_guard lock(d.mutex);
    d.active = false;
}

int FullDisk::refusals() const {
    std::lock_guard lock(disk().mutex);
    return disk().refusals;
}

bool FullDisk::refusesSync(int fd) {
    Disk& d = disk();
    if (!d.active.load(std::memory_order_acquire)) return false;
    std::lock_guard lock(d.mutex);
    if (!d.active || d.refuse != Refuse::Syncs || !inFolder(fd, d.folder)) return false;
    ++d.refusals;
    return true;
}
