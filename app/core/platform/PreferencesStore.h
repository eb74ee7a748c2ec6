#pragma once

#include "core/json.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>
#include <string>

class QThreadPool;
class QTimer;
template <typename T>
class QFutureWatcher;

// The platform's preferences store: a persistent map from text keys to typed
// values (text, 64-bit integer, double). KV is the only caller.
class IPreferencesStore {
public:
    virtual ~IPreferencesStore() = default;

    // Loads the stored values; true when the store is usable.
    virtual bool load() = 0;
    // The value under a key, or nothing.
    virtual std::optional<Json> get(const std::string& key) const = 0;
    virtual bool contains(const std::string& key) const = 0;
    // Every key held now.
    virtual std::vector<std::string> keys() const = 0;
    // Changes the value at once in memory (later reads see it) and queues
    // the write to persistent storage; false when storage is known to fail.
    virtual bool set(const std::string& key, Json value) = 0;
    virtual bool remove(const std::string& key) = 0;
    // Writes what is queued now (a write storage refused included); true
    // when storage holds every value.
    virtual bool flush() { return true; }
    // Calls `told` once the changes made so far were written or refused,
    // with whether storage holds them; at once when none waits. It is not
    // called when the store goes first.
    virtual void whenWritten(std::function<void(bool)> told) { told(true); }
    // True once after a load that found the stored values unreadable and
    // started from an empty store.
    virtual bool takeResetNotice() { return false; }
};

// Keeps the values in memory and writes them as one JSON file, atomically
// (a temporary file, synced to the disk, then renamed over the file),
// readable by the owner only. The file holds the login token, so its content
// is never printed.
//
// A write is a full rewrite with a disk sync, so changes are gathered for a
// short moment and written together: a burst of changes (a window resize,
// typing, a pushed configuration) costs one write. That write runs as a
// worker job on a writer of its own: the disk sync waits for every other
// write in flight on the device (the ledger's among them), often longer than
// a turn of the event loop may take. The job writes a snapshot of the values
// (their text) and hands back whether the disk took it, one job at a time.
//
// flush() writes on the calling thread, before it returns: for the keys that
// must be on the disk when their call returns (the app lock, the login), and
// at the end. It never waits for the writer: each snapshot is numbered when
// it is taken, and a write puts its file in place only when no newer one is
// there already, so an older snapshot never lands after a newer one whatever
// order the two end in. Pending changes are written when the application
// quits and when the store goes.
//
// Values the disk refused stay pending until a write succeeds: the next
// change's write, every flush() and the quit try them again (each write
// holds every value), and so does the store on its own, kRetryDelayMs apart
// and beside the UI thread, for as long as they are pending.
class JsonFilePreferencesStore : public IPreferencesStore {
public:
    // How long a change may wait in memory before it is written.
    static constexpr int kWriteDelayMs = 500;
    // How long values the disk refused wait before the store tries them
    // again on its own: room may come back at any time, but a disk that
    // stays full is asked at this pace, not in a loop.
    static constexpr int kRetryDelayMs = 3000;
    // A temporary file of a write older than this was left by a killed process.
    static constexpr int kStaleTempSeconds = 60;

    explicit JsonFilePreferencesStore(QString filePath);
    ~JsonFilePreferencesStore() override;
    JsonFilePreferencesStore(const JsonFilePreferencesStore&) = delete;
    JsonFilePreferencesStore& operator=(const JsonFilePreferencesStore&) = delete;

    bool load() override;
    std::optional<Json> get(const std::string& key) const override;
    bool contains(const std::string& key) const override;
    std::vector<std::string> keys() const override;
    bool set(const std::string& key, Json value) override;
    bool remove(const std::string& key) override;
    bool flush() override;
    void whenWritten(std::function<void(bool)> told) override;
    bool takeResetNotice() override;

    const QString& filePath() const { return _filePath; }
    // How many times the file was written since the store was made: each
    // write here, and each write beside the UI thread once its outcome is
    // back (one a newer write made needless, or the quit dropped, is not
    // counted).
    int fileWrites() const { return _fileWrites; }
    // Where the unreadable file of the last load was kept (empty when none).
    const QString& damagedCopy() const { return _damagedCopy; }
    // True while a write is with the writer (waiting for it or running) and
    // its outcome is not back.
    bool writing() const { return _writingBeside; }
    // The writer: one worker thread of its own, ended with the application.
    static QThreadPool& writerPool();

private:
    // What a write came to. A job the writer dropped at the quit, before it
    // started, gives the first; a write beside the UI thread that found a
    // newer snapshot in place puts nothing in place and gives the last.
    enum class WriteOutcome { Dropped, Written, Failed, Superseded };
    // Which snapshot is in place, shared by the UI thread and the writer.
    struct Landing;

    bool _changed();
    // Values in memory the file does not hold yet: changes not written, or
    // the last write refused.
    bool _pending() const { return _dirty || !_lastWriteOk; }
    // Tells the waiters for the changes up to `upTo` whether the disk holds them.
    void _tell(quint64 upTo, bool onDisk);
    void _writeBeside();
    void _writtenBeside();
    void _settleBeside();
    void _tryAgain();
    void _removeStaleTempFiles() const;
    QString _freeDamagedName() const;
    static WriteOutcome _writeInOrder(Landing& landing, const QString& path, const std::string& text,
                                      quint64 snapshot);

    QString _filePath;
    Json _values = Json::object();
    bool _dirty = false;
    bool _lastWriteOk = true;
    bool _resetNotice = false;
    bool _writingBeside = false;
    int _fileWrites = 0;
    // Changes counted since the store was made, and the count the write
    // beside the UI thread holds.
    quint64 _changes = 0;
    quint64 _changesWriting = 0;
    // Snapshots numbered since the store was made; the one with the writer;
    // the newest whose outcome the store took (later outcomes of older ones
    // say nothing of the values in memory).
    quint64 _snapshots = 0;
    quint64 _snapshotWriting = 0;
    quint64 _snapshotSettled = 0;
    std::shared_ptr<Landing> _landing;
    // whenWritten() callers, with the count of changes they wait for.
    std::vector<std::pair<quint64, std::function<void(bool)>>> _waiters;
    QString _damagedCopy;
    std::unique_ptr<QTimer> _timer;
    std::unique_ptr<QTimer> _retryTimer;
    std::unique_ptr<QFutureWatcher<WriteOutcome>> _written;
};
