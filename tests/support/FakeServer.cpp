/*
 * A loopback HTTP server that records what the program sends and answers by path as the test has
 * scripted. handleRequest() decodes a request, stores it and then either writes the answer
 * replyFor() picks or, for a held path, parks the socket until releaseHeld(). Tests set the
 * answers before the request and read the records afterwards through requestsTo() and the lookups
 * on Request. RawPeer works below HTTP: it sends fixed bytes and hangs up, or stays silent.
 */
#include "support/FakeServer.h"

#include "core/network/AbsRequest.h"
#include "support/TestSupport.h"

#include <QDebug>
#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QTcpSocket>
#include <QUrl>

// The first match wins. A missing header gives a null array, which a test can check with isNull().
QByteArray FakeServer::Request::header(const QByteArray& name) const {
    for (const auto& [k, v] : headers)
        if (k.compare(name, Qt::CaseInsensitive) == 0) return v;
    return {};
}

// A missing field compares equal to an empty one; hasField() tells the two apart.
QString FakeServer::Request::field(const QString& name) const {
    for (const auto& [k, v] : form)
        if (k == name) return v;
    return {};
}

bool FakeServer::Request::hasField(const QString& name) const {
    for (const auto& kv : form)
        if (kv.first == name) return true;
    return false;
}

std::vector<QString> FakeServer::Request::fieldNames() const {
    std::vector<QString> names;
    for (const auto& kv : form) names.push_back(kv.first);
    return names;
}

// The pointer leads into this request's own parts, so it must not outlive the request.
// requestsTo() returns copies, which have to be kept while the pointer is used.
const FakeServer::Request::Part* FakeServer::Request::part(const QString& name) const {
    for (const auto& p : parts)
        if (p.name == name) return &p;
    return nullptr;
}

namespace {
// The value of a "name=\"value\"" parameter of a header line.
QString headerParam(const QByteArray& line, const QByteArray& param) {
    // The leading "; " keeps a search for name from matching inside filename="a.png".
    const QByteArray marker = "; " + param + "=\"";
    const int at = line.indexOf(marker);
    if (at < 0) return {};
    const int from = at + marker.size();
    const int to = line.indexOf('"', from);
    return QString::fromUtf8(line.mid(from, to < 0 ? -1 : to - from));
}
}  // namespace

// Walks from delimiter to delimiter. A part without a header end or a following delimiter stops
// the walk, and the parts before it are still returned.
std::vector<FakeServer::Request::Part> FakeServer::decodeMultipart(const QByteArray& contentType,
                                                                  const QByteArray& body) {
    std::vector<Request::Part> out;
    const int b = contentType.indexOf("boundary=");
    if (b < 0) return out;
    QByteArray boundary = contentType.mid(b + 9).trimmed();
    // The header may quote the boundary, but the delimiters in the body carry no quotes.
    if (boundary.startsWith('"') && boundary.endsWith('"')) boundary = boundary.mid(1, boundary.size() - 2);
    const QByteArray delimiter = "--" + boundary;
    int pos = body.indexOf(delimiter);
    while (pos >= 0) {
        int start = pos + delimiter.size();
        if (body.mid(start, 2) == "--") break;  // closing delimiter
        start += 2;                             // CRLF after the delimiter
        const int headerEnd = body.indexOf("\r\n\r\n", start);
        const int next = body.indexOf("\r\n" + delimiter, start);
        if (headerEnd < 0 || next < 0) break;
        Request::Part part;
        for (const QByteArray& line : body.mid(start, headerEnd - start).split('\n')) {
            const QByteArray l = line.trimmed();
            if (l.toLower().startsWith("content-disposition:")) {
                part.name = headerParam(l, "name");
                part.fileName = headerParam(l, "filename");
            } else if (l.toLower().startsWith("content-type:")) {
                part.contentType = l.mid(13).trimmed();
            }
        }
        // Skips the four bytes of the blank line and stops before the CRLF that belongs to the
        // next delimiter, so line breaks within the data survive. With headerEnd 60 and next 75
        // the data starts at 64 and has 11 bytes.
        part.data = body.mid(headerEnd + 4, next - headerEnd - 4);
        out.push_back(std::move(part));
        // Steps over that CRLF, so pos is again at the dashes of a delimiter.
        pos = next + 2;
    }
    return out;
}

FakeServer::FakeServer(QObject* parent) : QAbstractHttpServer(parent) {
    // Port 0 lets the system pick a free port, so several servers can run side by side in one
    // test.
    _port = listen(QHostAddress::LocalHost, 0);
}

FakeServer::~FakeServer() {
    // A request still under way would end against a closed port after the
    // test that made it: its "check the network" toast, or the toast of an
    // error answer, would land in the next test. Held answers go out and the
    // requests end here, while this test still runs.
    releaseHeld();
    if (!waitForRequests())
        qWarning() << "the fake server closes with requests under way:" << AbsRequest::inFlight();
}

QString FakeServer::baseUrl() const { return QStringLiteral("http://127.0.0.1:%1/").arg(_port); }

// Replaces whatever list of answers the path had. A single answer is never used up, but a function
// set by replyWith() for the same path goes before it.
void FakeServer::reply(const QString& path, Reply r) { _replies[path] = {std::move(r)}; }

void FakeServer::replyJson(const QString& path, const Json& body, int status) {
    Reply r;
    r.status = status;
    r.body = QByteArray::fromStdString(jsonutil::dump(body));
    reply(path, std::move(r));
}

void FakeServer::replySequence(const QString& path, std::vector<Reply> replies) { _replies[path] = std::move(replies); }

void FakeServer::replyWith(const QString& path, std::function<Reply(const Request&)> fn) {
    _computed[path] = std::move(fn);
}

// Echoes the key the client sent, which works for multipart uploads because handleRequest() copies
// their plain parts into the form.
void FakeServer::acceptUploads(const QString& path) {
    replyWith(path, [](const Request& r) {
        Reply reply;
        reply.body = QByteArray::fromStdString(
            jsonutil::dump(Json{{"hash", "Fh0"}, {"key", r.field(QStringLiteral("key")).toStdString()}}));
        return reply;
    });
}

std::vector<FakeServer::Request> FakeServer::requestsTo(const QString& path) const {
    std::vector<Request> out;
    for (const auto& r : _requests)
        if (r.path == path) out.push_back(r);
    return out;
}

std::vector<std::pair<QString, QString>> FakeServer::decodeForm(const QByteArray& body) {
    std::vector<std::pair<QString, QString>> out;
    if (body.isEmpty()) return out;
    for (const QByteArray& part : body.split('&')) {
        const int eq = part.indexOf('=');
        // A piece without "=" becomes a field with an empty value.
        QByteArray k = eq < 0 ? part : part.left(eq);
        QByteArray v = eq < 0 ? QByteArray() : part.mid(eq + 1);
        // Plus signs become spaces before percent decoding, so an encoded plus survives: "a+b%2Bc"
        // gives "a b+c".
        k.replace('+', ' ');
        v.replace('+', ' ');
        out.emplace_back(QString::fromUtf8(QByteArray::fromPercentEncoding(k)),
                         QString::fromUtf8(QByteArray::fromPercentEncoding(v)));
    }
    return out;
}

bool FakeServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    Request rec;
    const auto m = request.method();
    rec.method = m == QHttpServerRequest::Method::Post ? QStringLiteral("POST")
                 : m == QHttpServerRequest::Method::Get ? QStringLiteral("GET")
                                                        : QStringLiteral("OTHER");
    rec.path = request.url().path();
    rec.query = request.url().query();
    rec.headers = request.headers();
    rec.body = request.body();
    if (rec.header("Content-Type").startsWith("application/x-www-form-urlencoded")) rec.form = decodeForm(rec.body);
    if (rec.header("Content-Type").startsWith("multipart/form-data")) {
        rec.parts = decodeMultipart(rec.header("Content-Type"), rec.body);
        // Parts without a file name are also form fields, so field() works the same for both
        // encodings.
        for (const auto& p : rec.parts)
            if (p.fileName.isEmpty()) rec.form.emplace_back(p.name, QString::fromUtf8(p.data));
    }
    // Recorded before any answer is chosen, so a test can see a request whose answer is still
    // held.
    _requests.push_back(rec);
    if (_held.count(rec.path)) {
        // The client may hang up while it waits; the QPointer then turns null and releaseHeld()
        // skips the entry.
        _waiting.emplace_back(rec, QPointer<QTcpSocket>(socket));
        return true;
    }
    const Reply reply = replyFor(rec);
    QHttpServerResponder responder = makeResponder(request, socket);
    responder.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(reply.status));
    responder.writeHeader("Content-Type", reply.contentType);
    responder.writeHeader("Content-Length", QByteArray::number(reply.body.size()));
    for (const auto& [k, v] : reply.headers) responder.writeHeader(k, v);
    responder.writeBody(reply.body.constData(), reply.body.size());
    return true;
}

// A function from replyWith() comes first, then the scripted list, then 404. Held requests get
// here only on release, so they receive the answer set at that time.
FakeServer::Reply FakeServer::replyFor(const Request& rec) {
    Reply reply;
    reply.status = 404;
    reply.body = "not found";
    reply.contentType = "text/plain";
    if (auto c = _computed.find(rec.path); c != _computed.end()) {
        reply = c->second(rec);
    } else if (auto it = _replies.find(rec.path); it != _replies.end() && !it->second.empty()) {
        reply = it->second.front();
        // The last answer stays: a sequence of A and B gives A once and then B to each later
        // request.
        if (it->second.size() > 1) it->second.erase(it->second.begin());
    }
    return reply;
}

// A held answer is written by hand: the responder belongs to the request
// handler, which has long returned by then.
void FakeServer::writeHeldReply(QTcpSocket* socket, const Reply& reply) {
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + " Status\r\n";
    out += "Content-Type: " + reply.contentType + "\r\n";
    // The connection stays open after a held answer, so this length is what tells the client where
    // the body ends.
    out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    for (const auto& [k, v] : reply.headers) out += k + ": " + v + "\r\n";
    out += "\r\n" + reply.body;
    socket->write(out);
    socket->flush();
}

void FakeServer::releaseHeld() {
    // Cleared first, so requests that arrive from now on are answered at once. The waiting list is
    // moved out before anything is written, leaving the member empty.
    _held.clear();
    auto waiting = std::move(_waiting);
    _waiting.clear();
    for (auto& [rec, socket] : waiting)
        if (socket) writeHeldReply(socket, replyFor(rec));
}

// Nothing to do: handleRequest() takes every request itself and answers unknown paths with 404.
void FakeServer::missingHandler(const QHttpServerRequest&, QTcpSocket*) {}

RawPeer::RawPeer(QObject* parent) : QTcpServer(parent) {
    listen(QHostAddress::LocalHost, 0);
    connect(this, &QTcpServer::newConnection, this, [this] {
        // One signal can stand for several waiting connections, so all of them are taken.
        while (QTcpSocket* s = nextPendingConnection()) {
            ++_connections;
            connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            // Any incoming data triggers the answer, whether or not the request is complete. With
            // an empty _answer the client is left waiting on an open connection.
            connect(s, &QTcpSocket::readyRead, s, [this, s] {
                s->readAll();
                if (_answer.isEmpty()) return;
                s->write(_answer);
                s->flush();
                // Closes only after the pending bytes are written, so the answer is not cut off.
                s->disconnectFromHost();
            });
        }
    });
}

QString RawPeer::baseUrl() const { return QStringLiteral("http://127.0.0.1:%1/").arg(serverPort()); }
