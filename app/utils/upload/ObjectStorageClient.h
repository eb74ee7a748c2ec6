#pragma once

#include <QCoroTask>
#include <QString>
#include <functional>
#include <optional>

class QNetworkAccessManager;

// What one upload gave: success, or the error's message.
struct StorageUploadResult {
    bool ok = false;
    QString error;
    // The service answered but did not take the file (an HTTP error status,
    // or an answer without the key), rather than the file or the service
    // not being reached.
    bool refused = false;
};

// Our client of the object-storage service: one form upload (multipart
// fields "token", "key" and "file") to the upload address. The upload counts
// as accepted when the service answers 200 with the same key in its JSON
// answer. The address is a build setting; only https (plain http on
// loopback, for local test servers) is used.
class ObjectStorageClient {
public:
    using Progress = std::function<void(double fraction)>;

    static ObjectStorageClient& instance();

    QString uploadHost() const;
    // Tests: another upload address (nothing: the build setting) and a
    // shorter bound on a silent transfer.
    void setUploadHostForTests(const std::optional<QString>& host) { _hostOverride = host; }
    void setTimeoutForTests(int ms) { _timeoutMs = ms; }

    // Puts the file under the key with the upload token. The progress
    // function gets the fraction sent for each report.
    QCoro::Task<StorageUploadResult> putFile(QString token, QString key, QString filePath, Progress progress);

private:
    ObjectStorageClient() = default;
    QNetworkAccessManager& _network();

    std::optional<QString> _hostOverride;
    int _timeoutMs = 60000;
    QNetworkAccessManager* _manager = nullptr;
};
