/*
 * Checks the parts of the request layer that need no server: how text is escaped for forms and
 * URIs, which parameters a request keeps, how the request id and token are derived, and how an
 * answer's data yields hasMore. The signing tests compare the results of security with
 * expectedRequestId and expectedRequestToken, which rebuild the digests from the same salts. Both
 * sides must see the same FakeClock time, so the expected id is computed before the clock is
 * advanced.
 */
#include "build_settings.h"
#include "core/network/AbsRequest.h"
#include "core/network/CommonRequest.h"
#include "core/network/api/APIResult.h"
#include "core/network/form_encoding.h"
#include "core/network/request_headers.h"
#include "core/network/security.h"
#include "network_fixture.h"


TEST(FormEncoding, ComponentsAndBodies) {
    struct Case {
        QString in;
        QByteArray form;
        QByteArray uri;
    };
    // Spaces and the marks !*'() are where the two encodings part: the form writes + and escapes
    // the marks, the URI component writes %20 and leaves them. In both, 中 becomes its three UTF-8
    // bytes, E4 B8 AD.
    const std::vector<Case> cases = {
        {QStringLiteral("a b&中"), "a+b%26%E4%B8%AD", "a%20b%26%E4%B8%AD"},
        {QStringLiteral("AZaz09-._~"), "AZaz09-._~", "AZaz09-._~"},
        {QStringLiteral("!*'()"), "%21%2A%27%28%29", "!*'()"},
        {QStringLiteral("=+/?%#\n"), "%3D%2B%2F%3F%25%23%0A", "%3D%2B%2F%3F%25%23%0A"},
        {QStringLiteral("{\"k\":1.5}"), "%7B%22k%22%3A1.5%7D", "%7B%22k%22%3A1.5%7D"},
        {QString(), "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in.toStdString());
        EXPECT_EQ(form_encoding::encodeFormComponent(c.in), c.form);
        EXPECT_EQ(form_encoding::encodeURIComponent(c.in), c.uri);
    }
    // Pairs keep the order they were added in, so "b k" stays ahead of "a", and a null value still
    // writes its name and the equals sign.
    OrderedTextMap fields;
    fields.addIfAbsent(QStringLiteral("b k"), QStringLiteral("1"));
    fields.addIfAbsent(QStringLiteral("a"), QString());
    EXPECT_EQ(form_encoding::encodeFormBody(fields), QByteArray("b+k=1&a="));
    EXPECT_EQ(form_encoding::encodeFormBody(OrderedTextMap()), QByteArray());
}

TEST(RequestParams, RulesForNamesAndValues) {
    CommonRequest r;
    // An empty name or an absent optional drops the parameter, while a null QString is kept as
    // empty text. The first value of a repeated name wins: uid stays "a" and the offset stays
    // 28800.
    r.path(QStringLiteral("bill"), QStringLiteral("list"))
        .param(QString(), QStringLiteral("dropped"))
        .param(QStringLiteral("none"), std::optional<QString>())
        .param(QStringLiteral("empty"), QString())
        .userId(QStringLiteral("a"))
        .userId(QStringLiteral("b"))
        .param(QStringLiteral("neg"), -42)
        .param(QStringLiteral("big"), qint64(1700000000123))
        .param(QStringLiteral("flag"), true)
        .param(QStringLiteral("off"), false)
        .param(QStringLiteral("dellist"), std::vector<qint64>{12, 13})
        .param(QStringLiteral("nolist"), std::vector<qint64>{})
        .param(QStringLiteral("opt"), std::optional<int>(7))
        .bookId(qint64(5))
        .pageIndex(2)
        .dataId(9)
        .type(1)
        .value(QStringLiteral("{}"))
        .header(28800)
        .header(3600);
    EXPECT_EQ(r.requestPath(), QStringLiteral("bill/list"));
    // The order of the calls is part of the expectation. A list becomes one text, [12, 13] with a
    // space after the comma, and an empty list is still kept as [].
    std::vector<std::pair<QString, QString>> expected = {
        {"empty", ""},       {"uid", "a"},      {"neg", "-42"},    {"big", "1700000000123"}, {"flag", "true"},
        {"off", "false"},    {"dellist", "[12, 13]"}, {"nolist", "[]"}, {"opt", "7"},       {"bookid", "5"},
        {"page", "2"},       {"did", "9"},      {"t", "1"},        {"v", "{}"},
    };
    EXPECT_EQ(r.params().entries(), expected);
    ASSERT_EQ(r.extraHeaders().entries().size(), 1u);
    EXPECT_EQ(r.extraHeaders().value(QStringLiteral("timezoneoffset")), QStringLiteral("28800"));
}

TEST(RequestSigning, DigestsFollowClockIdentityAndSalts) {
    FakeClock clock(1700000000123);
    const QString pkg = QStringLiteral("com.example.pkg");
    const QString id = security::buildRequestId(751, pkg, QStringLiteral("bill"), QStringLiteral("syncall"));
    EXPECT_EQ(id, expectedRequestId(clock.now(), 751, pkg, QStringLiteral("bill"), QStringLiteral("syncall")));
    EXPECT_EQ(security::buildRequestToken(id, QStringLiteral("bill"), QStringLiteral("syncall")),
              expectedRequestToken(id, QStringLiteral("bill"), QStringLiteral("syncall")));
    EXPECT_EQ(security::_encreqid(id), md5Hex(id + QString::fromUtf8(build_settings::kSignEncodeSalt)));

    // Same millisecond: same id; one millisecond later: another one.
    EXPECT_EQ(security::buildRequestId(751, pkg, QStringLiteral("bill"), QStringLiteral("syncall")), id);
    EXPECT_NE(security::buildRequestId(751, pkg, QStringLiteral("bill"), QStringLiteral("list")), id);
    // The id hashes a stamp made from the clock, so one millisecond changes it, and the token
    // follows because it is hashed from the id.
    clock.advance(1);
    const QString later = security::buildRequestId(751, pkg, QStringLiteral("bill"), QStringLiteral("syncall"));
    EXPECT_NE(later, id);
    EXPECT_NE(security::buildRequestToken(later, QStringLiteral("bill"), QStringLiteral("syncall")),
              security::buildRequestToken(id, QStringLiteral("bill"), QStringLiteral("syncall")));
    EXPECT_EQ(id.size(), 32);
}

TEST(RequestSigning, SettingsHaveTheFormsTheServerChecks) {
    EXPECT_EQ(QByteArray(build_settings::kSignClockAddend).size(), 8);
    EXPECT_EQ(QByteArray(build_settings::kSignRequestIdSalt).size(), 20);
    EXPECT_EQ(QByteArray(build_settings::kSignEncodeSalt).size(), 14);
    EXPECT_EQ(QByteArray(build_settings::kSignTokenSalt).size(), 7);
}

TEST(RequestHeaders, ResolutionIsTruncated) {
    // Each side is cut, not rounded: 1280.7 gives 1280, where rounding would give 1281.
    EXPECT_EQ(request_headers::resolutionText(1280.7, 800.2), QStringLiteral("1280,800"));
    EXPECT_EQ(request_headers::resolutionText(0, 0), QStringLiteral("0,0"));
}

TEST(APIResultMarks, HasMoreComesFromTheDataObject) {
    struct Case {
        const char* name;
        std::optional<Json> json;
        std::optional<bool> hasMore;
    };
    // The number 1 means more, the text "1" does not. A missing key or missing data leaves hasMore
    // unset rather than false.
    const std::vector<Case> cases = {
        {"one", Json{{"hasmore", 1}}, true},
        {"zero", Json{{"hasmore", 0}}, false},
        {"text", Json{{"hasmore", "1"}}, false},
        {"absent", Json{{"list", Json::array()}}, std::nullopt},
        {"no data", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(APIResult({}, 200, c.json).hasMore, c.hasMore);
    }
    const APIResult failure = APIResult::failure();
    EXPECT_EQ(failure.ec, -1);
    EXPECT_FALSE(failure.data.has_value());
    EXPECT_FALSE(failure.isSuccess());
}
