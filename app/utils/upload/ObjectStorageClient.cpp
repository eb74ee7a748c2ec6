/*
 * Sends one file as a multipart form and turns the outcome into a StorageUploadResult. The host
 * and file are checked before anything is posted; then the coroutine waits for the reply while a
 * timer, restarted by each progress report, bounds silence. The reply's status and the key it
 * echoes decide between success, refusal and not reached. All uploads share one lazily created
 * network manager.
 */
#include "utils/upload/ObjectStorageClient.h"

#include "build_settings.h"
#include "core/HostConfig.h"
#include "core/json_parse.h"

#include <QCoroNetworkReply>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace {

QHttpPart textPart(const QByteArray& name, const QString& value) {
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader, QByteArray("form-data; name=\"") + name + "\"");
    part.setBody(value.toUtf8());
    return part;
}

// The key of the service's JSON answer, or nothing.
std::optional<QString> answeredKey(const QByteArray& body) {
    // Discarded or non-object JSON ends as nullopt, which never equals the key sent, so putFile
    // treats it as a refusal.
    const Json json = jsonutil::parseGuardedOrDiscard(body.toStdString());
    if (!json.is_object()) return std::nullopt;
    const auto it = json.find("key");
    if (it == json.end() || !it->is_string()) return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

}  // namespace

ObjectStorageClient& ObjectStorageClient::instance() {
    static ObjectStorageClient client;
    return client;
}

QString ObjectStorageClient::uploadHost() const {
    return _hostOverride.value_or(QString::fromUtf8(build_settings::kUploadHost));
}

QNetworkAccessManager& ObjectStorageClient::_network() {
    // One manager for the whole process: a coroutine resumes inside a
    // reply's finished() signal, so the manager must outlive its replies.
    if (!_manager) {
        _manager = new QNetworkAccessManager();
        // A redirect is not followed: a 302 comes back as a status other than 200 and is reported
        // as refused.
        _manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    }
    return *_manager;
}

QCoro::Task<StorageUploadResult> ObjectStorageClient::putFile(QString token, QString key, QString filePath,
                                                              Progress progress) {
    const QString host = uploadHost();
    if (!HostConfig::isAcceptableHost(host)) co_return StorageUploadResult{false, QStringLiteral("refused host")};
    // Opening a pipe or a device would block, and reading one never ends:
    // only a regular file is sent.
    if (!QFileInfo(filePath).isFile()) co_return StorageUploadResult{false, QStringLiteral("not a regular file")};
    auto* file = new QFile(filePath);
    if (!file->open(QIODevice::ReadOnly)) {
        const QString error = file->errorString();
        // The file has no parent yet, so this early exit must delete it, after its error text is
        // copied.
        delete file;
        co_return StorageUploadResult{false, error};
    }
    auto* multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    multi->append(textPart("token", token));
    multi->append(textPart("key", key));
    QHttpPart filePart;
    filePart.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QByteArray("form-data; name=\"file\"; filename=\"") + key.toUtf8() + "\"");
    filePart.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/octet-stream"));
    filePart.setBodyDevice(file);
    // The body device is read while sending, so it must live as long as the form; the form in turn
    // goes to the reply, and deleting the reply frees all three.
    file->setParent(multi);
    multi->append(filePart);

    QNetworkRequest request{QUrl(host)};
    QNetworkReply* reply = _network().post(request, multi);
    multi->setParent(reply);
    // Aborted when the transfer stays silent for too long.
    auto* silence = new QTimer(reply);
    silence->setSingleShot(true);
    QObject::connect(silence, &QTimer::timeout, reply, [reply] {
        if (!reply->isFinished()) reply->abort();
    });
    // Copied so that the handlers do not need the client object.
    const int timeoutMs = _timeoutMs;
    QObject::connect(reply, &QNetworkReply::uploadProgress, silence,
                     [silence, timeoutMs, progress](qint64 sent, qint64 total) {
                         // Restarting moves the deadline: with 60000 ms, a report at 50 s allows
                         // silence until 110 s. The total is tested because it can be 0 or -1; 512
                         // of 2048 bytes gives 0.25.
                         silence->start(timeoutMs);
                         if (progress && total > 0) progress(double(sent) / double(total));
                     });
    QObject::connect(reply, &QNetworkReply::downloadProgress, silence, [silence, timeoutMs] { silence->start(timeoutMs); });
    silence->start(timeoutMs);
    co_await reply;
    // Deferred because this code may be running inside the reply's own finished() signal; the
    // reply stays readable below.
    reply->deleteLater();

    // Without an HTTP response the attribute is empty and gives 0, which separates "not reached"
    // from a refusal.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray body = reply->readAll();
    if (status != 200) {
        if (status > 0) co_return StorageUploadResult{false, QStringLiteral("HTTP %1").arg(status), true};
        co_return StorageUploadResult{false, reply->errorString()};
    }
    if (answeredKey(body) != key) co_return StorageUploadResult{false, QStringLiteral("unexpected answer"), true};
    co_return StorageUploadResult{true, {}};
}
