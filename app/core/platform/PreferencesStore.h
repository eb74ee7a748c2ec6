#pragma once

#include "core/json.h"

#include <QString>
#include <optional>
#include <string>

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
    // Writes through to persistent storage; false when that failed (the
    // value is still held in memory, so later reads see it).
    virtual bool set(const std::string& key, Json value) = 0;
    virtual bool remove(const std::string& key) = 0;
};

// Keeps the values in memory and writes them as one JSON file, atomically
// (write a temporary file, then rename), readable by the owner only. The file
// holds the login token, so its content is never printed.
class JsonFilePreferencesStore : public IPreferencesStore {
public:
    explicit JsonFilePreferencesStore(QString filePath);

    bool load() override;
    std::optional<Json> get(const std::string& key) const override;
    bool contains(const std::string& key) const override;
    bool set(const std::string& key, Json value) override;
    bool remove(const std::string& key) override;

    const QString& filePath() const { return _filePath; }

private:
    bool _flush();

    QString _filePath;
    Json _values = Json::object();
};
