#include "core/platform/PreferencesStore.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

JsonFilePreferencesStore::JsonFilePreferencesStore(QString filePath) : _filePath(std::move(filePath)) {}

bool JsonFilePreferencesStore::load() {
    _values = Json::object();
    QFile file(_filePath);
    if (!file.exists()) {
        return QDir().mkpath(QFileInfo(_filePath).absolutePath());
    }
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning() << "settings: cannot read" << _filePath << file.errorString();
        return false;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    Json parsed = Json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        // Keep the damaged file for inspection instead of overwriting it with
        // an empty store at the next write.
        const QString aside = _filePath + QStringLiteral(".damaged");
        QFile::remove(aside);
        QFile::rename(_filePath, aside);
        qWarning() << "settings: the settings file was damaged and was moved to" << aside;
        return true;
    }
    _values = std::move(parsed);
    return true;
}

std::optional<Json> JsonFilePreferencesStore::get(const std::string& key) const {
    auto it = _values.find(key);
    if (it == _values.end()) return std::nullopt;
    return *it;
}

bool JsonFilePreferencesStore::contains(const std::string& key) const { return _values.contains(key); }

bool JsonFilePreferencesStore::set(const std::string& key, Json value) {
    _values[key] = std::move(value);
    return _flush();
}

bool JsonFilePreferencesStore::remove(const std::string& key) {
    _values.erase(key);
    return _flush();
}

bool JsonFilePreferencesStore::_flush() {
    QSaveFile file(_filePath);
    if (!file.open(QIODevice::WriteOnly)) {
        qWarning() << "settings: cannot write" << _filePath << file.errorString();
        return false;
    }
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const std::string text = jsonutil::dump(_values);
    if (file.write(text.data(), qint64(text.size())) != qint64(text.size())) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        qWarning() << "settings: cannot save" << _filePath << file.errorString();
        return false;
    }
    QFile::setPermissions(_filePath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}
