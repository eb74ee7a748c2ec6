#include "account/AccountManager.h"
#include "build_settings.h"
#include "core/Configs.h"
#include "core/HostConfig.h"
#include "core/network/form_encoding.h"
#include "core/network/request_jobs.h"
#include "network_fixture.h"
#include "support/HeldWorker.h"

TEST_F(NetworkTest, SignedInRequestIsOneSignedFormPost) {
    FakeClock clock(1700000000123);
    signIn(QStringLiteral("u1"), QStringLiteral("tok-1"));
    server->replyJson(QStringLiteral("/bill/list"), Json{{"ec", 200}, {"data", Json::object()}});

    CommonRequest r;
    r.path(QStringLiteral("bill"), QStringLiteral("list"))
        .userId(QStringLiteral("u1"))
        .param(QStringLiteral("name"), QStringLiteral("a b&中"))
        .bookId(5)
        .header(28800);
    EXPECT_EQ(send(r).ec, 200);

    ASSERT_EQ(server->requests().size(), 1u);
    const FakeServer::Request& seen = server->requests().front();
    EXPECT_EQ(seen.method, QStringLiteral("POST"));
    EXPECT_EQ(seen.path, QStringLiteral("/bill/list"));
    EXPECT_EQ(seen.body, QByteArray("uid=u1&name=a+b%26%E4%B8%AD&bookid=5&fr=u1"));
    EXPECT_EQ(seen.fieldNames(), (std::vector<QString>{"uid", "name", "bookid", "fr"}));
    EXPECT_EQ(seen.header("Content-Type"), QByteArray("application/x-www-form-urlencoded;charset=utf-8"));

    const QString pkg = QString::fromUtf8(build_settings::kPackageId);
    const QString reqId = expectedRequestId(clock.now(), 751, pkg, QStringLiteral("bill"), QStringLiteral("list"));
    const QString token = expectedRequestToken(reqId, QStringLiteral("bill"), QStringLiteral("list"));

    const std::vector<std::pair<QByteArray, QByteArray>> expected = {
        {"Accept", "application/json"},
        {"VS", "751"},
        {"VSN", "3.1.0%20beta"},
        {"os", "8"},
        {"devid", Configs::getDeviceID().value_or(QString()).toUtf8()},
        {"osvs", "6.1.0-13%20(x86%2F64)"},
        {"Pkg", pkg.toUtf8()},
        {"Devbrand", "Linux"},
        {"Devname", "Linux"},
        {"Mk", "fltlinux"},
        {"Reso", "1200,900"},
        {"Ctrl", "bill"},
        {"Act", "list"},
        {"Reqidv2", reqId.toUtf8()},
        {"Tok", token.toUtf8()},
        {"utoken", "tok-1"},
        {"timezoneoffset", "28800"},
    };
    for (const auto& [name, value] : expected) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(seen.header(name), value);
    }
    // Our headers reach the wire in their order.
    std::vector<QByteArray> wireOrder;
    for (const auto& [name, value] : seen.headers)
        for (const auto& e : expected)
            if (name.compare(e.first, Qt::CaseInsensitive) == 0) wireOrder.push_back(e.first);
    std::vector<QByteArray> expectedOrder;
    for (const auto& e : expected) expectedOrder.push_back(e.first);
    EXPECT_EQ(wireOrder, expectedOrder);
}

TEST_F(NetworkTest, FrAndTokenEdgeCases) {
    server->replyJson(QStringLiteral("/client/ping"), Json{{"ec", 200}});
    signIn(QStringLiteral("u1"), QString());
    CommonRequest own = pingRequest();
    own.param(QStringLiteral("fr"), QStringLiteral("operation"));
    EXPECT_EQ(send(own).ec, 200);
    EXPECT_EQ(send(pingRequest()).ec, 200);

    const auto seen = server->requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].body, QByteArray("fr=operation"));
    EXPECT_EQ(seen[1].body, QByteArray("fr=u1"));
    // An empty token is still a token: the header is sent, empty.
    const auto& headers = seen[1].headers;
    const auto utoken = std::find_if(headers.begin(), headers.end(), [](const auto& h) {
        return h.first.compare("utoken", Qt::CaseInsensitive) == 0;
    });
    ASSERT_NE(utoken, headers.end());
    EXPECT_TRUE(utoken->second.isEmpty());
}

TEST_F(NetworkTest, ForcedLogoutSignsTheUserOutOnce) {
    signIn(QStringLiteral("u1"), QStringLiteral("tok-1"));
    const Json inner = {{"code", 40005}, {"msg", "登录已失效"}};
    server->replyJson(QStringLiteral("/client/ping"), Json{{"ec", 8888}, {"em", jsonutil::dump(inner)}});
    EXPECT_EQ(send(pingRequest()).ec, 8888);
    EXPECT_EQ(logouts(), 1);
    EXPECT_FALSE(AccountManager::isLogin());
    EXPECT_FALSE(AccountManager::token().has_value());
    EXPECT_EQ(toasts->texts(), QStringList{QStringLiteral("登录已失效")});
}

// A refusal of a login that ended while the request was under way is about
// nobody here: whoever is signed in now stays, and the signed-out device is
// not signed out again (that would lift its lock).
TEST_F(NetworkTest, ARefusedLoginSignsOutOnlyTheSessionThatSentIt) {
    const Json inner = {{"code", 40005}, {"msg", "登录已失效"}};
    server->replyJson(QStringLiteral("/client/ping"), Json{{"ec", 8888}, {"em", jsonutil::dump(inner)}});
    for (const bool anotherSignsIn : {false, true}) {
        SCOPED_TRACE(anotherSignsIn ? "another user signed in" : "signed out");
        signIn(QStringLiteral("u1"), QStringLiteral("tok-1"));
        server->holdReplies(QStringLiteral("/client/ping"));
        auto answer = std::make_shared<std::optional<APIResult>>();
        auto sending = [](CommonRequest request, std::shared_ptr<std::optional<APIResult>> out) -> QCoro::Task<> {
            *out = co_await request.post();
        };
        const auto done = ended(sending(pingRequest(), answer));
        ASSERT_TRUE(waitUntil([&] { return server->heldCount() == 1; }));
        AccountManager::onLogout();
        if (anotherSignsIn) signIn(QStringLiteral("u2"), QStringLiteral("tok-2"));
        const int logoutsBefore = logouts();
        toasts->clear();
        server->stopHolding(QStringLiteral("/client/ping"));
        server->releaseHeld();
        ASSERT_TRUE(waitUntil(done));
        ASSERT_TRUE(*answer);
        EXPECT_EQ((*answer)->ec, 8888);
        EXPECT_EQ(logouts(), logoutsBefore);
        EXPECT_TRUE(toasts->texts().isEmpty());
        if (anotherSignsIn) {
            EXPECT_TRUE(AccountManager::isSignedIn(QStringLiteral("u2")));
            EXPECT_EQ(AccountManager::token(), std::optional<QString>(QStringLiteral("tok-2")));
        }
        AccountManager::onLogout();
    }
}

TEST_F(NetworkTest, ChosenRouteMovesTheSharedClientConfiguredHostDoesNot) {
    FakeServer second;
    FakeServer third;
    for (FakeServer* s : {server.get(), &second, &third})
        s->replyJson(QStringLiteral("/client/ping"), Json{{"ec", 200}});

    EXPECT_EQ(send(pingRequest()).ec, 200);
    useHost(second.baseUrl());  // the host file names another host
    EXPECT_EQ(send(pingRequest()).ec, 200);
    EXPECT_EQ(server->requests().size(), 2u);
    EXPECT_TRUE(second.requests().empty());

    // A route picked by the user, stored without its final "/".
    QString route = third.baseUrl();
    route.chop(1);
    HostConfig::updateBackupHost(route);
    EXPECT_EQ(send(pingRequest()).ec, 200);
    ASSERT_EQ(third.requests().size(), 1u);
    EXPECT_EQ(third.requests().front().path, QStringLiteral("/client/ping"));

    HostConfig::updateBackupHost(QString());  // back to the default route
    EXPECT_EQ(send(pingRequest()).ec, 200);
    EXPECT_EQ(second.requests().size(), 1u);
    EXPECT_EQ(server->requests().size(), 2u);
}

namespace {

// A month request's form carrying thousands of unsent bills: megabytes.
CommonRequest formOfMegabytes(const QString& uid, QString* bills = nullptr) {
    QString text;
    for (int i = 0; i < 20000; ++i) text += QStringLiteral(R"({"id":%1,"remark":"午饭 & 晚饭"},)").arg(i);
    if (bills) *bills = text;
    CommonRequest r;
    r.path(QStringLiteral("bill"), QStringLiteral("list")).userId(uid).param(QStringLiteral("changelist"), text);
    return r;
}

}  // namespace

// A form of megabytes (a month request carrying thousands of unsent bills)
// is written beside the UI thread and goes out as a small one does: the same
// bytes, with the signed-in user's "fr" and token.
TEST_F(NetworkTest, AFormOfMegabytesGoesOutAsWritten) {
    signIn(QStringLiteral("u1"), QStringLiteral("tok-1"));
    server->replyJson(QStringLiteral("/bill/list"), Json{{"ec", 200}, {"data", Json::object()}});
    QString bills;
    const CommonRequest r = formOfMegabytes(QStringLiteral("u1"), &bills);
    const int besideBefore = AbsRequest::largeFormsWrittenBeside();
    EXPECT_EQ(send(r).ec, 200);

    EXPECT_EQ(AbsRequest::largeFormsWrittenBeside(), besideBefore + 1) << "the form was written on the UI thread";
    ASSERT_EQ(server->requests().size(), 1u);
    const FakeServer::Request& seen = server->requests().front();
    EXPECT_EQ(seen.body, "uid=u1&changelist=" + form_encoding::encodeFormComponent(bills) + "&fr=u1");
    EXPECT_EQ(seen.header("utoken"), QByteArray("tok-1"));
}

// A form of megabytes is written as a worker job; the user signs out
// meanwhile: the form goes nowhere, neither under the user who left nor
// under whoever signed in since, the same user in a new session included
// (the form was made for the old one and carries its token). It goes when
// nothing changed.
TEST_F(NetworkTest, AFormOfMegabytesGoesOnlyInTheSessionItWasMadeFor) {
    server->replyJson(QStringLiteral("/bill/list"), Json{{"ec", 200}, {"data", Json::object()}});
    const struct {
        const char* name;
        bool signOut;
        const char* then;
        bool goes;
        const char* thenToken = "tok-2";
    } cases[] = {
        {"still signed in", false, nullptr, true},
        {"another user signed in", true, "u2", false},
        {"nobody signed in", true, nullptr, false},
        {"the same user signed in again", true, "u1", false},
        // Only the session tells this one from the form's own.
        {"the same user signed in again with the same token", true, "u1", false, "tok-1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server->clearRequests();
        toasts->clear();
        AccountManager::resetForTests();
        signIn(QStringLiteral("u1"), QStringLiteral("tok-1"));
        HeldWorker writer(request_jobs::pool());
        auto sending = formOfMegabytes(QStringLiteral("u1")).post();
        if (c.signOut) AccountManager::onLogout();
        if (c.then) signIn(QString::fromLatin1(c.then), QString::fromLatin1(c.thenToken));
        writer.release();
        const std::optional<APIResult> result = runTask(std::move(sending));
        ASSERT_TRUE(result.has_value());
        ASSERT_TRUE(waitForRequests());
        EXPECT_EQ(result->isSuccess(), c.goes);
        ASSERT_EQ(server->requests().size(), c.goes ? 1u : 0u);
        if (c.goes) {
            EXPECT_EQ(server->requests().front().field(QStringLiteral("fr")), QStringLiteral("u1"));
            EXPECT_EQ(server->requests().front().header("utoken"), QByteArray("tok-1"));
        }
        // Nobody asked for it any more: nothing is told.
        EXPECT_TRUE(toasts->texts().isEmpty()) << toasts->texts().join(u'|').toStdString();
    }
}
