#include "core/platform/PreferencesStore.h"

#include "core/json_parse.h"
#include "utils/file_write.h"
#include "utils/worker_jobs.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QRegularExpression>
#include <QTimer>
#include <string_view>
#include <utility>

namespace {

// Writes `text` as the file at `path`, or leaves the old file as it was.
// It reads nothing but its arguments, so it runs on the UI thread or as a
// worker job alike.
bool writeAtomically(const QString& path, const std::string& text) {
    if (file_write::replace(path, QByteArrayView(text.data(), qsizetype(text.size())))) return true;
    qWarning() << "settings: the settings file was not written; it stays as it was";
    return false;
}

}  // namespace

JsonFilePreferencesStore::JsonFilePreferencesStore(QString filePath) : _filePath(std::move(filePath)) {}

JsonFilePreferencesStore::~JsonFilePreferencesStore() {
    // Nobody is left to be told: the screens went before the store.
    _waiters.clear();
    flush();
}

bool JsonFilePreferencesStore::load() {
    flush();
    _values = Json::object();
    _dirty = false;
    // Memory holds what the disk holds (or nothing, when it cannot be
    // read): no write of the earlier values is owed any more.
    _lastWriteOk = true;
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

void JsonFilePreferencesStore::whenWritten(std::function<void(bool)> told) {
    if (!_pending() && !_writingBeside) {
        told(_lastWriteOk);
        return;
    }
    _waiters.push_back({_changes, std::move(told)});
}

void JsonFilePreferencesStore::_tell(quint64 upTo, bool onDisk) {
    std::vector<std::function<void(bool)>> due;
    for (auto it = _waiters.begin(); it != _waiters.end();) {
        if (it->first > upTo) {
            ++it;
            continue;
        }
        due.push_back(std::move(it->second));
        it = _waiters.erase(it);
    }
    // Called once every waiter is off the list: one may change settings.
    for (const auto& told : due) told(onDisk);
}

bool JsonFilePreferencesStore::_changed() {
    _dirty = true;
    ++_changes;
    auto* app = QCoreApplication::instance();
    // Without a running application nothing would fire the timer.
    if (!app || QCoreApplication::closingDown()) return flush();
    if (!_timer) {
        _timer = std::make_unique<QTimer>();
        _timer->setSingleShot(true);
        _timer->setInterval(kWriteDelayMs);
        QObject::connect(_timer.get(), &QTimer::timeout, _timer.get(), [this] { _writeBeside(); });
        QObject::connect(app, &QCoreApplication::aboutToQuit, _timer.get(), [this] { flush(); });
        _written = std::make_unique<QFutureWatcher<WriteOutcome>>();
        QObject::connect(_written.get(), &QFutureWatcherBase::finished, _written.get(), [this] { _writtenBeside(); });
    }
    // The delay counts from the first unsaved change, so steady typing or
    // resizing still reaches the disk every kWriteDelayMs.
    if (!_timer->isActive()) _timer->start();
    return _lastWriteOk;
}

QThreadPool& JsonFilePreferencesStore::writerPool() {
    // One worker: the writes of the file never overlap, and each store has
    // at most one write with it at a time.
    static QThreadPool& pool = worker_jobs::makePool(QStringLiteral("settings"), 1);
    return pool;
}

// The timer's write, as a worker job on a snapshot of the values. Changes
// made while a write runs wait for its end.
void JsonFilePreferencesStore::_writeBeside() {
    if (!_dirty || _writingBeside) return;
    // Once the application quits, the writer takes no more jobs.
    if (worker_jobs::quitting()) {
        flush();
        return;
    }
    _dirty = false;
    _writingBeside = true;
    _changesWriting = _changes;
    _written->setFuture(worker_jobs::start(writerPool(), [path = _filePath, text = jsonutil::dump(_values)] {
        return writeAtomically(path, text) ? WriteOutcome::Written : WriteOutcome::Failed;
    }));
}

// Back on the UI thread with the outcome of the write beside it.
void JsonFilePreferencesStore::_writtenBeside() {
    // A flush took the write over meanwhile.
    if (!_writingBeside || !_written->isFinished() || _written->isCanceled()) return;
    _writingBeside = false;
    _settle(_written->result());
    // Changes made while it ran, whose delay has passed already.
    if (_dirty && !_timer->isActive()) _writeBeside();
}

// Before a write here: the write beside the UI thread ends first, so its
// older snapshot cannot land after this one.
void JsonFilePreferencesStore::_endWriteBeside() {
    _writingBeside = false;
    QFuture<WriteOutcome> job = _written->future();
    if (job.isFinished() && !job.isCanceled()) {
        _settle(job.result());
        return;
    }
    // Not started, it is called off and does nothing; running, this waits
    // for its end (the sync of a small file).
    job.cancel();
    job.waitForFinished();
    // Whether it reached the disk is not told any more: its values are
    // written again.
    _dirty = true;
}

void JsonFilePreferencesStore::_settle(WriteOutcome outcome) {
    if (outcome == WriteOutcome::Dropped) {
        // The application quit before the job started: the quit writes them.
        _dirty = true;
        return;
    }
    ++_fileWrites;
    // A refused write leaves `_dirty` as it is: the values stay pending
    // (_pending()) and the next change, flush or the quit writes them, but
    // nothing tries again on its own, which on a full disk would only fail
    // over and over.
    _lastWriteOk = outcome == WriteOutcome::Written;
    _tell(_changesWriting, _lastWriteOk);
}

bool JsonFilePreferencesStore::flush() {
    if (_timer) _timer->stop();
    if (_writingBeside) _endWriteBeside();
    if (!_pending()) return true;
    _dirty = false;
    ++_fileWrites;
    _lastWriteOk = writeAtomically(_filePath, jsonutil::dump(_values));
    _tell(_changes, _lastWriteOk);
    return _lastWriteOk;
}
