#include "core/network/background_requests.h"
#include "core/network/HttpClient.h"
#include "generated/l10n.h"
#include "network_fixture.h"

#include <QHash>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

TEST_F(NetworkTest, LoggedOutRequestSendsItsOwnParametersOnly) {
    server->replyJson(QStringLiteral("/client/ping"), Json{{"ec", 200}});
    EXPECT_EQ(send(pingRequest()).ec, 200);

    CommonRequest r = pingRequest();
    r.param(QStringLiteral("q"), QStringLiteral("a b&中")).param(QStringLiteral("fr"), QStringLiteral("x"));
    EXPECT_EQ(send(r).ec, 200);

    const auto seen = server->requestsTo(QStringLiteral("/client/ping"));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].method, QStringLiteral("POST"));
    EXPECT_TRUE(seen[0].body.isEmpty());
    EXPECT_TRUE(seen[0].header("utoken").isNull());  // no token while logged out
    EXPECT_EQ(seen[1].body, QByteArray("q=a+b%26%E4%B8%AD&fr=x"));
}

TEST_F(NetworkTest, OwnTimeoutUsesAClientOfItsOwnOnTheHostOfTheMoment) {
    FakeServer other;
    server->replyJson(QStringLiteral("/client/ping"), Json{{"ec", 200}});
    other.replyJson(QStringLiteral("/client/ping"), Json{{"ec", 200}});

    EXPECT_EQ(send(pingRequest()).ec, 200);
    const std::shared_ptr<HttpClient> cached = AbsRequest::cachedClient();
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->connectTimeoutMs(), 15000);
    EXPECT_EQ(cached->receiveTimeoutMs(), 15000);

    useHost(other.baseUrl());
    EXPECT_EQ(send(pingRequest(), 60).ec, 200);  // own client, today's host
    EXPECT_EQ(AbsRequest::cachedClient(), cached);
    EXPECT_EQ(send(pingRequest(), 0).ec, 200);   // shared client, its old host
    EXPECT_EQ(send(pingRequest(), -3).ec, 200);

    EXPECT_EQ(server->requests().size(), 3u);
    EXPECT_EQ(other.requests().size(), 1u);

    const auto own = AbsRequest::_clientFor(60);
    EXPECT_NE(own, cached);
    EXPECT_EQ(own->connectTimeoutMs(), 60000);
    EXPECT_EQ(own->receiveTimeoutMs(), 60000);
    EXPECT_EQ(own->baseUrl(), other.baseUrl());
    EXPECT_EQ(AbsRequest::_clientFor(0), cached);
}

TEST_F(NetworkTest, RedirectsAreNotFollowed) {
    FakeServer elsewhere;
    elsewhere.replyJson(QStringLiteral("/client/ping"), Json{{"ec", 200}});
    FakeServer::Reply moved;
    moved.status = 302;
    moved.contentType = "text/plain";
    moved.headers = {{"Location", (elsewhere.baseUrl() + QStringLiteral("client/ping")).toUtf8()}};
    server->reply(QStringLiteral("/client/ping"), moved);

    EXPECT_EQ(send(pingRequest()).ec, -1);
    EXPECT_EQ(toasts->texts(), QStringList{S::of().request_failed_server()});
    EXPECT_TRUE(elsewhere.requests().empty());
}

// Only "cannot be reached" repeats itself; what the server answers is news
// each time, on the same screen too.
TEST_F(NetworkTest, AnsweredFailuresAreToldEachTime) {
    FakeServer::Reply busy;
    busy.status = 503;
    busy.contentType = "text/plain";
    server->reply(QStringLiteral("/client/ping"), busy);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(send(pingRequest()).ec, -1);
    server->reply(QStringLiteral("/client/ping"), {200, "{\"ec\":"});
    EXPECT_EQ(send(pingRequest()).ec, -1);
    EXPECT_EQ(toasts->texts(), (QStringList{S::of().request_failed_server(), S::of().request_failed_server(),
                                            S::of().request_failed_answer()}));
}

TEST_F(NetworkTest, RefusedConnectionGivesTheNetworkToast) {
    useHost(QString::fromLatin1(kRefusingHost));
    EXPECT_EQ(send(pingRequest()).ec, -1);
    EXPECT_EQ(toasts->texts(), QStringList{S::of().request_failed_network()});
}

namespace {
// Sends the request as the program sends what nobody asked for.
APIResult sendInBackground(const AbsRequest& request) {
    QCoro::Task<APIResult> task = background_requests::sendQuietly([&] { return request.post(); });
    return runTask(std::move(task)).value_or(APIResult());
}
}  // namespace

// Offline, a screen says "no network" once for what the user asks, whatever
// the user does on it. What the program asks on its own tells a signed-in
// user of the loss of the network once per offline spell, and a signed-out
// user never.
TEST_F(NetworkTest, OfflineIsToldOncePerVisitAndTheProgramsOwnRequestsOnlyOncePerSpellSignedIn) {
    server->replyJson(QStringLiteral("/client/ping"), Json{{"ec", 200}});
    ASSERT_TRUE(send(pingRequest()).isSuccess());  // online: no spell yet
    const QString baseUrl = server->baseUrl();
    // The shared client keeps the host it was made for; a fresh one takes the new host.
    auto switchHost = [this](const QString& url) {
        useHost(url);
        AbsRequest::dropCachedClient();
    };
    const std::string offline = S::of().request_failed_network().toStdString();
    auto told = [this] { return toasts->texts().join(QLatin1Char('|')).toStdString(); };

    // Signed out: the program's own requests never tell.
    switchHost(QString::fromLatin1(kRefusingHost));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(sendInBackground(pingRequest()).ec, -1);
    EXPECT_EQ(told(), "");
    // What the user asks for does, once on this screen.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(send(pingRequest()).ec, -1);
    EXPECT_EQ(told(), offline);
    background_requests::beginVisit();
    EXPECT_EQ(sendInBackground(pingRequest()).ec, -1);
    EXPECT_EQ(toasts->texts().size(), 1);

    // Signed in, after an answer: the first failure of the program's own
    // requests tells, the rest of the spell is quiet, on other screens too.
    signIn(QStringLiteral("u1"), QStringLiteral("token"));
    switchHost(baseUrl);
    ASSERT_TRUE(sendInBackground(pingRequest()).isSuccess());
    EXPECT_FALSE(background_requests::offlineTold());
    toasts->clear();
    switchHost(QString::fromLatin1(kRefusingHost));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(sendInBackground(pingRequest()).ec, -1);
    EXPECT_EQ(told(), offline);
    background_requests::beginVisit();
    EXPECT_EQ(sendInBackground(pingRequest()).ec, -1);
    EXPECT_EQ(toasts->texts().size(), 1);
    // The user's own request on another screen is told once more.
    EXPECT_EQ(send(pingRequest()).ec, -1);
    EXPECT_EQ(send(pingRequest()).ec, -1);
    EXPECT_EQ(toasts->texts().size(), 2);

    // Back online an answer ends the spell; the next loss is told again.
    switchHost(baseUrl);
    ASSERT_TRUE(sendInBackground(pingRequest()).isSuccess());
    switchHost(QString::fromLatin1(kRefusingHost));
    background_requests::beginVisit();
    EXPECT_EQ(sendInBackground(pingRequest()).ec, -1);
    EXPECT_EQ(sendInBackground(pingRequest()).ec, -1);
    EXPECT_EQ(toasts->texts().size(), 3);
}

// What the server answers to a request the program made on its own is no
// news to anyone (the user's own requests tell it each time, above), except
// that the login has ended: the user finds the program signed out.
TEST_F(NetworkTest, TheProgramsOwnRequestsDoNotTellWhatTheServerAnswered) {
    signIn(QStringLiteral("u1"), QStringLiteral("token"));
    FakeServer::Reply busy;
    busy.status = 503;
    busy.contentType = "text/plain";
    const struct {
        const char* name;
        FakeServer::Reply reply;
    } answers[] = {
        {"status 503", busy},
        {"not JSON", {200, "{\"ec\":"}},
        {"error code", {200, R"({"ec":500,"em":"服务器维护中"})"}},
        {"error code without words", {200, R"({"ec":500})"}},
        {"inner error", {200, R"({"ec":8888,"em":"{\"code\":8001,\"msg\":\"导入失败\"}"})"}},
    };
    for (const auto& a : answers) {
        SCOPED_TRACE(a.name);
        server->reply(QStringLiteral("/client/ping"), a.reply);
        EXPECT_NE(sendInBackground(pingRequest()).ec, 200);
        EXPECT_EQ(toasts->texts().join(QLatin1Char('|')).toStdString(), "");
    }
    EXPECT_EQ(logouts(), 0);

    server->reply(QStringLiteral("/client/ping"),
                  {200, R"({"ec":8888,"em":"{\"code\":40005,\"msg\":\"登录已失效\"}"})"});
    EXPECT_EQ(sendInBackground(pingRequest()).ec, 8888);
    EXPECT_EQ(logouts(), 1);
    EXPECT_EQ(toasts->texts().join(QLatin1Char('|')).toStdString(), "登录已失效");
}

TEST_F(NetworkTest, PlainHttpOffLoopbackIsNeverContacted) {
    const auto client = HttpClient::create(QStringLiteral("http://192.0.2.1/"), 1000, 1000);
    const std::optional<HttpOutcome> outcome =
        runTask(client->post(QStringLiteral("a/b"), "k=v", OrderedTextMap(), "text/plain"));
    ASSERT_TRUE(outcome);
    const auto* error = std::get_if<TransportError>(&*outcome);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->kind, TransportErrorKind::Other);
}

namespace {

// Reads each whole request (headers and Content-Length bytes), counts it and
// closes the connection without a word: the server took the request, the
// answer never came.
class CloseAfterReadPeer : public QTcpServer {
public:
    CloseAfterReadPeer() {
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = nextPendingConnection()) {
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
                connect(s, &QTcpSocket::readyRead, s, [this, s] { _read(s); });
            }
        });
    }
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1/").arg(serverPort()); }
    QList<QByteArray> bodies;

private:
    void _read(QTcpSocket* s) {
        QByteArray& buf = _pending[s];
        buf += s->readAll();
        const qsizetype headEnd = buf.indexOf("\r\n\r\n");
        if (headEnd < 0) return;
        qsizetype length = 0;
        for (const QByteArray& line : buf.left(headEnd).split('\n')) {
            if (line.toLower().startsWith("content-length:")) length = line.mid(15).trimmed().toLongLong();
        }
        if (buf.size() < headEnd + 4 + length) return;
        bodies << buf.mid(headEnd + 4, length);
        _pending.remove(s);
        s->disconnectFromHost();
    }
    QHash<QTcpSocket*, QByteArray> _pending;
};

}  // namespace

// A request the server read is never sent a second time by the transport,
// whether through the shared client or one of its own.
TEST_F(NetworkTest, AConnectionClosedAfterTheRequestFailsTheCallWithoutResending) {
    CloseAfterReadPeer peer;
    useHost(peer.baseUrl());
    AbsRequest::dropCachedClient();
    CommonRequest r = pingRequest();
    r.param(QStringLiteral("amount"), QStringLiteral("100"));

    EXPECT_EQ(send(r).ec, -1);
    QTest::qWait(200);  // a resend would arrive within this
    EXPECT_EQ(peer.bodies, QList<QByteArray>{QByteArray("amount=100")});
    EXPECT_EQ(toasts->texts(), QStringList{S::of().request_failed_network()});

    EXPECT_EQ(send(r, 30).ec, -1);
    EXPECT_EQ(send(pingRequest()).ec, -1);  // an empty body too
    QTest::qWait(200);
    EXPECT_EQ(peer.bodies, (QList<QByteArray>{"amount=100", "amount=100", ""}));
}

TEST(HttpClientRules, PathsJoinTheBaseUrlWithSingleSlashes) {
    const auto client = HttpClient::create(QStringLiteral("https://api.example.com//v2/"), 1, 1);
    EXPECT_EQ(client->urlFor(QStringLiteral("/bill/list")), QStringLiteral("https://api.example.com/v2/bill/list"));
    EXPECT_EQ(client->urlFor(QStringLiteral("bill/list")), QStringLiteral("https://api.example.com/v2/bill/list"));
}
