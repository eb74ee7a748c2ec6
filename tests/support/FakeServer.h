#pragma once

#include "core/json.h"

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QPair>
#include <QString>
#include <QTcpServer>
#include <functional>
#include <map>
#include <set>
#include <vector>

// A fake vendor server on 127.0.0.1 for tests. It records every request
// (method, path, headers, raw body and the decoded form fields in order) and
// answers with scripted replies per path: a body, a status code and headers.
// Unscripted paths get 404.
class FakeServer : public QAbstractHttpServer {
    Q_OBJECT
public:
    struct Request {
        QString method;
        QString path;
        QString query;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        std::vector<std::pair<QString, QString>> form;
        // The parts of a multipart/form-data body, in order; their text
        // fields (those without a file name) also land in form.
        struct Part {
            QString name;
            QString fileName;
            QByteArray contentType;
            QByteArray data;
        };
        std::vector<Part> parts;

        QByteArray header(const QByteArray& name) const;
        // The first form field with the name, or a null text.
        QString field(const QString& name) const;
        bool hasField(const QString& name) const;
        std::vector<QString> fieldNames() const;
        // The first part with the name, or nullptr.
        const Part* part(const QString& name) const;
    };

    struct Reply {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json;charset=utf-8";
        std::vector<std::pair<QByteArray, QByteArray>> headers;
    };

    explicit FakeServer(QObject* parent = nullptr);
    // Sends what it holds back and lets the requests under way end before
    // it closes, so none of them ends in a later test.
    ~FakeServer() override;

    // The base address, "http://127.0.0.1:<port>/".
    QString baseUrl() const;
    quint16 port() const { return _port; }

    // Scripts the reply for a path ("/bill/syncall"); later calls replace it.
    void reply(const QString& path, Reply r);
    void replyJson(const QString& path, const Json& body, int status = 200);
    // A queue of replies for a path, used in order; the last one repeats.
    void replySequence(const QString& path, std::vector<Reply> replies);
    // Computes the reply from the request.
    void replyWith(const QString& path, std::function<Reply(const Request&)> fn);
    // Answers every upload to the path as the object storage accepts one:
    // its hash and the key the upload asked for.
    void acceptUploads(const QString& path = QStringLiteral("/"));

    // Keeps the answers to a path back until releaseHeld(), so a test can act
    // while a request is under way; the request itself is recorded at once.
    void holdReplies(const QString& path) { _held.insert(path); }
    // Answers the path's later requests at once again; those held so far
    // stay held until releaseHeld().
    void stopHolding(const QString& path) { _held.erase(path); }
    void releaseHeld();
    size_t heldCount() const { return _waiting.size(); }

    const std::vector<Request>& requests() const { return _requests; }
    std::vector<Request> requestsTo(const QString& path) const;
    void clearRequests() { _requests.clear(); }

    // Decodes an application/x-www-form-urlencoded body, keeping order.
    static std::vector<std::pair<QString, QString>> decodeForm(const QByteArray& body);
    // Splits a multipart/form-data body by the boundary of its content type.
    static std::vector<Request::Part> decodeMultipart(const QByteArray& contentType, const QByteArray& body);

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    Reply replyFor(const Request& rec);
    static void writeHeldReply(QTcpSocket* socket, const Reply& reply);

    quint16 _port = 0;
    std::set<QString> _held;
    std::vector<std::pair<Request, QPointer<QTcpSocket>>> _waiting;
    std::vector<Request> _requests;
    std::map<QString, std::vector<Reply>> _replies;
    std::map<QString, std::function<Reply(const Request&)>> _computed;
};

// A peer on 127.0.0.1 that accepts connections and either never answers
// (time-out cases) or writes raw bytes and closes (broken answers).
class RawPeer : public QTcpServer {
    Q_OBJECT
public:
    explicit RawPeer(QObject* parent = nullptr);
    QString baseUrl() const;
    // Bytes written to every connection once its request arrived; empty
    // means never answer.
    void setRawAnswer(QByteArray bytes) { _answer = std::move(bytes); }
    int connectionCount() const { return _connections; }

private:
    QByteArray _answer;
    int _connections = 0;
};
