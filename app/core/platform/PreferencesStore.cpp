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
#include <mutex>
#include <string_view>
#include <utility>

// Two writers may write the file at once: the writer beside the UI thread
// with an older snapshot, and the UI thread with a newer one (a key written
// through, the quit), which does not wait for the writer. Each snapshot is
// numbered on the UI thread when it is taken; a write writes and syncs its
// temporary file on its own, then checks the number in place and renames
// its file over the old one in one step under this lock, only when no newer
// snapshot is in place. The lock covers that check and a rename, never a
// write or a disk sync, so the UI thread meets it held for a rename at most.
struct JsonFilePreferencesStore::Landing {
    std::mutex mutex;
    quint64 inPlace = 0;  // the snapshot the file holds, guarded by `mutex`

    bool newerThan(quint64 snapshot) {
        const std::lock_guard lock(mutex);
        return inPlace > snapshot;
    }
};

JsonFilePreferencesStore::JsonFilePreferencesStore(QString filePath)
    : _filePath(std::move(filePath)), _landing(std::make_shared<Landing>()) {}

JsonFilePreferencesStore::~JsonFilePreferencesStore() {
    // Nobody is left to be told: the screens went before the store.
    _waiters.clear();
    flush();
    // A write of an older snapshot still with the writer puts nothing in
    // place over this one, but it ends with the store: a store made again
    // on the same file (its own numbers) must not meet it. In the program
    // the store goes after the quit, which ended every worker job already.
    if (_writingBeside) {
        QFuture<WriteOutcome> job = _written->future();
        job.cancel();
        job.waitForFinished();
    }
}

bool JsonFilePreferencesStore::load() {
    flush();
    _values = Json::object();
    _dirty = false;
    // Memory holds what the disk holds (or nothing, when it cannot be
    // read): no write of the earlier values is owed any more.
    _lastWriteOk = true;
    if (_retryTimer) _retryTimer->stop();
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
        _retryTimer = std::make_unique<QTimer>();
        _retryTimer->setSingleShot(true);
        _retryTimer->setInterval(kRetryDelayMs);
        QObject::connect(_retryTimer.get(), &QTimer::timeout, _retryTimer.get(), [this] { _writeBeside(); });
        _written = std::make_unique<QFutureWatcher<WriteOutcome>>();
        QObject::connect(_written.get(), &QFutureWatcherBase::finished, _written.get(), [this] { _writtenBeside(); });
    }
    // The delay counts from the first unsaved change, so steady typing or
    // resizing still reaches the disk every kWriteDelayMs.
    if (!_timer->isActive()) _timer->start();
    return _lastWriteOk;
}

QThreadPool& JsonFilePreferencesStore::writerPool() {
    // One worker: the writes beside the UI thread never overlap, and each
    // store has at most one write with it at a time.
    static QThreadPool& pool = worker_jobs::makePool(QStringLiteral("settings"), 1);
    return pool;
}

JsonFilePreferencesStore::WriteOutcome JsonFilePreferencesStore::_writeInOrder(Landing& landing, const QString& path,
                                                                               const std::string& text,
                                                                               quint64 snapshot) {
    // A write that waited for the writer while a newer one landed spares
    // the disk a sync.
    if (landing.newerThan(snapshot)) return WriteOutcome::Superseded;
    bool newerInPlace = false;
    const auto placing = [&](const std::function<bool()>& rename) {
        const std::lock_guard lock(landing.mutex);
        newerInPlace = landing.inPlace > snapshot;
        if (newerInPlace || !rename()) return false;
        landing.inPlace = snapshot;
        return true;
    };
    if (file_write::replace(path, QByteArrayView(text.data(), qsizetype(text.size())), placing))
        return WriteOutcome::Written;
    if (newerInPlace) return WriteOutcome::Superseded;
    qWarning() << "settings: the settings file was not written; it stays as it was";
    return WriteOutcome::Failed;
}

// The timer's write, and the store's own retry of values the disk refused,
// as a worker job on a snapshot of the values. Changes made while a write
// runs wait for its end.
void JsonFilePreferencesStore::_writeBeside() {
    if (!_pending() || _writingBeside) return;
    // Once the application quits, the writer takes no more jobs.
    if (worker_jobs::quitting()) {
        flush();
        return;
    }
    _dirty = false;
    _writingBeside = true;
    _changesWriting = _changes;
    _snapshotWriting = ++_snapshots;
    _written->setFuture(worker_jobs::start(
        writerPool(), [landing = _landing, path = _filePath, text = jsonutil::dump(_values), snapshot = _snapshotWriting] {
            return _writeInOrder(*landing, path, text, snapshot);
        }));
}

// Back on the UI thread with the outcome of the write beside it.
void JsonFilePreferencesStore::_writtenBeside() {
    // A flush took the outcome in already.
    if (!_writingBeside) return;
    const QFuture<WriteOutcome> job = _written->future();
    if (!job.isFinished() || job.isCanceled()) return;
    _settleBeside();
    // Changes made while it ran, whose delay has passed already.
    if (_dirty && !_timer->isActive()) {
        _writeBeside();
        return;
    }
    // A retry that came while the writer was busy.
    if (_pending() && !_retryTimer->isActive()) _retryTimer->start();
}

// Takes the outcome of the finished write beside the UI thread.
void JsonFilePreferencesStore::_settleBeside() {
    _writingBeside = false;
    const WriteOutcome outcome = _written->future().result();
    if (outcome == WriteOutcome::Written || outcome == WriteOutcome::Failed) ++_fileWrites;
    // A write made here since then held these values and newer ones, and
    // told their waiters: its outcome stands. (Only such a write can have
    // put a newer snapshot in place before this one.)
    if (_snapshotWriting < _snapshotSettled || outcome == WriteOutcome::Superseded) return;
    if (outcome == WriteOutcome::Dropped) {
        // The application quit before the job started: the quit writes them.
        _dirty = true;
        return;
    }
    _snapshotSettled = _snapshotWriting;
    _lastWriteOk = outcome == WriteOutcome::Written;
    _tell(_changesWriting, _lastWriteOk);
    _tryAgain();
}

// Values the disk refused are tried again on their own a moment later (the
// disk may have room by then), beside the UI thread; a success ends it.
void JsonFilePreferencesStore::_tryAgain() {
    if (!_retryTimer) return;
    if (_lastWriteOk)
        _retryTimer->stop();
    else
        _retryTimer->start();
}

bool JsonFilePreferencesStore::flush() {
    if (_timer) _timer->stop();
    // A write beside the UI thread still with the writer is not waited for:
    // this write holds its values too, and the writer never puts its older
    // snapshot in place over this one. An outcome already in is taken.
    bool besideUnknown = false;
    if (_writingBeside) {
        const QFuture<WriteOutcome> job = _written->future();
        if (job.isFinished() && !job.isCanceled())
            _settleBeside();
        else
            besideUnknown = true;
    }
    if (!_pending() && !besideUnknown) return true;
    _dirty = false;
    ++_fileWrites;
    _snapshotSettled = ++_snapshots;
    _lastWriteOk = _writeInOrder(*_landing, _filePath, jsonutil::dump(_values), _snapshotSettled) ==
                   WriteOutcome::Written;
    _tell(_changes, _lastWriteOk);
    _tryAgain();
    return _lastWriteOk;
}
