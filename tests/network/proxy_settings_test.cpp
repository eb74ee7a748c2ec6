#include "core/network/HttpClient.h"
#include "core/network/proxy_settings.h"
#include "support/TestSupport.h"
#include "utils/crash/unawaited.h"

#include <QHash>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <atomic>
#include <memory>

namespace {

const QUrl kServer(QStringLiteral("https://api.example.invalid/"));
const QUrl kPictures(QStringLiteral("https://pictures.example.invalid/a.png"));
const QUrl kUploads(QStringLiteral("https://uploads.example.invalid/b.png"));

// Stands for an HTTP proxy on this machine: keeps the first line of each
// connection (a CONNECT for an https address) and closes it.
class ProxyPeer : public QTcpServer {
public:
    ProxyPeer() {
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = nextPendingConnection()) {
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
                connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    if (!s->canReadLine()) return;
                    asked << QString::fromLatin1(s->readLine().trimmed());
                    s->abort();
                });
            }
        });
    }
    QNetworkProxy proxy() const {
        return QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), serverPort());
    }
    bool wasAskedFor(const QUrl& url) const {
        return asked.contains(QStringLiteral("CONNECT %1:443 HTTP/1.1").arg(url.host()));
    }
    QStringList asked;
};

// Stands for the system's proxy configuration: a proxy per host, and a
// lookup that holds the thread asking it, as the system's does beside busy
// programs (here far longer, so a wait shows whatever the machine's load).
class SlowSystem {
public:
    static constexpr int kLookupMs = 300;

    void answer(const QUrl& url, const QNetworkProxy& proxy) {
        QMutexLocker lock(&_mutex);
        _answers.insert(url.host(), proxy);
    }
    // Lookups wait from now on until release().
    void hold() { _held = true; }
    void release() { _held = false; }
    int lookups() const { return _lookups; }

    QList<QNetworkProxy> lookUp(const QNetworkProxyQuery& query) {
        ++_lookups;
        QThread::msleep(kLookupMs);
        for (int waited = 0; _held && waited < 30000; waited += 10) QThread::msleep(10);
        QMutexLocker lock(&_mutex);
        return {_answers.value(query.peerHostName(), QNetworkProxy(QNetworkProxy::NoProxy))};
    }
    proxy_settings::Lookup lookup(const std::shared_ptr<SlowSystem>& self) {
        return [self](const QNetworkProxyQuery& query) { return self->lookUp(query); };
    }

private:
    QMutex _mutex;
    QHash<QString, QNetworkProxy> _answers;
    std::atomic<bool> _held{false};
    std::atomic<int> _lookups{0};
};

// What Qt asks for every request when the program installs nothing: the
// system's configuration.
class SystemFactory : public QNetworkProxyFactory {
public:
    explicit SystemFactory(std::shared_ptr<SlowSystem> system) : _system(std::move(system)) {}
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override { return _system->lookUp(query); }

private:
    std::shared_ptr<SlowSystem> _system;
};

class ProxySettingsTest : public AppTestBase {
protected:
    void SetUp() override {
        AppTestBase::SetUp();
        system = std::make_shared<SlowSystem>();
        QNetworkProxyFactory::setApplicationProxyFactory(new SystemFactory(system));
    }
    void TearDown() override {
        proxy_settings::resetForTests();
        QNetworkProxyFactory::setUseSystemConfiguration(true);
        AppTestBase::TearDown();
    }
    // Whether requests to `url` go through `peer` now; asks the way every
    // request asks.
    static bool goesThrough(const QUrl& url, const ProxyPeer& peer) {
        return QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(url)).value(0).port() == peer.serverPort();
    }
    // A picture's road: a manager of its own, as the picture cache and the
    // uploads have.
    QNetworkReply* getPicture(const QUrl& url) {
        QNetworkReply* reply = pictures.get(QNetworkRequest(url));
        QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
        return reply;
    }
    // The server's road: the API's client. True once the request ended.
    std::shared_ptr<bool> post(const std::shared_ptr<HttpClient>& client) {
        auto ended = std::make_shared<bool>(false);
        unawaited(posted(client, ended));
        return ended;
    }
    static QCoro::Task<> posted(std::shared_ptr<HttpClient> client, std::shared_ptr<bool> ended) {
        co_await client->post(QStringLiteral("bill/list"), "k=v", OrderedTextMap(), "application/x-www-form-urlencoded");
        *ended = true;
    }

    std::shared_ptr<SlowSystem> system;
    QNetworkAccessManager pictures;
};

// The configuration is read beside the window; a request, of the API's
// client or of a manager of its own, takes what was read without waiting
// for a lookup, and goes through the proxy it names.
TEST_F(ProxySettingsTest, ARequestWaitsForNoLookupAndGoesThroughTheProxyRead) {
    ProxyPeer proxy;
    system->answer(kServer, proxy.proxy());
    proxy_settings::install(kServer, system->lookup(system));
    ASSERT_TRUE(waitUntil([&] { return goesThrough(kServer, proxy); }));
    const auto client = HttpClient::create(kServer.toString(), 15000, 15000);
    const struct {
        const char* road;
        std::function<void()> request;
    } roads[] = {
        {"the API's client", [&] { post(client); }},
        {"a manager of its own", [&] { getPicture(kServer.resolved(QUrl(QStringLiteral("a.png")))); }},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.road);
        proxy.asked.clear();
        LongestTurn turns;
        road.request();
        ASSERT_TRUE(waitUntil([&] { return proxy.wasAskedFor(kServer); })) << proxy.asked.join(u',').toStdString();
        EXPECT_TRUE(keptAnswering(turns));
    }
}

// Until an address was read its requests go at once: direct while nothing
// was read, through the server's proxy once that was read, and through its
// own once it was read too.
TEST_F(ProxySettingsTest, AnAddressNotReadYetWaitsForNothingAndTakesItsOwnAnswerOnceRead) {
    ProxyPeer serverProxy;
    ProxyPeer uploadProxy;
    system->answer(kServer, serverProxy.proxy());
    system->answer(kUploads, uploadProxy.proxy());
    system->hold();
    proxy_settings::install(kServer, system->lookup(system));
    {
        SCOPED_TRACE("nothing read");
        LongestTurn turns;
        QPointer<QNetworkReply> direct = getPicture(kPictures);
        ASSERT_TRUE(waitUntil([&] { return !direct; }, 60000));
        EXPECT_TRUE(keptAnswering(turns));
        EXPECT_TRUE(serverProxy.asked.isEmpty());
    }
    system->release();
    ASSERT_TRUE(waitUntil([&] { return goesThrough(kServer, serverProxy); }));
    {
        SCOPED_TRACE("the server's address read");
        system->hold();
        LongestTurn turns;
        getPicture(kUploads);
        ASSERT_TRUE(waitUntil([&] { return serverProxy.wasAskedFor(kUploads); }));
        EXPECT_TRUE(keptAnswering(turns));
    }
    system->release();
    ASSERT_TRUE(waitUntil([&] { return goesThrough(kUploads, uploadProxy); }));
    getPicture(kUploads);
    ASSERT_TRUE(waitUntil([&] { return uploadProxy.wasAskedFor(kUploads); }));
}

// A proxy that went away shows as a request that could not reach it: the
// configuration is read again, and the next request goes where it now says.
TEST_F(ProxySettingsTest, AfterARequestCouldNotReachItsProxyTheConfigurationIsReadAgain) {
    auto first = std::make_unique<ProxyPeer>();
    ProxyPeer second;
    system->answer(kServer, first->proxy());
    proxy_settings::install(kServer, system->lookup(system));
    ASSERT_TRUE(waitUntil([&] { return goesThrough(kServer, *first); }));
    const auto client = HttpClient::create(kServer.toString(), 15000, 15000);

    system->answer(kServer, second.proxy());
    first.reset();
    LongestTurn turns;
    const auto refused = post(client);
    ASSERT_TRUE(waitUntil([&] { return *refused; }));
    ASSERT_TRUE(waitUntil([&] { return goesThrough(kServer, second); }));
    post(client);
    ASSERT_TRUE(waitUntil([&] { return second.wasAskedFor(kServer); }));
    EXPECT_TRUE(keptAnswering(turns));
}

}  // namespace
