/*
 * Checks which API address the program uses and where it comes from: a chosen route wins over the
 * configured host, which wins over the first built-in address. Addresses are checked both when
 * they are set and when they are read back from the store. The second fixture adds a local server
 * for the text file that can replace the configured host. Its tests tell apart an answer that is
 * adopted, one that is refused but stamped, and one that leaves no stamp, since the stamp decides
 * when the file is asked for again.
 */
#include "build_settings.h"
#include "core/HostConfig.h"
#include "core/KV.h"
#include "support/FakeServer.h"
#include "support/TestSupport.h"

namespace {

const QString kHost1 = QString::fromUtf8(build_settings::kApiHost1);
const QString kHost2 = QString::fromUtf8(build_settings::kApiHost2);

class HostConfigTest : public AppTestBase {
protected:
    void SetUp() override {
        AppTestBase::SetUp();
        HostConfig::resetForTests();
    }
    void TearDown() override {
        HostConfig::resetForTests();
        // A test's hook captures a local counter by reference, so it must not outlive that test.
        HostConfig::setClientResetHook({});
        AppTestBase::TearDown();
    }
    // A "restart": the caches go, the store stays.
    void restart() {
        // Without this the next read could be answered from memory and would prove nothing about
        // the stored values.
        HostConfig::resetForTests();
        reopenSettings();
    }
};

TEST_F(HostConfigTest, NothingStoredUsesTheFirstAddressAndTwoRoutes) {
    EXPECT_EQ(HostConfig::getAPIHost(), kHost1);
    const auto routes = HostConfig::getBackupHostList();
    ASSERT_EQ(routes.size(), 2u);
    EXPECT_EQ(routes[0].name, QStringLiteral("线路 1"));
    EXPECT_EQ(routes[0].host, kHost1);
    EXPECT_EQ(routes[1].name, QStringLiteral("线路 2"));
    EXPECT_EQ(routes[1].host, kHost2);
}

TEST_F(HostConfigTest, ConfiguredHostIsUsedAndAddsTheDefaultRoute) {
    HostConfig::updateConfigHost("https://other.example.org");
    EXPECT_EQ(HostConfig::getAPIHost(), "https://other.example.org/");
    // The text is stored as given; the closing slash is added only to the address handed out.
    EXPECT_EQ(KV::getSysString("record_api_host"), QStringLiteral("https://other.example.org"));
    const auto routes = HostConfig::getBackupHostList();
    ASSERT_EQ(routes.size(), 3u);
    EXPECT_EQ(routes[2].name, QStringLiteral("默认"));
    // An empty host stands for "no route chosen": passing it to updateBackupHost below returns to
    // the configured host.
    EXPECT_TRUE(routes[2].host.isEmpty());

    int clientResets = 0;
    HostConfig::setClientResetHook([&] { ++clientResets; });
    HostConfig::updateBackupHost(kHost2);
    EXPECT_EQ(HostConfig::getAPIHost(), kHost2);
    HostConfig::updateBackupHost(QString());
    EXPECT_EQ(HostConfig::getAPIHost(), "https://other.example.org/");
    // One reset for choosing the route and one for leaving it; the updateConfigHost call came
    // before the hook was set.
    EXPECT_EQ(clientResets, 2);
    restart();
    EXPECT_EQ(HostConfig::getAPIHost(), "https://other.example.org/");
}

TEST_F(HostConfigTest, StoredRouteGetsItsSlashAfterARestart) {
    KV::saveSysString("backup_api_host", "https://route.example.org/api");
    restart();
    EXPECT_EQ(HostConfig::getAPIHost(), "https://route.example.org/api/");
}

TEST_F(HostConfigTest, OnlySecureAddressesAreAdopted) {
    struct Case {
        const char* address;
        bool ok;
    } cases[] = {
        {"https://a.example.org/", true}, {"http://127.0.0.1:8080/", true}, {"http://localhost/", true},
        {"http://[::1]:80/", true},       {"http://a.example.org/", false}, {"ftp://a.example.org/", false},
        {"javascript:alert(1)", false},   {"", false},                      {"https://", false},
    };
    for (const auto& c : cases) EXPECT_EQ(HostConfig::isAcceptableHost(c.address), c.ok) << c.address;

    HostConfig::updateConfigHost("http://plain.example.org/");
    EXPECT_EQ(HostConfig::getAPIHost(), kHost1);
    HostConfig::updateBackupHost("http://plain.example.org/");
    EXPECT_EQ(HostConfig::getAPIHost(), kHost1);
    EXPECT_FALSE(KV::containsKey("backup_api_host"));

    // Stored values written by something else are not trusted either.
    KV::saveSysString("record_api_host", "http://plain.example.org/");
    // Written straight to the store, past the check in the update functions, so only the check
    // made on reading can turn both down.
    KV::saveSysString("backup_api_host", "http://plain2.example.org/");
    restart();
    EXPECT_EQ(HostConfig::getAPIHost(), kHost1);
}

TEST_F(HostConfigTest, ImageHostFollowsTheLocation) {
    EXPECT_EQ(HostConfig::getImageHost(), QString::fromUtf8(build_settings::kImageHostCn));
    EXPECT_EQ(HostConfig::getLocationName(), QStringLiteral("中国大陆"));
    HostConfig::updateLocation(true);
    EXPECT_EQ(HostConfig::getLocationConfig(), QStringLiteral("xp"));
    EXPECT_EQ(HostConfig::getImageHost(), QString::fromUtf8(build_settings::kImageHostXp));
    EXPECT_EQ(HostConfig::getLocationName(), QStringLiteral("海外地区"));
    restart();
    EXPECT_EQ(HostConfig::getImageHost(), QString::fromUtf8(build_settings::kImageHostXp));
    HostConfig::updateLocation(false);
    // Going back to the mainland removes the mark instead of storing a second value, so a missing
    // key means mainland.
    EXPECT_FALSE(KV::containsKey("client_location_mark"));
    EXPECT_EQ(HostConfig::getImageHost(), QString::fromUtf8(build_settings::kImageHostCn));
}

class HostFileTest : public HostConfigTest {
protected:
    void SetUp() override {
        HostConfigTest::SetUp();
        server = std::make_unique<FakeServer>();
        // Set after the base SetUp, whose reset of HostConfig could otherwise undo it.
        HostConfig::setHostFileUrl(server->baseUrl() + "host.txt");
    }
    void TearDown() override {
        server.reset();
        HostConfigTest::TearDown();
    }
    void serve(int status, QByteArray body) {
        FakeServer::Reply r;
        r.status = status;
        r.body = std::move(body);
        r.contentType = "text/plain";
        server->reply("/host.txt", r);
    }
    // Looks for the plain key: nobody is logged in here, so user values carry no prefix.
    bool stamped() const { return KV::containsKey("refresh_api_host_v20"); }

    std::unique_ptr<FakeServer> server;
};

TEST_F(HostFileTest, A200AnswerIsAdoptedAndStamped) {
    FakeClock clock(1700000000000);
    serve(200, "https://new-host.example.org\n");
    ASSERT_TRUE(runTask(refresh_api_host()));
    EXPECT_EQ(HostConfig::getAPIHost(), "https://new-host.example.org/");
    EXPECT_EQ(KV::getSysString("record_api_host"), QStringLiteral("https://new-host.example.org"));
    // The stamp is the fake clock's time in milliseconds, stored as a user value.
    EXPECT_EQ(KV::getUserInt("refresh_api_host_v20"), 1700000000000);
    ASSERT_EQ(server->requestsTo("/host.txt").size(), 1u);
    EXPECT_EQ(server->requestsTo("/host.txt")[0].method, "GET");
}

TEST_F(HostFileTest, A404IsIgnoredAndTriedAgainNextTime) {
    serve(404, "missing");
    ASSERT_TRUE(runTask(refresh_api_host()));
    EXPECT_EQ(HostConfig::getAPIHost(), kHost1);
    EXPECT_FALSE(stamped());
    ASSERT_TRUE(runTask(refresh_api_host()));
    EXPECT_EQ(server->requestsTo("/host.txt").size(), 2u);
}

TEST_F(HostFileTest, RefusedTextIsStillStamped) {
    for (const QByteArray& body : {QByteArray("ftp://files.example.org/"), QByteArray("http://plain.example.org/")}) {
        // The stamp of the first body would still be fresh, so the second would not be asked for
        // and stamped() would pass on the old key.
        KV::removeUser("refresh_api_host_v20");
        serve(200, body);
        ASSERT_TRUE(runTask(refresh_api_host()));
        EXPECT_EQ(HostConfig::getAPIHost(), kHost1) << body.constData();
        EXPECT_TRUE(stamped()) << body.constData();
    }
}

TEST_F(HostFileTest, EmptyOrUndecodableTextIsNotStamped) {
    // The first body is blank once trimmed; the second starts as a good address but ends in bytes
    // that are not UTF-8. Neither leaves a stamp, so nothing has to be removed between the passes.
    for (const QByteArray& body : {QByteArray("  \n"), QByteArray("https://a.example.org/\xff\xfe")}) {
        serve(200, body);
        ASSERT_TRUE(runTask(refresh_api_host()));
        EXPECT_FALSE(stamped());
        EXPECT_EQ(HostConfig::getAPIHost(), kHost1);
    }
}

TEST_F(HostFileTest, AskedAtMostEveryTwelveHours) {
    FakeClock clock(1700000000000);
    serve(200, "https://new-host.example.org/");
    ASSERT_TRUE(runTask(refresh_api_host()));
    // 43200000 ms is exactly twelve hours, and at that age the stamp still counts as fresh. One
    // millisecond more makes the file due, which gives the second request.
    clock.advance(43200000);
    ASSERT_TRUE(runTask(refresh_api_host()));
    EXPECT_EQ(server->requestsTo("/host.txt").size(), 1u);
    clock.advance(1);
    ASSERT_TRUE(runTask(refresh_api_host()));
    EXPECT_EQ(server->requestsTo("/host.txt").size(), 2u);
}

TEST_F(HostFileTest, NoServerLeavesEverythingUnchanged) {
    // Taken while the server still exists; afterwards the address leads to a port where it no
    // longer listens. The task must still finish normally.
    const QString url = server->baseUrl() + "host.txt";
    server.reset();
    HostConfig::setHostFileUrl(url);
    ASSERT_TRUE(runTask(refresh_api_host()));
    EXPECT_FALSE(stamped());
    EXPECT_EQ(HostConfig::getAPIHost(), kHost1);
}

}  // namespace
