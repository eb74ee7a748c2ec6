/*
 * Wraps SQLite's default file layer in one that counts syncs by thread and forwards the work. The
 * constructor registers the wrapper as the default, so connections opened afterwards reach
 * countedOpen(), which pairs each file with the system's own and gives it the forwarding method
 * table. SQLite then calls the file functions below, of which only fileSync() adds something of
 * its own. The destructor makes the system layer the default again. The counters and the layer are
 * static, so two DiskSyncs alive at once would disturb each other.
 */
#include "support/DiskSyncs.h"

#include "core/database/DBProvider.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// A file of the counting layer: its own methods first, then the system
// layer's file, which does the work.
struct CountedFile {
    // Must stay the first member: SQLite holds a sqlite3_file*, and the functions below cast that
    // pointer back to CountedFile.
    sqlite3_file base;
    sqlite3_file* real;
    bool ledger;
};

sqlite3_file* realOf(sqlite3_file* f) { return reinterpret_cast<CountedFile*>(f)->real; }
const sqlite3_io_methods* methodsOf(sqlite3_file* f) { return realOf(f)->pMethods; }

int fileClose(sqlite3_file* f) { return methodsOf(f)->xClose(realOf(f)); }
int fileRead(sqlite3_file* f, void* to, int n, sqlite3_int64 at) { return methodsOf(f)->xRead(realOf(f), to, n, at); }
int fileWrite(sqlite3_file* f, const void* from, int n, sqlite3_int64 at) {
    return methodsOf(f)->xWrite(realOf(f), from, n, at);
}
int fileTruncate(sqlite3_file* f, sqlite3_int64 size) { return methodsOf(f)->xTruncate(realOf(f), size); }
// Counts before forwarding, so a sync that fails counts too. A sync of a ledger file on the UI
// thread raises both here and ledgerHere; the same sync on another thread raises only elsewhere.
int fileSync(sqlite3_file* f, int flags) {
    const bool here = std::this_thread::get_id() == DiskSyncs::uiThread;
    ++(here ? DiskSyncs::here : DiskSyncs::elsewhere);
    if (here && reinterpret_cast<CountedFile*>(f)->ledger) ++DiskSyncs::ledgerHere;
    return methodsOf(f)->xSync(realOf(f), flags);
}
int fileSize(sqlite3_file* f, sqlite3_int64* size) { return methodsOf(f)->xFileSize(realOf(f), size); }
int fileLock(sqlite3_file* f, int level) { return methodsOf(f)->xLock(realOf(f), level); }
int fileUnlock(sqlite3_file* f, int level) { return methodsOf(f)->xUnlock(realOf(f), level); }
int fileReserved(sqlite3_file* f, int* out) { return methodsOf(f)->xCheckReservedLock(realOf(f), out); }
int fileControl(sqlite3_file* f, int op, void* arg) { return methodsOf(f)->xFileControl(realOf(f), op, arg); }
int fileSectorSize(sqlite3_file* f) { return methodsOf(f)->xSectorSize(realOf(f)); }
int fileCharacteristics(sqlite3_file* f) { return methodsOf(f)->xDeviceCharacteristics(realOf(f)); }
int fileShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
    return methodsOf(f)->xShmMap(realOf(f), page, size, extend, out);
}
int fileShmLock(sqlite3_file* f, int at, int n, int flags) { return methodsOf(f)->xShmLock(realOf(f), at, n, flags); }
void fileShmBarrier(sqlite3_file* f) { methodsOf(f)->xShmBarrier(realOf(f)); }
int fileShmUnmap(sqlite3_file* f, int drop) { return methodsOf(f)->xShmUnmap(realOf(f), drop); }
int fileFetch(sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
    return methodsOf(f)->xFetch(realOf(f), at, n, out);
}
int fileUnfetch(sqlite3_file* f, sqlite3_int64 at, void* p) { return methodsOf(f)->xUnfetch(realOf(f), at, p); }

// The leading 3 is the interface version, which tells SQLite that the shared memory and fetch
// entries exist. The entries are positional and must keep the order of sqlite3_io_methods.
const sqlite3_io_methods kCountedMethods = {
    3,           fileClose,       fileRead,       fileWrite,          fileTruncate, fileSync,
    fileSize,    fileLock,        fileUnlock,     fileReserved,       fileControl,  fileSectorSize,
    fileCharacteristics, fileShmMap, fileShmLock, fileShmBarrier,     fileShmUnmap, fileFetch,
    fileUnfetch,
};

sqlite3_vfs g_counting;

int countedOpen(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    auto* system = static_cast<sqlite3_vfs*>(vfs->pAppData);
    auto* counted = reinterpret_cast<CountedFile*>(file);
    // The system's file lies directly behind the CountedFile, in the same block SQLite allocated;
    // szOsFile, set in the constructor, makes room for both.
    counted->real = reinterpret_cast<sqlite3_file*>(counted + 1);
    counted->ledger = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    const int rc = system->xOpen(system, name, counted->real, flags, outFlags);
    // The system layer's own methods are those of version 3 (the shared
    // memory of the log and memory-mapped reads included).
    const bool opened = counted->real->pMethods != nullptr;
    EXPECT_TRUE(!opened || counted->real->pMethods->iVersion >= 3);
    // SQLite closes a file whose open failed if its methods are set, so they stay null exactly
    // when the system layer left its own null.
    counted->base.pMethods = opened ? &kCountedMethods : nullptr;
    return rc;
}

}  // namespace

DiskSyncs::DiskSyncs() {
    DBProvider::resetForTests();
    _system = sqlite3_vfs_find(nullptr);
    // Every other call of the system layer takes the layer it is given
    // only for its settings, which the copy shares.
    g_counting = *_system;
    // If CountedFile takes 24 bytes and the system's file 120, SQLite must set aside 144 for each
    // file.
    g_counting.szOsFile = int(sizeof(CountedFile)) + _system->szOsFile;
    g_counting.zName = "velmora_disk_syncs";
    g_counting.pNext = nullptr;
    // The way back for countedOpen(), which gets only the layer it was called through.
    g_counting.pAppData = _system;
    g_counting.xOpen = countedOpen;
    EXPECT_EQ(sqlite3_vfs_register(&g_counting, 1), SQLITE_OK);
    uiThread = std::this_thread::get_id();
    here = 0;
    ledgerHere = 0;
    elsewhere = 0;
}

DiskSyncs::~DiskSyncs() {
    DBProvider::resetForTests();
    // Registering a known layer again with 1 just makes it the default, so this happens before the
    // counting one goes.
    sqlite3_vfs_register(_system, 1);
    sqlite3_vfs_unregister(&g_counting);
}
