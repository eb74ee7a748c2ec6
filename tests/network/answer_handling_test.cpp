#include "bean/json_helpers.h"
#include "core/network/api_request_helper.h"
#include "network_fixture.h"

namespace {

FakeServer::Reply rawReply(int status, QByteArray body, QByteArray type = "application/json;charset=utf-8") {
    FakeServer::Reply r;
    r.status = status;
    r.body = std::move(body);
    r.contentType = std::move(type);
    return r;
}

QByteArray innerError(int code, const char* msg) {
    const Json inner = {{"code", code}, {"msg", msg}};
    return QByteArray::fromStdString(jsonutil::dump(Json{{"ec", 8888}, {"em", jsonutil::dump(inner)}}));
}

// A successful answer whose data holds objects nested levels deep, each
// level 10 bytes ({"kkkk": ... }), so 100,000 levels make about 1 MB.
QByteArray deeplyNestedAnswer(int levels) {
    QByteArray body = R"({"ec":200,"data":)";
    body.reserve(body.size() + levels * 10 + 8);
    for (int i = 0; i < levels; ++i) body += R"({"kkkk":)";
    body += "0";
    body += QByteArray(levels, '}');
    body += "}";
    return body;
}

CommonRequest probe(std::shared_ptr<const IAnswerParser> parser = nullptr) {
    CommonRequest r;
    r.path(QStringLiteral("probe"), QStringLiteral("go")).param(QStringLiteral("k"), QStringLiteral("v"));
    r.parser = std::move(parser);
    return r;
}

enum class DataIs { Nothing, EmptyMap, Record };

}  // namespace

// Every way an answer (or its absence) ends: code, data, has-more mark,
// toasts and the forced logout.
TEST_F(NetworkTest, AnswerCases) {
    RawPeer silent;
    struct Case {
        const char* name;
        std::optional<FakeServer::Reply> reply;  // none: the silent peer
        bool withParser;
        std::optional<int> ec;
        DataIs data;
        std::optional<bool> hasMore;
        QStringList toasts;
        int logouts;
    };
    const QByteArray list = R"({"ec":200,"em":"","data":{"hasmore":1,"list":[]}})";
    const std::vector<Case> cases = {
        {"200 with hasmore", rawReply(200, list), true, 200, DataIs::Record, true, {}, 0},
        {"200 hasmore 0", rawReply(200, R"({"ec":200,"data":{"hasmore":0}})"), true, 200, DataIs::Record, false, {}, 0},
        {"200 notice, no data", rawReply(200, R"({"ec":200,"em":"已保存"})"), false, 200, DataIs::Nothing,
         std::nullopt, {"已保存"}, 0},
        {"500 without text", rawReply(200, R"({"ec":500,"em":""})"), true, 500, DataIs::EmptyMap, std::nullopt,
         {"请求失败，请稍后重试"}, 0},
        {"500 with text", rawReply(200, R"({"ec":500,"em":"<b>余额不足</b>"})"), true, 500, DataIs::EmptyMap,
         std::nullopt, {"<b>余额不足</b>"}, 0},
        {"8888 login invalid", rawReply(200, innerError(40005, "登录已失效")), true, 8888, DataIs::EmptyMap,
         std::nullopt, {"登录已失效"}, 1},
        {"8888 other code", rawReply(200, innerError(8001, "导入失败")), true, 8888, DataIs::EmptyMap, std::nullopt,
         {"导入失败"}, 0},
        {"8888 unreadable inner", rawReply(200, R"({"ec":8888,"em":"oops"})"), true, -1, DataIs::Nothing,
         std::nullopt, {"请求失败: Unexpected character (at byte 1)"}, 0},
        {"ec not a number", rawReply(200, R"({"ec":"200","data":{}})"), true, -1, DataIs::Nothing, std::nullopt,
         {"请求失败: \"ec\" is not a whole number"}, 0},
        {"HTML page", rawReply(200, "<html><body>gateway</body></html>", "text/html"), true, -1, DataIs::Nothing,
         std::nullopt, {"请求失败: Unexpected character (at byte 1)"}, 0},
        {"HTTP 502", rawReply(502, "bad gateway", "text/plain"), true, -1, DataIs::Nothing, std::nullopt,
         {"请求失败: (type=Http status error [502])"}, 0},
        {"HTTP 404", rawReply(404, "", "text/plain"), true, -1, DataIs::Nothing, std::nullopt,
         {"请求失败: (type=Http status error [404])"}, 0},
        {"no answer", std::nullopt, true, -1, DataIs::Nothing, std::nullopt,
         {"请求失败: 连接超时(type=receiveTimeout)"}, 0},
        // Copying or printing such a tree would overflow the stack.
        {"1 MB nested 100,000 deep", rawReply(200, deeplyNestedAnswer(100000)), true, -1, DataIs::Nothing,
         std::nullopt, {"请求失败: the JSON text is nested too deeply"}, 0},
        {"8888 inner nested deep",
         rawReply(200, QByteArray::fromStdString(jsonutil::dump(
                           Json{{"ec", 8888}, {"em", std::string(5000, '[') + std::string(5000, ']')}}))),
         true, -1, DataIs::Nothing, std::nullopt, {"请求失败: the JSON text is nested too deeply"}, 0},
        {"nested as deep as allowed", rawReply(200, deeplyNestedAnswer(255)), true, 200, DataIs::Record, std::nullopt,
         {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        toasts->clear();
        *_logouts = 0;
        AbsRequest::dropCachedClient();
        if (c.reply) {
            useHost(server->baseUrl());
            server->reply(QStringLiteral("/probe/go"), *c.reply);
        } else {
            useHost(silent.baseUrl());
        }
        const auto parser = c.withParser ? std::make_shared<EchoParser>() : nullptr;
        const APIResult r = send(probe(parser), c.reply ? 0 : 1);
        EXPECT_EQ(r.ec, c.ec);
        EXPECT_EQ(r.hasMore, c.hasMore);
        EXPECT_EQ(toasts->texts(), c.toasts);
        EXPECT_EQ(logouts(), c.logouts);
        switch (c.data) {
        case DataIs::Nothing:
            EXPECT_FALSE(r.data.has_value());
            break;
        case DataIs::EmptyMap:
            ASSERT_NE(r.dataAs<Json>(), nullptr);
            EXPECT_EQ(*r.dataAs<Json>(), Json::object());
            EXPECT_FALSE(r.json.has_value());
            break;
        case DataIs::Record:
            ASSERT_NE(r.dataAs<Json>(), nullptr);
            EXPECT_EQ(*r.dataAs<Json>(), *r.json);
            break;
        }
    }
    EXPECT_GE(silent.connectionCount(), 1);
}

TEST_F(NetworkTest, ParserKeyPicksTheNestedObject) {
    server->reply(QStringLiteral("/probe/go"),
                  rawReply(200, R"({"ec":200,"data":{"user":{"id":"7"},"hasmore":1}})"));
    const APIResult keyed = send(probe(std::make_shared<EchoParser>(QStringLiteral("user"))));
    ASSERT_NE(keyed.dataAs<Json>(), nullptr);
    EXPECT_EQ(*keyed.dataAs<Json>(), (Json{{"id", "7"}}));
    EXPECT_EQ(keyed.json, (Json{{"user", {{"id", "7"}}}, {"hasmore", 1}}));
    EXPECT_EQ(keyed.hasMore, true);
}

TEST_F(NetworkTest, ParserErrorsEndAsUnreadableAnswers) {
    class Strict : public AbsParser<int> {
    public:
        std::optional<int> parseFromJson(const std::optional<Json>& json) const override {
            if (!json) throw BeanFormatError("data is required");
            return 1;
        }
    };
    server->reply(QStringLiteral("/probe/go"), rawReply(200, R"({"ec":200})"));
    const APIResult r = send(probe(std::make_shared<Strict>()));
    EXPECT_EQ(r.ec, -1);
    EXPECT_FALSE(r.data.has_value());
    EXPECT_EQ(toasts->texts(), QStringList{QStringLiteral("请求失败: data is required")});
}

TEST_F(NetworkTest, ErrorHookTakesOverOnlyItsOwnCode) {
    struct Case {
        const char* name;
        int hookCode;
        QByteArray answer;
        QStringList handled;
        QStringList toasts;
        int logouts;
        int ec;
    };
    const std::vector<Case> cases = {
        {"own code", 40005, innerError(40005, "请重新登录"), {"请重新登录"}, {}, 0, 8888},
        {"other code", 8001, innerError(40005, "请重新登录"), {}, {"请重新登录"}, 1, 8888},
        {"not 8888", 8001, R"({"ec":500,"em":"失败"})", {}, {"失败"}, 0, 500},
        {"inner not JSON", 8001, R"({"ec":8888,"em":"x"})", {}, {"请求失败: Unexpected character (at byte 1)"}, 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        toasts->clear();
        *_logouts = 0;
        server->reply(QStringLiteral("/probe/go"), rawReply(200, c.answer));
        auto handled = std::make_shared<QStringList>();
        CommonRequest r = probe();
        r.onError = buildOnRequestErrorWithExtraMsg(c.hookCode, [handled](const QString& m) { *handled << m; });
        const APIResult result = send(r);
        EXPECT_EQ(*handled, c.handled);
        EXPECT_EQ(toasts->texts(), c.toasts);
        EXPECT_EQ(logouts(), c.logouts);
        EXPECT_EQ(result.ec, c.ec);
    }
}

TEST(ErrorHook, UnreadableMessagesAreNotTakenOver) {
    const auto hook = buildOnRequestErrorWithExtraMsg(8001, [](const QString&) {});
    EXPECT_FALSE(hook(8888, std::nullopt));
    EXPECT_FALSE(hook(8888, QStringLiteral("[1,2]")));
    EXPECT_FALSE(hook(8888, QStringLiteral(R"({"code":"8001","msg":"m"})")));
    EXPECT_FALSE(hook(8888, QStringLiteral(R"({"code":8001})")));
    EXPECT_FALSE(hook(std::nullopt, QStringLiteral(R"({"code":8001,"msg":"m"})")));
    EXPECT_TRUE(hook(8888, QStringLiteral(R"({"code":8001,"msg":"m"})")));
}
