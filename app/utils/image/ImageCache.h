#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <optional>

class QNetworkAccessManager;

// What a picture download gave: the bytes, or the reason there are none.
struct ImageFetchResult {
    std::optional<QByteArray> bytes;
    QString error;
};

// The disk cache of network pictures, keyed by address, in the application's
// private cache folder. Every picture view reads it before downloading, so a
// picture put under its download address (a just-uploaded bill picture) is
// shown without a download. Only https addresses (plain http on loopback for
// local test servers) are ever downloaded.
class ImageCache {
public:
    static ImageCache& instance();

    // The folder of the entries.
    QString root() const;
    // Where the entry of the address is (whether or not it exists).
    QString filePathFor(const QString& address) const;

    bool contains(const QString& address) const;
    std::optional<QByteArray> get(const QString& address) const;
    // Stores the bytes under the address, replacing an older entry; false
    // when they could not be written whole (an older entry then stays) or
    // there are none.
    bool put(const QString& address, const QByteArray& bytes);
    // Moves the file into the cache as the entry of the address: no copy
    // and no wait for the disk on the UI thread, which a camera photo of
    // megabytes would cost. False when it cannot be moved (it then stays).
    bool adopt(const QString& filePath, const QString& address);
    // Removes the entry of the address; true when there is none left.
    bool remove(const QString& address);
    // The same in the cache folder `root` (root() of the window's thread):
    // for a worker, which asks nothing of the cache itself.
    static QString entryIn(const QString& root, const QString& address);
    static bool removeIn(const QString& root, const QString& address);

    // The cached bytes, else a download that fills the cache.
    QCoro::Task<ImageFetchResult> fetch(QString address);

    // Tests: keep the entries in another folder (nothing: the default one)
    // and bound a download's silence.
    void setRootForTests(const std::optional<QString>& folder);
    void setTimeoutForTests(int ms) { _timeoutMs = ms; }
    // Tests: download only from servers on this machine.
    void setLoopbackOnlyForTests(bool only) { _loopbackOnly = only; }

private:
    ImageCache() = default;
    QNetworkAccessManager& _network();

    std::optional<QString> _root;
    int _timeoutMs = 30000;
    bool _loopbackOnly = false;
    QNetworkAccessManager* _manager = nullptr;
};

// Puts local pictures into the shared picture cache under the addresses they
// will later be downloaded from.
class LocalFileCacheManager {
public:
    // Reads the file and stores its bytes under the address.
    bool cacheImage(const QString& filePath, const QString& address);
    bool cacheImageData(const QByteArray& bytes, const QString& address);
};

// The application's private cache folder (created owner-only on first use),
// with an optional sub-folder.
QString privateCacheDir(const QString& sub = {});
