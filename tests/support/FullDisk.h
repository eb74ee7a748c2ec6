#pragma once

#include <QString>

// Stands for a full disk under one folder while it lives. The test program
// has its own write() for this, which passes every call on to the C
// library's but refuses writes to the files in the folder with ENOSPC once
// `freeBytes` have been written there; a write that crosses that point is
// cut short first, as the kernel does. Writes elsewhere pass untouched.
// SQLite writes the ledger at given places (pwrite64): those are refused too
// only when asked (Refuse::AllWrites), since the ledger shares its folder
// with the settings file. It
// can also stand for a device that fails at write-back: the syncs of those
// files are then refused with EIO (the fsync and fdatasync of FileSyncs ask
// it). One lives at a time.
class FullDisk {
public:
    enum class Refuse { Writes, AllWrites, Syncs };

    explicit FullDisk(const QString& folder, qint64 freeBytes = 0, Refuse refuse = Refuse::Writes);
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    // Writes and syncs refused so far: a test sees that the fault it meant
    // was met.
    int refusals() const;

    // Whether a sync of the file behind `fd` is to be refused now.
    static bool refusesSync(int fd);
};
