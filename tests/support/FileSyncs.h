#pragma once

#include <QString>
#include <functional>

// Counts the disk syncs (fsync, fdatasync) of the files in one folder while
// it lives, by the thread that asked: the one that made it (the UI thread) or
// any other. The test program has its own fsync and fdatasync for this: they
// count and pass every call on to the C library's (unless a FullDisk refuses
// the sync). Syncs of other files pass uncounted. One lives at a time.
//
// It can also stand for a slow disk: a sync on another thread then waits for
// release(), or at most the given time, so the UI thread meets a write in
// flight.
class FileSyncs {
public:
    explicit FileSyncs(const QString& folder);
    ~FileSyncs();
    FileSyncs(const FileSyncs&) = delete;
    FileSyncs& operator=(const FileSyncs&) = delete;

    int here() const;
    int elsewhere() const;

    // Syncs on other threads wait from now on, each at most `maxMs`.
    void holdElsewhere(int maxMs);
    // Lets the waiting syncs go and stops holding.
    void release();
    // Syncs on other threads waiting now.
    int heldNow() const;
    // Runs `act` inside the next sync made on the UI thread, once: another
    // thread can then end its work while the UI thread is in the middle of
    // a write. It must process no events.
    void duringNextSyncHere(std::function<void()> act);

    // True: a program that calls it links the stand-ins above (FullDisk
    // refuses syncs through them).
    static bool standInsLinked();
};
