/*
 * Sends one crash log as a JSON request and reduces the service's answer to true or false. post
 * builds the address, refuses it unless isAllowedTarget agrees, attaches the secret and the
 * install id as headers, and lets isSuccessAnswer judge the reply. The process-wide client is
 * created on first use and held in a function-local static that the test setter can replace.
 */
#include "utils/crash/appcenter/AppCenterUploadHttp.h"

#include "build_settings.h"
#include "core/json_parse.h"
#include "utils/crash/appcenter/AppCenterConfigs.h"

#include <QCoroNetworkReply>
#include <QDebug>
#include <QHostAddress>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrlQuery>

AppCenterUploadHttp::AppCenterUploadHttp(QUrl baseUrl, QString appSecret)
    : _baseUrl(std::move(baseUrl)), _appSecret(std::move(appSecret)) {
    // Redirects are not followed, so the secret header goes only to the address that was checked.
    // A 3xx answer then counts as a failure, since its status is not 200.
    _network.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    _network.setTransferTimeout(kTimeoutMs);
}

std::unique_ptr<AppCenterUploadHttp>& AppCenterUploadHttp::_shared() {
    static std::unique_ptr<AppCenterUploadHttp> client;
    return client;
}

AppCenterUploadHttp& AppCenterUploadHttp::shared() {
    auto& client = _shared();
    if (!client) {
        client = std::make_unique<AppCenterUploadHttp>(QUrl(QString::fromUtf8(build_settings::kAppCenterIngestionUrl)),
                                                       AppCenterConfigs::getApiToken());
    }
    return *client;
}

void AppCenterUploadHttp::setSharedForTests(std::unique_ptr<AppCenterUploadHttp> client) {
    // Storing null makes the next shared() call build a new client. References obtained earlier
    // dangle after this.
    _shared() = std::move(client);
}

bool AppCenterUploadHttp::isAllowedTarget(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https")) return true;
    if (scheme != QLatin1String("http")) return false;
    if (url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
    return QHostAddress(url.host()).isLoopback();
}

bool AppCenterUploadHttp::isSuccessAnswer(int status, const QByteArray& body) {
    if (status != 200) return false;
    const Json answer = jsonutil::parseGuardedOrDiscard(body.toStdString());
    // This also covers a body that did not parse, so find is called on objects only.
    if (!answer.is_object()) return false;
    const auto it = answer.find("status");
    return it != answer.end() && it->is_string() && it->get<std::string>() == "Success";
}

QUrl AppCenterUploadHttp::_logsUrl() const {
    // Relative resolution replaces whatever follows the last slash: a base path "/a/" gives
    // "/a/logs", but "/a" gives "/logs".
    QUrl url = _baseUrl.resolved(QUrl(QStringLiteral("logs")));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("Api-Version"), QStringLiteral("1.0.0"));
    url.setQuery(query);
    return url;
}

QCoro::Task<bool> AppCenterUploadHttp::post(AppCenterLog log, QString installId) {
    const QUrl url = _logsUrl();
    if (!isAllowedTarget(url)) {
        qWarning() << "crash upload: the ingestion address is neither https nor this machine";
        co_return false;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(kTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setRawHeader("app-secret", _appSecret.toUtf8());
    request.setRawHeader("install-id", installId.toUtf8());
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));

    Json body = Json::object();
    body["logs"] = Json::array({log.toJson()});
    QNetworkReply* reply = _network.post(request, QByteArray::fromStdString(jsonutil::dump(body)));
    co_await reply;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray answer = reply->readAll();
    const bool transportOk = reply->error() == QNetworkReply::NoError;
    // Status 0 means that no HTTP response arrived. Answers such as 404 set an error too, but they
    // have a status and are not printed here.
    if (!transportOk && status == 0) qDebug().noquote() << "crash upload failed:" << reply->errorString();
    // The status, body and error text are read before the reply is handed over for deletion.
    reply->deleteLater();
    co_return isSuccessAnswer(status, answer);
}
