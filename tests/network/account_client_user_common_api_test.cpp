/*
 * Runs the account, client, user and common API classes against the fixture's server and checks
 * both directions: the form a call sends, and the APIResult made from the answer. The first test
 * is a table for expectRequests, with a label, a call, a path and the expected form in each row.
 * The later tests set the answer with replyJson before they run the call, then look at the
 * recorded request or the parsed data.
 */
#include "area_cases.h"
#include "core/HostConfig.h"
#include "core/network/api/AccountAPI.h"
#include "core/network/api/ClientAPI.h"
#include "core/network/api/CommonAPI.h"
#include "core/network/api/UserAPI.h"
#include "core/network/api_request_helper.h"
#include "core/network/parser/login_data.h"

using namespace Qt::StringLiterals;

namespace {
// Expected in pwd when the password is 123456. login and bindAccount take the clear password and
// must send this text; resetPassword and deleteAccount are handed the digest and must send it
// unchanged, so digesting it a second time would fail their rows.
const QString kDigest123456 = u"e10adc3949ba59abbe56e057f20f883e"_s;
const Json kApple = Json{{"userIdentifier", "id.1"}, {"authorizationCode", "c"}, {"identityToken", "t"},
                         {"givenName", "李"}};
// The exact text of kApple, sent as the single field v. It fixes the key order too: sorted keys
// would put authorizationCode before userIdentifier and no longer match.
const QString kAppleText = uR"({"userIdentifier":"id.1","authorizationCode":"c","identityToken":"t","givenName":"李"})"_s;
}  // namespace

TEST_F(ServerAreaTest, AccountClientUserCommonRequests) {
    const AccountAPI a;
    // Some rows check a field by leaving it out: bindAccount with a null password expects no pwd,
    // and init with false expects no newinstall. A null user id is different, since logout, init
    // and others still expect the uid field to be sent.
    expectRequests({
        {"login", [&] { return a.login(u"a@b.c"_s, u"123456"_s); }, u"/account/login"_s,
         {{"v", "a@b.c"}, {"pwd", kDigest123456}}},
        {"login wx", [&] { return a.loginByWX(u"wx-1"_s); }, u"/account/loginwx"_s, {{"wxcode", "wx-1"}}},
        {"login apple", [&] { return a.loginApple(kApple); }, u"/account/loginapple"_s, {{"v", kAppleText}}},
        {"register", [&] { return a.register_(u"{\"name\":\"n\"}"_s); }, u"/account/register"_s,
         {{"v", "{\"name\":\"n\"}"}}},
        {"bind qq", [&] { return a.bind(5, u"open-1"_s, u"at"_s, nullptr); }, u"/account/bind"_s,
         {{"pt", "5"}, {"ptuid", "open-1"}, {"access_token", "at"}}},
        {"bind wx", [&] { return a.bindWX(u"u1"_s, u"wx-2"_s, nullptr); }, u"/account/bindwx"_s,
         {{"uid", "u1"}, {"wxcode", "wx-2"}}},
        {"bind account with password", [&] { return a.bindAccount(u"u1"_s, u"13800000000"_s, u"9527"_s, u"123456"_s); },
         u"/account/bindaccount"_s, {{"uid", "u1"}, {"account", "13800000000"}, {"code", "9527"}, {"pwd", kDigest123456}}},
        {"bind account without password", [&] { return a.bindAccount(u"u1"_s, u"a@b.c"_s, u"9527"_s, QString()); },
         u"/account/bindaccount"_s, {{"uid", "u1"}, {"account", "a@b.c"}, {"code", "9527"}}},
        {"unbind", [&] { return a.unbind(u"u1"_s, 7); }, u"/account/unbind"_s, {{"uid", "u1"}, {"pt", "7"}}},
        {"verify code", [&] { return a.getVerifyCode(u"a@b.c"_s, 3); }, u"/account/getverifycode"_s,
         {{"v", "a@b.c"}, {"t", "3"}}},
        {"reset password", [&] { return a.resetPassword(u"a@b.c"_s, kDigest123456, u"9527"_s); },
         u"/account/setpwd"_s, {{"account", "a@b.c"}, {"code", "9527"}, {"pwd", kDigest123456}}},
        {"logout", [&] { return a.logout(u"u1"_s); }, u"/account/logout"_s, {{"uid", "u1"}}},
        {"logout, nobody signed in", [&] { return a.logout(QString()); }, u"/account/logout"_s, {{"uid", ""}}},
        {"refresh token", [&] { return a.refreshToken(u"u1"_s); }, u"/account/refreshtoken"_s, {{"uid", "u1"}}},
        {"login records", [&] { return a.getLoginRecords(u"u1"_s); }, u"/account/loginrecords2"_s, {{"uid", "u1"}}},
        {"remove login", [&] { return a.removeLoginRecord(u"u1"_s, 12, u"dev-9"_s); }, u"/account/removelogin"_s,
         {{"uid", "u1"}, {"did", "12"}, {"v", "dev-9"}}},
        {"delete account", [&] { return a.deleteAccount(u"u1"_s, kDigest123456); }, u"/account/cancelaccount"_s,
         {{"uid", "u1"}, {"pwd", kDigest123456}}},
        {"delete apple account", [&] { return a.deleteAppleAccount(kApple); }, u"/account/cancelappleaccount"_s,
         {{"v", kAppleText}}},
        {"delete wechat account", [&] { return a.deleteThirdAccount(7, QString(), u"wx-3"_s); },
         u"/account/cancelthirdaccount"_s, {{"pt", "7"}, {"ptuid", ""}, {"access_token", "wx-3"}}},

        {"client init, new install", [] { return ClientAPI().init(u"u1"_s, -1, true); }, u"/client/init"_s,
         {{"uid", "u1"}, {"v", "-1"}, {"newinstall", "1"}}},
        {"client init", [] { return ClientAPI().init(QString(), 12, false); }, u"/client/init"_s,
         {{"uid", ""}, {"v", "12"}}},

        {"update config", [] { return UserAPI().updateConfig(u"u1"_s, Json{{"billflag", false}}); },
         u"/user/updateconfig"_s, {{"uid", "u1"}, {"v", R"({"billflag":false})"}}},
        {"update info", [] { return UserAPI().updateInfo(u"u1"_s, Json{{"name", "小明"}}); }, u"/user/update"_s,
         {{"uid", "u1"}, {"v", R"({"name":"小明"})"}}},

        {"upload token, no location", [] { return CommonAPI().getUploadToken(u"u1"_s, 3); },
         u"/common/uploadtoken"_s, {{"uid", "u1"}, {"dt", "3"}, {"location", ""}}},
        {"upload token overseas",
         [] {
             // Runs when the row's call is made, not when the table is built. The row that expects
             // no location stands before this one, because the location set here would otherwise
             // already be in place for it.
             HostConfig::updateLocation(true);
             return CommonAPI().getUploadToken(u"u1"_s, 1);
         },
         u"/common/uploadtoken"_s, {{"uid", "u1"}, {"dt", "1"}, {"location", "xp"}}},
    });
}

TEST_F(ServerAreaTest, LoginSendsTheDigestAndReadsUserAndToken) {
    server->replyJson(u"/account/login"_s,
                      Json{{"ec", 200}, {"data", {{"user", {{"id", "u7"}, {"name", "n"}}}, {"token", "tk"}}}});
    const APIResult result = run(AccountAPI().login(u"a@b.c"_s, u"123456"_s));
    // An ASSERT, because the next line indexes the first request and must not run when nothing was
    // sent.
    ASSERT_EQ(server->requests().size(), 1u);
    // Compares the raw body, not the decoded form, so the encoding of @ as %40 and the order of v
    // before pwd are checked as well.
    EXPECT_EQ(server->requests()[0].body, QByteArray("v=a%40b.c&pwd=e10adc3949ba59abbe56e057f20f883e"));
    ASSERT_EQ(result.ec, 200);
    const LoginData* login = result.dataAs<LoginData>();
    ASSERT_NE(login, nullptr);
    ASSERT_TRUE(login->user);
    EXPECT_EQ(login->user->id, u"u7"_s);
    EXPECT_EQ(login->token, u"tk"_s);
}

// Operations without "uid" still carry the signed-in user as "fr".
TEST_F(ServerAreaTest, SignedInUserFollowsAsFr) {
    // Has to come before the call: getVerifyCode is never given u1, so the expected fr can only
    // come from the signed-in state.
    signIn(u"u1"_s, u"tok"_s);
    server->replyJson(u"/account/getverifycode"_s, Json{{"ec", 200}, {"data", {{"v", "code"}}}});
    const APIResult result = run(AccountAPI().getVerifyCode(u"a@b.c"_s, 2));
    ASSERT_EQ(server->requests().size(), 1u);
    EXPECT_EQ(server->requests()[0].form, (Form{{"v", "a@b.c"}, {"t", "2"}, {"fr", "u1"}}));
    // A missing value, or one of another type, becomes an empty text here, so the test fails on
    // the comparison and does not dereference null.
    EXPECT_EQ(result.dataAs<QString>() ? *result.dataAs<QString>() : QString(), u"code"_s);
}

TEST_F(ServerAreaTest, BindHandsItsInnerCodeToTheCaller) {
    const Json inner = {{"code", 40007}, {"msg", "不支持注册"}};
    // The inner code and message travel as JSON text inside em. The handler built for 40007 must
    // get just the msg text, while the result keeps the outer code 8888; the error must cause
    // neither a toast nor a logout.
    server->replyJson(u"/account/bind"_s, Json{{"ec", 8888}, {"em", jsonutil::dump(inner)}});
    QStringList handled;
    const APIResult result = run(AccountAPI().bind(
        3, u"wb"_s, u"at"_s, buildOnRequestErrorWithExtraMsg(40007, [&](const QString& msg) { handled << msg; })));
    EXPECT_EQ(result.ec, 8888);
    EXPECT_EQ(handled, QStringList{u"不支持注册"_s});
    EXPECT_TRUE(toasts->texts().isEmpty());
    EXPECT_EQ(logouts(), 0);
}

TEST_F(ServerAreaTest, ClientInitGivesTheRawData) {
    server->replyJson(u"/client/init"_s, Json{{"ec", 200}, {"data", {{"configs", {{"version", 3}}}}}});
    const APIResult result = run(ClientAPI().init(u"u1"_s, 2, false));
    ASSERT_EQ(result.ec, 200);
    // No typed record is made for this call. Callers read the content of the answer's data key
    // from json, here configs.version with the value 3.
    EXPECT_FALSE(result.data.has_value());
    ASSERT_TRUE(result.json);
    EXPECT_EQ((*result.json)["configs"]["version"], 3);
}

// Binding answers carry the user under "user".
TEST_F(ServerAreaTest, UnbindReadsTheUserUnderItsKey) {
    // The null phone is deliberate input: a null field must not make the whole user unreadable.
    server->replyJson(u"/account/unbind"_s, Json{{"ec", 200}, {"data", {{"user", {{"id", "u1"}, {"phone", nullptr}}}}}});
    const APIResult result = run(AccountAPI().unbind(u"u1"_s, 2));
    ASSERT_EQ(result.ec, 200);
    ASSERT_NE(result.dataAs<User>(), nullptr);
    EXPECT_EQ(result.dataAs<User>()->id, u"u1"_s);

    // The envelope still says 200, so the -1 expected below is set while the answer is read and
    // replaces the server's own code.
    server->replyJson(u"/account/unbind"_s, Json{{"ec", 200}, {"data", {{"id", "u1"}}}});
    EXPECT_EQ(run(AccountAPI().unbind(u"u1"_s, 2)).ec, -1);  // no "user": the answer has the wrong shape
}
