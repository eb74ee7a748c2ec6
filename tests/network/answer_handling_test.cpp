/*
 * Checks how a server answer, or its absence, becomes an APIResult and what the user notices of
 * it. The tests that use the network set a reply for /probe/go on the fake server, or turn to a
 * silent peer, send the small probe request and compare the result code, parsed data, toasts and
 * logout count. Toasts and the logout counter belong to the fixture and outlive a single send, so
 * the loops clear both before each one. Two tests send nothing: one calls an error hook directly,
 * the other hands exceptions to request_messages::describe.
 */
#include "bean/json_helpers.h"
#include "core/network/api_request_helper.h"
#include "core/network/background_requests.h"
#include "core/json_parse.h"
#include "core/network/ResponseFormatError.h"
#include "core/network/TransportError.h"
#include "core/network/request_messages.h"
#include "generated/LocalizationScope.h"
#include "generated/l10n.h"
#include "network_fixture.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QThread>
#include <atomic>
#include <tuple>

namespace {

// The content type defaults to JSON, so a case that imitates a web page or a plain-text gateway
// error has to pass its own type along with the body.
FakeServer::Reply rawReply(int status, QByteArray body, QByteArray type = "application/json;charset=utf-8") {
    FakeServer::Reply r;
    r.status = status;
    r.body = std::move(body);
    r.contentType = std::move(type);
    return r;
}

// The inner object is dumped to text first and that text becomes the "em" string, so the message
// is JSON inside JSON. innerError(8001, "m") gives
// {"ec":8888,"em":"{\"code\":8001,\"msg\":\"m\"}"}, and a reader has to parse twice to reach code
// 8001.
QByteArray innerError(int code, const char* msg) {
    const Json inner = {{"code", code}, {"msg", msg}};
    return QByteArray::fromStdString(jsonutil::dump(Json{{"ec", 8888}, {"em", jsonutil::dump(inner)}}));
}

// A successful answer whose data holds objects nested levels deep, each
// level 10 bytes ({"kkkk": ... }), so 100,000 levels make about 1 MB.
QByteArray deeplyNestedAnswer(int levels) {
    // The text is put together by hand, without building a Json tree, so the helper itself doesn't
    // recurse however many levels are asked for. Two levels give
    // {"ec":200,"data":{"kkkk":{"kkkk":0}}}.
    QByteArray body = R"({"ec":200,"data":)";
    // Reserving once avoids repeated regrowth. The size is an upper bound: a level takes eight
    // bytes to open and one to close, and the innermost 0 and the last brace add two.
    body.reserve(body.size() + levels * 10 + 8);
    for (int i = 0; i < levels; ++i) body += R"({"kkkk":)";
    body += "0";
    // One closing brace per level; the brace added after it closes the outer answer object, so
    // levels = 255 makes 256 nested objects in total.
    body += QByteArray(levels, '}');
    body += "}";
    return body;
}

// The path and the field are fixed, which lets the tests register their replies under /probe/go.
// Without a parser the request's parser pointer stays null.
CommonRequest probe(std::shared_ptr<const IAnswerParser> parser = nullptr) {
    CommonRequest r;
    r.path(QStringLiteral("probe"), QStringLiteral("go")).param(QStringLiteral("k"), QStringLiteral("v"));
    r.parser = std::move(parser);
    return r;
}

// What APIResult::data must hold: no value, an empty JSON object with no r.json beside it, or the
// record that the echoing parser took from the answer.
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
        // The server's own code where the answer could be read, including 500 and 8888. It is -1
        // where no usable answer came: an HTTP error, a body that isn't a proper answer, or
        // silence.
        std::optional<int> ec;
        DataIs data;
        // Follows "hasmore" inside the data: 1 gives true, 0 gives false, and data without that
        // field leaves it unset.
        std::optional<bool> hasMore;
        QStringList toasts;
        int logouts;
    };
    const QByteArray list = R"({"ec":200,"em":"","data":{"hasmore":1,"list":[]}})";
    // The order of the two "login invalid" cases matters. The first signs in and expects the
    // logout; the second sends the same answer without signing in again and expects the toast but
    // no logout. The expected catalogue words are read while the table is built, so the language
    // must stay the same until the loop ends.
    const std::vector<Case> cases = {
        {"200 with hasmore", rawReply(200, list), true, 200, DataIs::Record, true, {}, 0},
        {"200 hasmore 0", rawReply(200, R"({"ec":200,"data":{"hasmore":0}})"), true, 200, DataIs::Record, false, {}, 0},
        {"200 notice, no data", rawReply(200, R"({"ec":200,"em":"已保存"})"), false, 200, DataIs::Nothing,
         std::nullopt, {"已保存"}, 0},
        {"500 without text", rawReply(200, R"({"ec":500,"em":""})"), true, 500, DataIs::EmptyMap, std::nullopt,
         {S::of().request_failed_retry()}, 0},
        {"500 with text", rawReply(200, R"({"ec":500,"em":"<b>余额不足</b>"})"), true, 500, DataIs::EmptyMap,
         std::nullopt, {"<b>余额不足</b>"}, 0},
        {"8888 login invalid", rawReply(200, innerError(40005, "登录已失效")), true, 8888, DataIs::EmptyMap,
         std::nullopt, {"登录已失效"}, 1},
        // Sent without a login: told, but nobody to sign out.
        {"8888 login invalid, signed out", rawReply(200, innerError(40005, "登录已失效")), true, 8888,
         DataIs::EmptyMap, std::nullopt, {"登录已失效"}, 0},
        {"8888 other code", rawReply(200, innerError(8001, "导入失败")), true, 8888, DataIs::EmptyMap, std::nullopt,
         {"导入失败"}, 0},
        {"8888 unreadable inner", rawReply(200, R"({"ec":8888,"em":"oops"})"), true, -1, DataIs::Nothing,
         std::nullopt, {S::of().request_failed_answer()}, 0},
        {"ec not a number", rawReply(200, R"({"ec":"200","data":{}})"), true, -1, DataIs::Nothing, std::nullopt,
         {S::of().request_failed_answer()}, 0},
        {"HTML page", rawReply(200, "<html><body>gateway</body></html>", "text/html"), true, -1, DataIs::Nothing,
         std::nullopt, {S::of().request_failed_answer()}, 0},
        {"HTTP 502", rawReply(502, "bad gateway", "text/plain"), true, -1, DataIs::Nothing, std::nullopt,
         {S::of().request_failed_server()}, 0},
        {"HTTP 404", rawReply(404, "", "text/plain"), true, -1, DataIs::Nothing, std::nullopt,
         {S::of().request_failed_server()}, 0},
        {"no answer", std::nullopt, true, -1, DataIs::Nothing, std::nullopt, {S::of().request_failed_timeout()}, 0},
        // Copying or printing such a tree would overflow the stack.
        {"1 MB nested 100,000 deep", rawReply(200, deeplyNestedAnswer(100000)), true, -1, DataIs::Nothing,
         std::nullopt, {S::of().request_failed_answer()}, 0},
        {"8888 inner nested deep",
         rawReply(200, QByteArray::fromStdString(jsonutil::dump(
                           Json{{"ec", 8888}, {"em", std::string(5000, '[') + std::string(5000, ']')}}))),
         true, -1, DataIs::Nothing, std::nullopt, {S::of().request_failed_answer()}, 0},
        {"nested as deep as allowed", rawReply(200, deeplyNestedAnswer(255)), true, 200, DataIs::Record, std::nullopt,
         {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder is shared by the whole test, so without this the texts of earlier cases
        // would show up in the comparison below.
        toasts->clear();
        // Each case on a screen of its own: a failure is told once per visit.
        background_requests::beginVisit();
        *_logouts = 0;
        // A refused login signs out the session that sent it.
        if (c.logouts) signIn(QStringLiteral("u1"), QStringLiteral("tok-1"));
        // The host can change from one case to the next, between the fake server and the silent
        // peer, so the client kept from the case before is dropped first.
        AbsRequest::dropCachedClient();
        if (c.reply) {
            useHost(server->baseUrl());
            server->reply(QStringLiteral("/probe/go"), *c.reply);
        } else {
            useHost(silent.baseUrl());
        }
        // The one case without a parser is the plain notice, whose answer has no data to read.
        const auto parser = c.withParser ? std::make_shared<EchoParser>() : nullptr;
        const APIResult r = send(probe(parser), c.reply ? 0 : 1);
        EXPECT_EQ(r.ec, c.ec);
        EXPECT_EQ(r.hasMore, c.hasMore);
        EXPECT_EQ(toasts->texts(), c.toasts);
        EXPECT_EQ(logouts(), c.logouts);
        // The pointer checks use ASSERT because the following line dereferences the pointer; a
        // wrong type has to end the test there.
        switch (c.data) {
        case DataIs::Nothing:
            EXPECT_FALSE(r.data.has_value());
            break;
        case DataIs::EmptyMap:
            ASSERT_NE(r.dataAs<Json>(), nullptr);
            // An answer with an error code still hands the caller an object, so code that reads
            // fields finds none of them, not a missing value. r.json stays unset, which tells this
            // apart from a real empty record.
            EXPECT_EQ(*r.dataAs<Json>(), Json::object());
            EXPECT_FALSE(r.json.has_value());
            break;
        case DataIs::Record:
            ASSERT_NE(r.dataAs<Json>(), nullptr);
            // EchoParser without a key gives back what it was given, so the parsed data must equal
            // the raw data kept in r.json.
            EXPECT_EQ(*r.dataAs<Json>(), *r.json);
            break;
        }
    }
    // Shows that the "no answer" case really reached the silent peer and waited there, and did not
    // fail earlier for another reason. The exact number of connections is left open.
    EXPECT_GE(silent.connectionCount(), 1);
}

// A parser key narrows what the parser sees and nothing else: the data becomes the "user" object,
// while r.json keeps the complete data and the has-more mark is still found beside "user", outside
// the object picked.
TEST_F(NetworkTest, ParserKeyPicksTheNestedObject) {
    server->reply(QStringLiteral("/probe/go"),
                  rawReply(200, R"({"ec":200,"data":{"user":{"id":"7"},"hasmore":1}})"));
    const APIResult keyed = send(probe(std::make_shared<EchoParser>(QStringLiteral("user"))));
    ASSERT_NE(keyed.dataAs<Json>(), nullptr);
    // The extra parentheses are needed because the preprocessor splits macro arguments at commas
    // inside braces.
    EXPECT_EQ(*keyed.dataAs<Json>(), (Json{{"id", "7"}}));
    EXPECT_EQ(keyed.json, (Json{{"user", {{"id", "7"}}}, {"hasmore", 1}}));
    EXPECT_EQ(keyed.hasMore, true);
}

// An exception thrown by a parser must not escape from send. Although the server said 200, the
// result turns into -1 without data and the user is told that the answer could not be read.
TEST_F(NetworkTest, ParserErrorsEndAsUnreadableAnswers) {
    class Strict : public AbsParser<int> {
    public:
        // The answer {"ec":200} has no "data", so json arrives as an empty optional and the parser
        // throws.
        std::optional<int> parseFromJson(const std::optional<Json>& json) const override {
            if (!json) throw BeanFormatError("data is required");
            return 1;
        }
    };
    server->reply(QStringLiteral("/probe/go"), rawReply(200, R"({"ec":200})"));
    const APIResult r = send(probe(std::make_shared<Strict>()));
    EXPECT_EQ(r.ec, -1);
    EXPECT_FALSE(r.data.has_value());
    EXPECT_EQ(toasts->texts(), QStringList{S::of().request_failed_answer()});
}

// The hook is built for one inner code. With 40005 for both hook and answer it receives the
// message, and neither the toast nor the logout happens, though the result keeps ec 8888. With a
// hook for 8001 the same answer takes the usual way: toast and logout. An ec of 500 passes the
// hook by, and an inner text that isn't JSON ends as -1.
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
        {"inner not JSON", 8001, R"({"ec":8888,"em":"x"})", {}, {S::of().request_failed_answer()}, 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        toasts->clear();
        *_logouts = 0;
        // A logout can be counted when there is a session to end, so the case that expects one
        // signs in first.
        if (c.logouts) signIn(QStringLiteral("u1"), QStringLiteral("tok-1"));
        server->reply(QStringLiteral("/probe/go"), rawReply(200, c.answer));
        // The hook captures this shared pointer by value, so the list stays alive for as long as
        // the request or one of its copies holds the hook.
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
    // The hook answers true when it has dealt with the error and false when the usual handling
    // should go on.
    const auto hook = buildOnRequestErrorWithExtraMsg(8001, [](const QString&) {});
    // Each refusal breaks one condition: no message, an array instead of an object, the code as
    // text instead of a number, no "msg", and no outer code. The accepted call at the end shows
    // that the same hook does match once everything is in place.
    EXPECT_FALSE(hook(8888, std::nullopt));
    EXPECT_FALSE(hook(8888, QStringLiteral("[1,2]")));
    EXPECT_FALSE(hook(8888, QStringLiteral(R"({"code":"8001","msg":"m"})")));
    EXPECT_FALSE(hook(8888, QStringLiteral(R"({"code":8001})")));
    EXPECT_FALSE(hook(std::nullopt, QStringLiteral(R"({"code":8001,"msg":"m"})")));
    EXPECT_TRUE(hook(8888, QStringLiteral(R"({"code":8001,"msg":"m"})")));
}

namespace {

// Runs f and keeps what it threw, so the table can use exceptions as the JSON code really raises
// them. If f returns normally the pointer is null, and the ASSERT_TRUE in the loop reports that
// case.
template <typename F>
std::exception_ptr thrownBy(F f) {
    try {
        f();
    } catch (...) {
        return std::current_exception();
    }
    return {};
}

}  // namespace

// Whatever ends a request, the user reads one of the catalogue's request
// words, in either language: the developer text (exception messages, status
// codes, time-out kinds) goes to the log only.
TEST_F(NetworkTest, EveryFailureIsToldInCatalogueWordsOnly) {
    using Words = QString (S::*)() const;
    struct Case {
        const char* name;
        std::exception_ptr error;
        // A pointer to the catalogue method, not its text: the table is built once, but the words
        // have to be looked up again after each change of language.
        Words words;
        // True for time-outs and for transport errors of kind Other, such as a refused connection.
        // False once a server has responded, as with HTTP 404, and false for errors that don't
        // come from the transport.
        bool unreachable;
    };
    // The last two rows cover the fallback: an unrelated exception and a thrown int both get the
    // network words, yet neither counts as unreachable. The int shows that describe must cope with
    // something not derived from std::exception.
    const std::vector<Case> cases = {
        {"connect time-out",
         std::make_exception_ptr(TransportError(TransportErrorKind::ConnectTimeout, QStringLiteral("Connection timed out"))),
         &S::request_failed_timeout, true},
        {"receive time-out",
         std::make_exception_ptr(TransportError(TransportErrorKind::ReceiveTimeout, QStringLiteral("Operation canceled"))),
         &S::request_failed_timeout, true},
        {"refused",
         std::make_exception_ptr(TransportError(TransportErrorKind::Other, QStringLiteral("Connection refused"))),
         &S::request_failed_network, true},
        {"no such host",
         std::make_exception_ptr(TransportError(TransportErrorKind::Other, QStringLiteral("Host api.example not found"))),
         &S::request_failed_network, true},
        {"HTTP 404",
         std::make_exception_ptr(TransportError(TransportErrorKind::BadResponse, QStringLiteral("Http status error [404]"))),
         &S::request_failed_server, false},
        {"HTTP 302",
         std::make_exception_ptr(TransportError(TransportErrorKind::BadResponse, QStringLiteral("Http status error [302]"))),
         &S::request_failed_server, false},
        {"not JSON", thrownBy([] { (void)jsonutil::parseGuarded("<html>gateway</html>"); }), &S::request_failed_answer,
         false},
        {"JSON of another type", thrownBy([] { (void)Json(1).get<std::string>(); }), &S::request_failed_answer, false},
        {"ec not whole", std::make_exception_ptr(ResponseFormatError("\"ec\" is not a whole number")),
         &S::request_failed_answer, false},
        {"keys missing", std::make_exception_ptr(BeanFormatError("Required keys are missing: id, name")),
         &S::request_failed_answer, false},
        {"nested too deeply", std::make_exception_ptr(jsonutil::JsonDepthError()), &S::request_failed_answer, false},
        {"anything else", std::make_exception_ptr(std::runtime_error("std::bad_alloc")), &S::request_failed_network,
         false},
        {"not even an exception", std::make_exception_ptr(42), &S::request_failed_network, false},
    };
    const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    for (const char* language : {"zh-CN", "en"}) {
        // The language has to be set before S::of() is called, because the words compared below
        // are read through that object.
        LocalizationScope::setUp({QString::fromLatin1(language)});
        const S s = S::of();
        const QStringList words{s.request_failed_retry(), s.request_failed_network(), s.request_failed_timeout(),
                                s.request_failed_server(), s.request_failed_answer()};
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(language) + " " + c.name);
            ASSERT_TRUE(c.error);
            const request_messages::Failure f = request_messages::describe(c.error);
            EXPECT_EQ(f.words, (s.*c.words)());
            // Guards the table as well: a row that named some other catalogue text would fail here
            // even if describe agreed with it.
            EXPECT_TRUE(words.contains(f.words));
            EXPECT_EQ(f.unreachable, c.unreachable);
            EXPECT_FALSE(f.detail.isEmpty()) << "the log learns what happened";
            // The detail is meant for the log, so its text must not turn up inside the words shown
            // to the user.
            EXPECT_FALSE(f.words.contains(f.detail));
            // Chinese words contain no Latin letters, so a single one would betray developer text
            // that slipped in. The check makes no sense for English.
            if (QLatin1String(language) == QLatin1String("zh-CN")) {
                EXPECT_FALSE(f.words.contains(latin)) << f.words.toStdString();
            }
        }
    }
    // The loop ends with English; this leaves the process in zh-CN for the code that runs after
    // it.
    LocalizationScope::setUp({QStringLiteral("zh-CN")});
}

// An answer read as a worker job ends as one read on the UI thread: the
// same code, record, has-more mark, notices, failures and logout. The record
// is read beside the UI thread.
TEST_F(NetworkTest, AnAnswerReadAsAJobEndsAsOneReadInline) {
    // Reads {"n": <number>}, noting the thread it read on.
    class Count : public AbsParser<int> {
    public:
        explicit Count(bool job) : _job(job) {}
        std::optional<int> parseFromJson(const std::optional<Json>& json) const override {
            // Compares with the thread that owns the application object, which is what the test
            // takes as the UI thread.
            readOnUiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
            // Both missing data and data without "n" throw, which gives the comparison a parser
            // failure as well as successes.
            if (!json || !json->contains("n")) throw BeanFormatError("n is required");
            return json->at("n").get<int>();
        }
        bool runsAsJob() const override { return _job; }
        // Mutable because parseFromJson is const, atomic because a worker may write it while the
        // test's thread reads it. It also stays false when parsing never starts, so it means
        // something only after a record was read.
        mutable std::atomic<bool> readOnUiThread = false;

    private:
        bool _job;
    };
    // Success with and without a notice, data the parser refuses, an error code, an ec of the
    // wrong type, a body that isn't JSON, and a refused login.
    const QByteArray answers[] = {
        R"({"ec":200,"em":"","data":{"n":3,"hasmore":1}})",
        R"({"ec":200,"em":"note","data":{"n":4}})",
        R"({"ec":200,"em":"note","data":{}})",
        R"({"ec":500,"em":"busy"})",
        R"({"ec":"200"})",
        "not JSON",
        innerError(40005, "请重新登录"),
    };
    for (const QByteArray& answer : answers) {
        SCOPED_TRACE(answer.toStdString());
        server->reply(QStringLiteral("/probe/go"), rawReply(200, answer));
        // Sends the current answer once with a fresh parser and gathers what a caller or user
        // could observe into one tuple, so that the two ways of reading can be compared as a
        // whole.
        const auto seen = [&](bool job) {
            toasts->clear();
            *_logouts = 0;
            auto parser = std::make_shared<Count>(job);
            const APIResult r = send(probe(parser));
            // Points into r, so the number is copied into an optional before r goes out of scope.
            const int* n = r.dataAs<int>();
            if (n) {
                // Checked only when a record came back: for answers that fail before parsing, the
                // flag still has its initial value.
                EXPECT_EQ(parser->readOnUiThread, !job);
            }
            return std::tuple(r.ec, n ? std::optional<int>(*n) : std::nullopt, r.hasMore, toasts->texts(), logouts());
        };
        // C++ doesn't fix which argument is evaluated first. That does no harm, as each call
        // clears the toasts and the counter and makes its own parser.
        EXPECT_EQ(seen(true), seen(false));
    }
}
