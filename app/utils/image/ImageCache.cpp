/*
 * Stores pictures as files named by a digest of their address, and fills that store from the
 * network. A fetch looks on disk first, then checks the address, downloads with a limit on
 * silence, and writes the bytes back through put(). Entry paths come from entryIn() in every case,
 * so reads, writes and removals agree on the file. The instance holds only the test settings and
 * one network manager, created on first use.
 */
#include "utils/image/ImageCache.h"

#include "account/AccountManager.h"
#include "core/HostConfig.h"
#include "utils/file_write.h"

#include <QCoroNetworkReply>
#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStandardPaths>
#include <QTimer>

QString privateCacheDir(const QString& sub) {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (dir.isEmpty()) dir = QDir::homePath() + QStringLiteral("/.cache/velmora");
    if (!sub.isEmpty()) dir += QLatin1Char('/') + sub;
    // Permissions are set only when this call creates the folder; one that exists already keeps
    // what it has.
    if (!QDir(dir).exists() && QDir().mkpath(dir))
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return dir;
}

ImageCache& ImageCache::instance() {
    static ImageCache cache;
    return cache;
}

QString ImageCache::root() const {
    if (_root) {
        QDir().mkpath(*_root);
        return *_root;
    }
    return privateCacheDir(QStringLiteral("images"));
}

QString ImageCache::filePathFor(const QString& address) const { return entryIn(root(), address); }

// Hashing gives a fixed 40 hex digits, so slashes, queries or great length in an address cannot
// affect the path. It touches no member, which lets a worker call it with a root obtained
// beforehand.
QString ImageCache::entryIn(const QString& root, const QString& address) {
    const QByteArray digest = QCryptographicHash::hash(address.toUtf8(), QCryptographicHash::Sha1).toHex();
    return root + QLatin1Char('/') + QString::fromLatin1(digest);
}

// An empty file is no picture: an entry a full disk left empty (older
// versions stored them so) is a miss, fetched again and replaced.
bool ImageCache::contains(const QString& address) const { return QFileInfo(filePathFor(address)).size() > 0; }

std::optional<QByteArray> ImageCache::get(const QString& address) const {
    QFile file(filePathFor(address));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QByteArray bytes = file.readAll();
    if (bytes.isEmpty()) return std::nullopt;
    return bytes;
}

bool ImageCache::put(const QString& address, const QByteArray& bytes) {
    // Empty bytes are turned away because get() and contains() would treat the resulting entry as
    // a miss.
    if (address.isEmpty() || bytes.isEmpty()) return false;
    return file_write::replace(filePathFor(address), bytes);
}

bool ImageCache::adopt(const QString& filePath, const QString& address) {
    if (address.isEmpty()) return false;
    const QString entry = filePathFor(address);
    // QFile::rename refuses an existing target, so the older entry has to go first.
    QFile::remove(entry);
    return QFile::rename(filePath, entry);
}

bool ImageCache::remove(const QString& address) { return removeIn(root(), address); }

bool ImageCache::removeIn(const QString& root, const QString& address) {
    const QString entry = entryIn(root, address);
    // QFile::remove also answers false for a file that was not there; the second test turns that
    // case into success, leaving false for an entry that still exists.
    return QFile::remove(entry) || !QFile::exists(entry);
}

void ImageCache::setRootForTests(const std::optional<QString>& folder) { _root = folder; }

QNetworkAccessManager& ImageCache::_network() {
    // Kept for the whole process: a coroutine resumes inside a reply's
    // finished() signal, so the manager must outlive every reply.
    if (!_manager) {
        _manager = new QNetworkAccessManager();
        // Redirects are not followed, since fetch() checks only the address it was given and a
        // redirect could lead to one it would refuse. A 302 therefore ends as the error "HTTP
        // 302".
        _manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    }
    return *_manager;
}

// Takes the address by value: the coroutine suspends during the download and uses it again
// afterwards, when a caller's string may be gone. A cached entry is returned before any address
// check, as it needs no network.
QCoro::Task<ImageFetchResult> ImageCache::fetch(QString address) {
    if (auto cached = get(address)) co_return ImageFetchResult{std::move(cached), {}};
    if (!HostConfig::isAcceptableHost(address)) {
        qWarning() << "picture not downloaded: only https addresses are fetched";
        co_return ImageFetchResult{std::nullopt, QStringLiteral("refused address")};
    }
    if (_loopbackOnly && !QHostAddress(QUrl(address).host()).isLoopback()) {
        co_return ImageFetchResult{std::nullopt, QStringLiteral("no network in tests")};
    }
    // Who the picture is fetched for: one that arrives after that user left
    // is not kept, so the erase of their pictures does not get it back.
    const QString asker = AccountManager::userId();
    QNetworkRequest request{QUrl(address)};
    QNetworkReply* reply = _network().get(request);
    // Aborted when nothing arrives for a while.
    auto* silence = new QTimer(reply);
    silence->setSingleShot(true);
    QObject::connect(silence, &QTimer::timeout, reply, [reply] {
        if (!reply->isFinished()) reply->abort();
    });
    // Each progress signal restarts the countdown, so the limit bounds the gap between arrivals
    // and not the total: a slow download that keeps moving may run far longer than 30 seconds.
    QObject::connect(reply, &QNetworkReply::downloadProgress, silence, [silence, this] { silence->start(_timeoutMs); });
    silence->start(_timeoutMs);
    co_await reply;
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status != 200) {
        const QString error = status > 0 ? QStringLiteral("HTTP %1").arg(status) : reply->errorString();
        co_return ImageFetchResult{std::nullopt, error};
    }
    QByteArray bytes = reply->readAll();
    // The caller gets the bytes whether or not they are stored; a changed user or a failed write
    // only means a later fetch downloads again.
    if (AccountManager::userId() == asker) put(address, bytes);
    co_return ImageFetchResult{std::move(bytes), {}};
}

bool LocalFileCacheManager::cacheImage(const QString& filePath, const QString& address) {
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) return false;
    // Copies the content and leaves the source file in place, unlike adopt(). An empty file yields
    // false through put().
    return cacheImageData(file.readAll(), address);
}

bool LocalFileCacheManager::cacheImageData(const QByteArray& bytes, const QString& address) {
    return ImageCache::instance().put(address, bytes);
}
