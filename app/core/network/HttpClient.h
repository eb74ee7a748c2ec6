#pragma once

#include "core/network/TransportError.h"
#include "core/network/ordered_text_map.h"

#include <QByteArray>
#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QUrl>
#include <memory>
#include <optional>
#include <variant>

class QNetworkReply;

// A status from 200 to 299 and the body as received.
struct HttpAnswer {
    int status = 0;
    QByteArray body;
};

using HttpOutcome = std::variant<HttpAnswer, TransportError>;

// The HTTP client of the server requests: one base URL, a connect and a
// receive time-out, and one long-lived QNetworkAccessManager. Redirects are
// never followed (a 3xx ends as a bad response), so the login token and the
// signature never travel to another host. Plain http is refused except on
// loopback.
//
// Clients are shared through shared_ptr with a deleteLater() deleter: a
// coroutine resumes inside a reply's finished() signal, so neither the reply
// nor its manager may be deleted synchronously from there.
class HttpClient : public QObject {
public:
    static std::shared_ptr<HttpClient> create(const QString& baseUrl, int connectTimeoutMs, int receiveTimeoutMs);

    QString baseUrl() const { return _baseUrl; }
    int connectTimeoutMs() const { return _connectTimeoutMs; }
    int receiveTimeoutMs() const { return _receiveTimeoutMs; }

    // The base URL followed by the path, with doubled "/" after "://" made
    // single.
    QString urlFor(const QString& path) const;

    // One POST of the body with the headers, in their order. Never throws:
    // a failure comes back as a TransportError.
    QCoro::Task<HttpOutcome> post(QString path, QByteArray body, OrderedTextMap headers, QByteArray contentType);

private:
    HttpClient(QString baseUrl, int connectTimeoutMs, int receiveTimeoutMs);
    void _armTimeouts(QNetworkReply* reply, std::shared_ptr<std::optional<TransportErrorKind>> timedOut) const;
    static HttpOutcome _outcomeOf(QNetworkReply* reply, const std::optional<TransportErrorKind>& timedOut);

    QString _baseUrl;
    int _connectTimeoutMs;
    int _receiveTimeoutMs;
    QNetworkAccessManager _manager;
};
