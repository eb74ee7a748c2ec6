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

// Offline, a screen says "no network" once, whatever the user does on it;
// a background request tells an offline spell once, across screens.
TEST_F(NetworkTest, OfflineIsToldOncePerScreenVisitAndOncePerSpellInTheBackground) {
    server->replyJson(QStringLiteral("/client/ping"), Json{{"ec", 200}});
    ASSERT_TRUE(send(pingRequest()).isSuccess());  // online: no spell yet
    const QString baseUrl = server->baseUrl();
    auto sendInBackground = [] {
        QCoro::Task<APIResult> task = [] {
            background_requests::Scope quiet;
            return pingRequest().post();
        }();
        return runTask(std::move(task)).value_or(APIResult());
    };
    // The shared client keeps the host it was made for; a fresh one takes the new host.
    auto switchHost = [this](const QString& url) {
        useHost(url);
        AbsRequest::dropCachedClient();
    };
    const QStringList once{S::of().request_failed_network()};
    switchHost(QString::fromLatin1(kRefusingHost));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(sendInBackground().ec, -1);
    EXPECT_EQ(toasts->texts(), once);
    // Saving, deleting, switching on the same screen: nothing more.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(send(pingRequest()).ec, -1);
    EXPECT_EQ(toasts->texts(), once);

    // Another screen: what the user asks for there is told once more...
    background_requests::beginVisit();
    EXPECT_EQ(send(pingRequest()).ec, -1);
    EXPECT_EQ(send(pingRequest()).ec, -1);
    EXPECT_EQ(toasts->texts().size(), 2);
    // ...but a background refresh of the same spell stays quiet.
    background_requests::beginVisit();
    EXPECT_EQ(sendInBackground().ec, -1);
    EXPECT_EQ(toasts->texts().size(), 2);

    // Back online an answer ends the spell; the next one is told again.
    switchHost(baseUrl);
    ASSERT_TRUE(sendInBackground().isSuccess());
    EXPECT_FALSE(background_requests::offlineTold());
    switchHost(QString::fromLatin1(kRefusingHost));
    background_requests::beginVisit();
    EXPECT_EQ(sendInBackground().ec, -1);
    EXPECT_EQ(sendInBackground().ec, -1);
    EXPECT_EQ(toasts->texts().size(), 3);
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
