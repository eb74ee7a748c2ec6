#include "core/platform/PreferencesStore.h"

#include "core/json_parse.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTimer>
#include <string_view>
#include <utility>

JsonFilePreferencesStore::JsonFilePreferencesStore(QString filePath) : _filePath(std::move(filePath)) {}

JsonFilePreferencesStore::~JsonFilePreferencesStore() { flush(); }

bool JsonFilePreferencesStore::load() {
    flush();
    _values = Json::object();
    _dirty = false;
    _removeStaleTempFiles();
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
    // A file nested deep enough would overflow the stack of every later copy
    // of the values; it counts as damaged like any other unreadable text.
    Json parsed = jsonutil::parseGuardedOrDiscard(std::string_view(bytes.constData(), size_t(bytes.size())));
    if (parsed.is_discarded() || !parsed.is_object()) {
        // Keep the damaged file for inspection instead of overwriting it with
        // an empty store at the next write; earlier damaged copies stay too.
        const QString aside = _freeDamagedName();
        if (QFile::rename(_filePath, aside)) {
            _damagedCopy = aside;
            qWarning() << "settings: the settings file was damaged and was moved to" << aside;
        } else {
            qWarning() << "settings: the settings file was damaged and could not be moved aside";
        }
        _resetNotice = true;
        return true;
    }
    _values = std::move(parsed);
    return true;
}

QString JsonFilePreferencesStore::_freeDamagedName() const {
    const QString base = _filePath + QStringLiteral(".damaged");
    if (!QFileInfo::exists(base)) return base;
    for (int n = 1;; ++n) {
        const QString candidate = base + QLatin1Char('.') + QString::number(n);
        if (!QFileInfo::exists(candidate)) return candidate;
    }
}

// A write killed between creating its temporary file and the rename leaves
// that file behind, with the login token in it. Only files old enough that no
// running write can own them are removed.
void JsonFilePreferencesStore::_removeStaleTempFiles() const {
    const QFileInfo target(_filePath);
    const QDir dir = target.absoluteDir();
    if (!dir.exists()) return;
    const QRegularExpression tempName(QLatin1Char('^') + QRegularExpression::escape(target.fileName()) +
                                      QStringLiteral("\\.[A-Za-z0-9]{6}$"));
    const QDateTime staleBefore = QDateTime::currentDateTimeUtc().addSecs(-kStaleTempSeconds);
    const auto entries = dir.entryInfoList({target.fileName() + QStringLiteral(".*")}, QDir::Files | QDir::Hidden);
    for (const QFileInfo& entry : entries) {
        if (!tempName.match(entry.fileName()).hasMatch()) continue;
        if (entry.lastModified().toUTC() > staleBefore) continue;
        if (!QFile::remove(entry.absoluteFilePath())) {
            qWarning() << "settings: cannot remove the leftover temporary file" << entry.fileName();
        }
    }
}

std::optional<Json> JsonFilePreferencesStore::get(const std::string& key) const {
    auto it = _values.find(key);
    if (it == _values.end()) return std::nullopt;
    return *it;
}

bool JsonFilePreferencesStore::contains(const std::string& key) const { return _values.contains(key); }

std::vector<std::string> JsonFilePreferencesStore::keys() const {
    std::vector<std::string> out;
    out.reserve(_values.size());
    for (const auto& [key, value] : _values.items()) out.push_back(key);
    return out;
}

bool JsonFilePreferencesStore::set(const std::string& key, Json value) {
    _values[key] = std::move(value);
    return _changed();
}

bool JsonFilePreferencesStore::remove(const std::string& key) {
    if (!_values.contains(key)) return _lastWriteOk;
    _values.erase(key);
    return _changed();
}

bool JsonFilePreferencesStore::takeResetNotice() { return std::exchange(_resetNotice, false); }

bool JsonFilePreferencesStore::_changed() {
    _dirty = true;
    auto* app = QCoreApplication::instance();
    // Without a running application nothing would fire the timer.
    if (!app || QCoreApplication::closingDown()) return flush();
    if (!_timer) {
        _timer = std::make_unique<QTimer>();
        _timer->setSingleShot(true);
        _timer->setInterval(kWriteDelayMs);
        QObject::connect(_timer.get(), &QTimer::timeout, _timer.get(), [this] { flush(); });
        QObject::connect(app, &QCoreApplication::aboutToQuit, _timer.get(), [this] { flush(); });
    }
    // The delay counts from the first unsaved change, so steady typing or
    // resizing still reaches the disk every kWriteDelayMs.
    if (!_timer->isActive()) _timer->start();
    return _lastWriteOk;
}

bool JsonFilePreferencesStore::flush() {
    if (_timer) _timer->stop();
    if (!_dirty) return _lastWriteOk;
    _dirty = false;
    _lastWriteOk = _write();
    return _lastWriteOk;
}

bool JsonFilePreferencesStore::_write() {
    ++_fileWrites;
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
