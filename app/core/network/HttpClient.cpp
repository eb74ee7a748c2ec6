#include "core/network/HttpClient.h"

#include "core/HostConfig.h"
#include "core/network/proxy_settings.h"

#include <QCoroNetworkReply>
#include <QDebug>
#include <QIODevice>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <algorithm>
#include <cstring>

namespace {

// A request body that can be read once. When a connection closes after the
// server has read a request but before it answered, Qt's HTTP layer quietly
// sends the request again, which applies a refund or a payment twice. Qt
// rewinds the body before such a second send; refusing the rewind makes the
// reply fail with a network error instead, and the caller decides.
class OneShotRequestBody final : public QIODevice {
public:
    OneShotRequestBody(QByteArray bytes, QObject* parent) : QIODevice(parent), _bytes(std::move(bytes)) {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    qint64 size() const override { return _bytes.size(); }
    bool reset() override { return false; }
    bool seek(qint64 pos) override { return pos == this->pos() && QIODevice::seek(pos); }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        const qint64 from = pos();
        const qint64 n = std::clamp<qint64>(qint64(_bytes.size()) - from, 0, maxSize);
        if (n > 0) std::memcpy(data, _bytes.constData() + from, size_t(n));
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    const QByteArray _bytes;
};

// A failure a changed proxy configuration may explain: neither the server
// nor its proxy was reached.
bool notReached(const QNetworkReply* reply, const std::optional<TransportErrorKind>& timedOut) {
    if (timedOut) return *timedOut == TransportErrorKind::ConnectTimeout;
    switch (reply->error()) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
        return true;
    default:
        return reply->error() >= QNetworkReply::ProxyConnectionRefusedError &&
               reply->error() <= QNetworkReply::UnknownProxyError;
    }
}

}  // namespace

QString TransportError::timeoutName() const {
    switch (kind) {
    case TransportErrorKind::ConnectTimeout: return QStringLiteral("connectTimeout");
    case TransportErrorKind::SendTimeout: return QStringLiteral("sendTimeout");
    case TransportErrorKind::ReceiveTimeout: return QStringLiteral("receiveTimeout");
    default: return {};
    }
}

std::shared_ptr<HttpClient> HttpClient::create(const QString& baseUrl, int connectTimeoutMs, int receiveTimeoutMs) {
    return std::shared_ptr<HttpClient>(new HttpClient(baseUrl, connectTimeoutMs, receiveTimeoutMs),
                                       [](HttpClient* c) { c->deleteLater(); });
}

HttpClient::HttpClient(QString baseUrl, int connectTimeoutMs, int receiveTimeoutMs)
    : _baseUrl(std::move(baseUrl)), _connectTimeoutMs(connectTimeoutMs), _receiveTimeoutMs(receiveTimeoutMs) {
    _manager.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

QString HttpClient::urlFor(const QString& path) const {
    QString url = _baseUrl + path;
    const int schemeEnd = url.indexOf(QStringLiteral("://"));
    const int from = schemeEnd < 0 ? 0 : schemeEnd + 3;
    QString rest = url.mid(from);
    while (rest.contains(QStringLiteral("//"))) rest.replace(QStringLiteral("//"), QStringLiteral("/"));
    return url.left(from) + rest;
}

QCoro::Task<HttpOutcome> HttpClient::post(QString path, QByteArray body, OrderedTextMap headers,
                                          QByteArray contentType) {
    const QUrl url(urlFor(path), QUrl::StrictMode);
    // The host choice already refuses such hosts; checked again here because
    // the login token and the signature ride on every request.
    if (!HostConfig::isAcceptableHost(url.toString())) {
        qWarning() << "request refused: the API host must be https (plain http only on loopback)";
        co_return TransportError{TransportErrorKind::Other, QStringLiteral("refused host")};
    }
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    for (const auto& [name, value] : headers.entries()) {
        // A null value would remove the header; an empty one is still sent.
        const QByteArray bytes = value.isEmpty() ? QByteArray("") : value.toUtf8();
        request.setRawHeader(name.toUtf8(), bytes);
    }
    request.setRawHeader("Content-Type", contentType);

    auto* bodyDevice = new OneShotRequestBody(std::move(body), nullptr);
    QNetworkReply* reply = _manager.post(request, bodyDevice);
    bodyDevice->setParent(reply);
    auto timedOut = std::make_shared<std::optional<TransportErrorKind>>();
    _armTimeouts(reply, timedOut);
    co_await reply;
    HttpOutcome outcome = _outcomeOf(reply, *timedOut);
    if (notReached(reply, *timedOut)) proxy_settings::unreachable();
    // We may be running inside the reply's finished() signal.
    reply->deleteLater();
    co_return outcome;
}

// The connect timer runs until the connection shows signs of life; from then
// the receive timer runs and restarts whenever something arrives. Qt 6.4
// reports no "connected" event of its own (requestSent is not emitted for
// HTTP/1), so the signs are: the TLS handshake done, body bytes written, the
// answer's headers or bytes. A request with an empty body over plain http
// shows none until the answer starts, so a silent peer counts as a connect
// time-out there.
void HttpClient::_armTimeouts(QNetworkReply* reply, std::shared_ptr<std::optional<TransportErrorKind>> timedOut) const {
    auto* connectTimer = new QTimer(reply);
    auto* receiveTimer = new QTimer(reply);
    connectTimer->setSingleShot(true);
    receiveTimer->setSingleShot(true);
    auto expire = [reply, timedOut](TransportErrorKind kind) {
        if (reply->isFinished()) return;
        *timedOut = kind;
        reply->abort();
    };
    QObject::connect(connectTimer, &QTimer::timeout, reply, [expire] { expire(TransportErrorKind::ConnectTimeout); });
    QObject::connect(receiveTimer, &QTimer::timeout, reply, [expire] { expire(TransportErrorKind::ReceiveTimeout); });
    const int receiveMs = _receiveTimeoutMs;
    auto alive = [connectTimer, receiveTimer, receiveMs] {
        connectTimer->stop();
        receiveTimer->start(receiveMs);
    };
    QObject::connect(reply, &QNetworkReply::requestSent, receiveTimer, alive);
    QObject::connect(reply, &QNetworkReply::encrypted, receiveTimer, alive);
    QObject::connect(reply, &QNetworkReply::uploadProgress, receiveTimer, [alive](qint64 sent, qint64) {
        if (sent > 0) alive();
    });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, receiveTimer, alive);
    QObject::connect(reply, &QNetworkReply::readyRead, receiveTimer, alive);
    QObject::connect(reply, &QNetworkReply::finished, receiveTimer, [connectTimer, receiveTimer] {
        connectTimer->stop();
        receiveTimer->stop();
    });
    connectTimer->start(_connectTimeoutMs);
}

HttpOutcome HttpClient::_outcomeOf(QNetworkReply* reply, const std::optional<TransportErrorKind>& timedOut) {
    if (timedOut) return TransportError{*timedOut, {}};
    const QVariant statusAttr = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (statusAttr.isValid()) {
        const int status = statusAttr.toInt();
        // A 2xx whose body broke off is no answer.
        if (status >= 200 && status <= 299 && reply->error() == QNetworkReply::NoError)
            return HttpAnswer{status, reply->readAll()};
        if (status >= 200 && status <= 299) return TransportError{TransportErrorKind::Other, reply->errorString()};
        return TransportError{TransportErrorKind::BadResponse,
                              QStringLiteral("Http status error [%1]").arg(status)};
    }
    qDebug() << "request transport failure:" << reply->error();
    return TransportError{TransportErrorKind::Other, reply->errorString()};
}
