#pragma once

#include "core/json.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>
#include <string>

class QTimer;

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
    // Writes what is queued now; true when storage holds every value.
    virtual bool flush() { return true; }
    // True once after a load that found the stored values unreadable and
    // started from an empty store.
    virtual bool takeResetNotice() { return false; }
};

// Keeps the values in memory and writes them as one JSON file, atomically
// (write a temporary file, then rename), readable by the owner only. The file
// holds the login token, so its content is never printed.
//
// A write is a full rewrite with a disk sync (milliseconds), so changes are
// gathered for a short moment and written together: a burst of changes (a
// window resize, typing, a pushed configuration) costs one write. Pending
// changes are written when the application quits and when the store goes.
class JsonFilePreferencesStore : public IPreferencesStore {
public:
    // How long a change may wait in memory before it is written.
    static constexpr int kWriteDelayMs = 500;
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
    bool takeResetNotice() override;

    const QString& filePath() const { return _filePath; }
    // How many times the file was written since the store was made.
    int fileWrites() const { return _fileWrites; }
    // Where the unreadable file of the last load was kept (empty when none).
    const QString& damagedCopy() const { return _damagedCopy; }

private:
    bool _changed();
    bool _write();
    void _removeStaleTempFiles() const;
    QString _freeDamagedName() const;

    QString _filePath;
    Json _values = Json::object();
    bool _dirty = false;
    bool _lastWriteOk = true;
    bool _resetNotice = false;
    int _fileWrites = 0;
    QString _damagedCopy;
    std::unique_ptr<QTimer> _timer;
};
