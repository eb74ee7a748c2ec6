/*
 * Tests the JSON forms and small rules of books, their range setting, their members and book
 * types. A shared full book is read, checked field by field, written and read again, while short
 * inline objects cover missing values and wrong kinds. In each reader a null document gives an
 * empty result and a value of the wrong kind throws. The range tests follow one text through
 * reading, constructing, setting and writing, since these paths treat unusable texts differently.
 */
#include "bean/Book.h"
#include "bean/BookType.h"

#include <gtest/gtest.h>

namespace {

// Holds the awkward parts on purpose: the config as JSON text, a member with a wrong pkey, a null
// member, and a member without a name.
Json fullBookJson() {
    return Json::parse(R"({"bookid":12,"userid":"u1","name":"旅行","cover":"c.png","createtime":1700000000,
        "sort":3,"type":2,"visible":0,"membercount":2,"typename":"日常账本","memberid":"u3",
        "config":"{\"range\":\"m15\"}","expired":1,
        "members":[{"bookid":12,"id":"u1","name":"A","avatar":null,"pkey":"bogus"},null,{"bookid":12,"id":"u3"}]})");
}

TEST(BookTest, ReadsServerBookWithMembersAndConfig) {
    const auto book = Book::fromJson(fullBookJson());
    ASSERT_TRUE(book);
    EXPECT_EQ(book->bookId, 12);
    EXPECT_EQ(book->userid, "u1");
    EXPECT_EQ(book->name, "旅行");
    EXPECT_EQ(book->createtimeInSec, 1700000000);
    EXPECT_EQ(book->sort, 3);
    EXPECT_EQ(book->visible, 0);
    EXPECT_EQ(book->membercount, 2);
    EXPECT_EQ(book->memberId, "u3");
    EXPECT_EQ(book->expired, 1);
    ASSERT_TRUE(book->config);
    EXPECT_EQ(book->config->rangeValue, "m15");
    // The day is taken from the number after the "m".
    EXPECT_EQ(book->config->startDay, 15);
    ASSERT_TRUE(book->members);
    // Three entries give two members, because the null one is skipped. The check also guards the
    // at() calls below.
    ASSERT_EQ(book->members->size(), 2u);
    // The stored key is always recomputed from book and member id.
    EXPECT_EQ(book->members->at(0).primaryKey, "12u1");
    EXPECT_EQ(book->members->at(1).primaryKey, "12u3");
}

TEST(BookTest, WritesThirteenKeysWithConfigAsTextAndWithoutMembers) {
    const Json out = Book::fromJson(fullBookJson())->toJson();
    // The keys are collected in the order they are written, so the comparison pins the order as
    // well as the set of keys.
    std::vector<std::string> keys;
    for (const auto& [k, v] : out.items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"bookid", "userid", "name", "cover", "createtime", "sort", "type",
                                              "visible", "membercount", "typename", "memberid", "config",
                                              "expired"}));
    EXPECT_EQ(out["config"], "{\"range\":\"m15\"}");
    // A book has one written form for both uses, unlike a bill, whose row form differs.
    EXPECT_EQ(Book(12, "u1").toDbJson(), Book(12, "u1").toJson());

    // Reading the row back gives the same book.
    const auto again = Book::fromJson(out);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->toJson(), out);
    // The members are not written, so they do not survive the round trip.
    EXPECT_FALSE(again->members);
}

TEST(BookTest, AbsentValuesAndConfigWithoutRange) {
    // The two ids alone make a readable book, and even -1 and an empty user are accepted.
    const auto minimal = Book::fromJson(Json{{"bookid", -1}, {"userid", ""}});
    ASSERT_TRUE(minimal);
    EXPECT_EQ(minimal->sort, std::nullopt);
    // Missing visible and membercount become 1, while a missing sort stays empty and is written as
    // null.
    EXPECT_EQ(minimal->visible, 1);
    EXPECT_EQ(minimal->membercount, 1);
    EXPECT_EQ(minimal->createtimeInSec, 0);
    EXPECT_FALSE(minimal->members);
    EXPECT_FALSE(minimal->config);

    const Json out = minimal->toJson();
    // No config is written as the text "null", not as a JSON null, and the reader has to take that
    // text as none again.
    EXPECT_EQ(out["config"], "null");
    EXPECT_TRUE(out["name"].is_null());
    EXPECT_TRUE(out["sort"].is_null());
    EXPECT_FALSE(Book::fromJson(out)->config);

    // A config without range is written as no config.
    Book book(5, "u");
    book.config = BookConfig();
    EXPECT_EQ(book.toJson()["config"], "null");
    // A new book sorts first.
    EXPECT_EQ(book.toJson()["sort"], 0);

    // A null member list is an empty list, not none.
    const auto nullMembers = Book::fromJson(Json{{"bookid", 1}, {"userid", "u"}, {"members", nullptr}});
    ASSERT_TRUE(nullMembers->members);
    EXPECT_TRUE(nullMembers->members->empty());
    // The config may come as an object as well as text.
    const auto objConfig =
        Book::fromJson(Json{{"bookid", 1}, {"userid", "u"}, {"config", Json{{"range", "m5"}}}});
    EXPECT_EQ(objConfig->config->startDay, 5);
}

TEST(BookTest, StrictKindsFailTheWholeRead) {
    EXPECT_EQ(Book::fromJson(Json()), std::nullopt);
    // Books are stricter than bills: a bookid of "12" as text is refused here. A member without an
    // id fails the whole book, although a null member is merely skipped.
    const Json bad[] = {
        Json{{"userid", "u"}},
        Json{{"bookid", "12"}, {"userid", "u"}},
        Json{{"bookid", 12}, {"userid", 3}},
        Json{{"bookid", 12}, {"userid", "u"}, {"name", 5}},
        Json{{"bookid", 12}, {"userid", "u"}, {"sort", "1"}},
        Json{{"bookid", 12}, {"userid", "u"}, {"config", "{oops"}},
        Json{{"bookid", 12}, {"userid", "u"}, {"members", Json::array({Json{{"bookid", 12}}})}},
    };
    for (const auto& j : bad) EXPECT_THROW(Book::fromJson(j), BeanFormatError) << j.dump();
}

TEST(BookTest, CanUserTestsOwnerAndMember) {
    // Use is open to the owner and to the user in memberId; ownership is decided by userid alone.
    Book book(12, "owner");
    EXPECT_TRUE(book.canUser("owner"));
    EXPECT_FALSE(book.canUser("u3"));
    book.memberId = "u3";
    EXPECT_TRUE(book.canUser("u3"));
    EXPECT_TRUE(book.isBookOwner("owner"));
    EXPECT_FALSE(book.isBookOwner("u3"));
}

TEST(BookTest, ToStringPrintsNullForAbsentValues) {
    Book book(7, "u");
    EXPECT_EQ(book.toString(), "bookid=7; name=null; config=null; cover=null");
    book.name = "A";
    book.config = BookConfig(QStringLiteral("m3"));
    book.cover = "--";
    EXPECT_EQ(book.toString(), "bookid=7; name=A; config=m3; cover=--");
}

TEST(BookConfigTest, RangeTexts) {
    // A range is kept for "m" with a day other than 1, and for "y". Day 1 is the ordinary month,
    // so "m1" ends up with no range, just like "m" or "mab", whose day cannot be read. A text that
    // does not start with "m" has no start day and gives -1, whether the range is kept ("y") or
    // not ("w").
    struct Case {
        std::optional<QString> text;
        std::optional<QString> range;
        int startDay;
    } cases[] = {
        {std::nullopt, std::nullopt, 1},
        {QString(), std::nullopt, 1},
        {QStringLiteral("m15"), QStringLiteral("m15"), 15},
        {QStringLiteral("m31"), QStringLiteral("m31"), 31},
        {QStringLiteral("m1"), std::nullopt, 1},
        {QStringLiteral("m"), std::nullopt, 1},
        {QStringLiteral("mab"), std::nullopt, 1},
        {QStringLiteral("y"), QStringLiteral("y"), -1},
        {QStringLiteral("w"), std::nullopt, -1},
    };
    for (const auto& c : cases) {
        const QString label = c.text.value_or("<none>");
        // A missing text is passed as an explicit null under "range", which still gives a config
        // with default values. A document without the key gives none, as WriterAndBuilder checks.
        const auto read = BookConfig::fromJson(Json{{"range", c.text ? Json(c.text->toStdString()) : Json()}});
        ASSERT_TRUE(read) << label.toStdString();
        EXPECT_EQ(read->rangeValue, c.range) << label.toStdString();
        EXPECT_EQ(read->startDay, c.startDay) << label.toStdString();
        // Constructing with the text agrees with reading it.
        const BookConfig built(c.text);
        EXPECT_EQ(built.rangeValue, c.range) << label.toStdString();
        EXPECT_EQ(built.startDay, c.startDay) << label.toStdString();
    }
}

TEST(BookConfigTest, UnreadableStartKeepsThePreviousMonth) {
    BookConfig config(QStringLiteral("m10"));
    // On a config already in use, an unreadable day changes nothing, so "m10" and 10 both stay. A
    // fresh config shows 1 for such a text because that is its starting value.
    config.setRangeValue(QStringLiteral("mxx"));
    EXPECT_EQ(config.rangeValue, "m10");
    EXPECT_EQ(config.startDay, 10);
    config.setRangeValue(QStringLiteral("m1"));
    // Setting "m1" does not bring the day back to 1 here; clearing the range with nullopt below
    // does.
    EXPECT_EQ(config.startDay, 10);
    config.setRangeValue(std::nullopt);
    EXPECT_EQ(config.startDay, 1);
    EXPECT_FALSE(config.isCustomMonth());
}

TEST(BookConfigTest, WriterAndBuilder) {
    EXPECT_EQ(BookConfig::fromJson(Json()), std::nullopt);
    EXPECT_EQ(BookConfig::fromJson(Json::object()), std::nullopt);
    // A config without a range has nothing to write, which is why a book holding one writes
    // "null".
    EXPECT_EQ(BookConfig().toJson(), std::nullopt);
    EXPECT_EQ(BookConfig(QStringLiteral("m5")).toJson(), (Json{{"range", "m5"}}));
    EXPECT_EQ(BookConfig(QStringLiteral("y")).toJson(), (Json{{"range", "y"}}));
    EXPECT_TRUE(BookConfig(QStringLiteral("m5")).isCustomMonth());
    // A yearly range is a valid setting but no custom month.
    EXPECT_FALSE(BookConfig(QStringLiteral("y")).isCustomMonth());
    EXPECT_EQ(BookConfig::buildRangeValue(15), "m15");
    // Days 0 and 1 need no range text, as the month then starts as usual.
    EXPECT_EQ(BookConfig::buildRangeValue(1), std::nullopt);
    EXPECT_EQ(BookConfig::buildRangeValue(0), std::nullopt);
}

TEST(BookMemberTest, KeyAndForms) {
    // The key is the book id directly followed by the member id, 12 and "u3". A book id of -1 is
    // put in with its sign.
    const BookMember m("u3", 12, QStringLiteral("Ann"));
    EXPECT_EQ(m.primaryKey, "12u3");
    EXPECT_EQ(m.dbID(), "12u3");
    EXPECT_EQ(BookMember("u3", -1).primaryKey, "-1u3");
    const Json out = m.toJson();
    // The dumped text fixes the key order and shows that a missing avatar is written as null.
    EXPECT_EQ(out.dump(), R"({"pkey":"12u3","bookid":12,"id":"u3","name":"Ann","avatar":null})");
    EXPECT_EQ(BookMember::fromJson(out)->toJson(), out);
    EXPECT_EQ(BookMember::fromJson(Json()), std::nullopt);
    EXPECT_THROW(BookMember::fromJson(Json{{"bookid", 12}, {"id", 3}}), BeanFormatError);
    EXPECT_THROW(BookMember::fromJson(Json{{"bookid", "12"}, {"id", "u"}}), BeanFormatError);
}

TEST(BookTypeTest, ReadsOnlyWithType) {
    EXPECT_EQ(BookType::fromJson(Json()), std::nullopt);
    // An object without a type gives an empty result and does not throw, while a type of the wrong
    // kind does throw.
    EXPECT_EQ(BookType::fromJson(Json{{"name", "x"}}), std::nullopt);
    const auto t = BookType::fromJson(Json{{"type", 2}, {"name", "日常"}, {"desc", nullptr}, {"icon", "i"}});
    ASSERT_TRUE(t);
    EXPECT_EQ(t->toJson().dump(), R"({"type":2,"name":"日常","desc":null,"icon":"i"})");
    EXPECT_EQ(t->dbID(), 2);
    EXPECT_THROW(BookType::fromJson(Json{{"type", "2"}}), BeanFormatError);
}

}  // namespace
