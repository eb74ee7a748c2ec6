#pragma once

#include <atomic>
#include <thread>

struct sqlite3_vfs;

// Counts the disk syncs SQLite asks for (fsync, fdatasync) while it lives:
// a file layer of its own is every new connection's, passing all work to
// the system's layer and counting each sync by where it was asked for. The
// ledger is closed when it begins and ends, so the application's connection
// opens through it and nothing outlives it.
class DiskSyncs {
public:
    DiskSyncs();
    ~DiskSyncs();
    DiskSyncs(const DiskSyncs&) = delete;
    DiskSyncs& operator=(const DiskSyncs&) = delete;

    // Syncs on the thread that made it (the UI thread), of any file, since
    // the start or the last take().
    int take() { return here.exchange(0); }
    // Syncs of a ledger file itself, not its log, on the UI thread: a
    // checkpoint's, which copies the log into it (or the schema's of a new
    // file).
    int ledgerSyncsHere() const { return ledgerHere; }
    // Syncs of any file on other threads.
    int syncsElsewhere() const { return elsewhere; }

    static inline std::thread::id uiThread;
    static inline std::atomic<int> here{0};
    static inline std::atomic<int> ledgerHere{0};
    static inline std::atomic<int> elsewhere{0};

private:
    sqlite3_vfs* _system = nullptr;
};
