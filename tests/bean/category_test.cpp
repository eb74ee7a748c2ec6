/*
 * Pins the JSON contract of categories and category icons: which values may be missing, which
 * defaults fill in, which input throws, and the exact text written back. Objects are read from
 * short fixtures, then dumped or queried, so a change in key order or null handling shows up as a
 * text difference. The icon test finally feeds its parsed icons to the grouping step, which
 * depends on their order.
 */
#include "bean/Category.h"
#include "bean/CategoryIcon.h"
#include "bean_test_util.h"

#include <gtest/gtest.h>

namespace {

TEST(CategoryTest, RoundTripsInWriterOrder) {
    // The comparison is on text, so key order counts. The second text holds explicit nulls, which
    // must come back as nulls and not as defaults; its parentid, for one, must not turn into -1.
    const char* texts[] = {
        R"({"id":3,"name":"Food","type":0,"sort":1,"icon":"food","userid":"u1","parentid":-1,"editable":1,)"
        R"("level":1,"bookid":12})",
        R"({"id":4,"name":null,"type":1,"sort":null,"icon":null,"userid":null,"parentid":null,"editable":0,)"
        R"("level":null,"bookid":-1})",
    };
    for (const char* text : texts) {
        const auto c = Category::fromJson(fixture(text));
        ASSERT_TRUE(c.has_value());
        EXPECT_EQ(jsonutil::dump(c->toJson()), text);
        EXPECT_EQ(c->toDbJson(), c->toJson());
    }
    // A constructed category writes every key, nulls for what it lacks.
    EXPECT_EQ(jsonutil::dump(Category(QStringLiteral("Pay"), 1).toJson()),
              R"({"id":null,"name":"Pay","type":1,"sort":null,"icon":null,"userid":null,"parentid":-1,)"
              R"("editable":null,"level":1,"bookid":null})");
}

TEST(CategoryTest, ReaderDefaults) {
    // No object, an empty one and one without an id all give an empty result rather than an
    // exception.
    EXPECT_FALSE(Category::fromJson(Json()).has_value());
    EXPECT_FALSE(Category::fromJson(Json::object()).has_value());
    EXPECT_FALSE(Category::fromJson(fixture(R"({"name":"x","type":0})")).has_value());

    auto c = Category::fromJson(fixture(R"({"id":1,"type":0})"));
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(c->parentid, Category::NON_PARENT_ID);
    EXPECT_EQ(c->level, 1);
    EXPECT_EQ(c->editable, 1);
    EXPECT_EQ(c->bookId, -1);
    EXPECT_TRUE(c->isParent());
    EXPECT_EQ(c->dbID(), 1);

    // A null parentid is not a missing one: it stays empty instead of becoming NON_PARENT_ID, and
    // the category then does not count as a parent. The bookid "5" shows that a numeric string is
    // accepted there.
    c = Category::fromJson(fixture(R"({"id":1,"type":0,"parentid":null,"bookid":"5"})"));
    EXPECT_FALSE(c->parentid.has_value());
    EXPECT_FALSE(c->isParent());
    EXPECT_EQ(c->bookId, 5);
}

TEST(CategoryTest, SubLists) {
    // Of the four entries, the one without an id and the null are skipped, which leaves 11 and 12.
    auto c = Category::fromJson(fixture(
        R"({"id":1,"type":0,"sublist":[{"id":11,"type":0,"parentid":1,"level":2},{"name":"no id","type":0},)"
        R"(null,{"id":12,"type":0,"parentid":1,"level":2}]})"));
    ASSERT_TRUE(c.has_value());
    ASSERT_TRUE(c->subList.has_value());
    EXPECT_EQ(c->subList->size(), 2);
    EXPECT_EQ(c->getSubListCount(), 2);
    EXPECT_FALSE(c->toJson().contains("sublist"));
    // The count depends on the level as well: at level 2 it is 0, though the list still holds two
    // entries.
    c->level = 2;
    EXPECT_EQ(c->getSubListCount(), 0);
    EXPECT_EQ(Category(QStringLiteral("x"), 0).getSubListCount(), 0);
}

TEST(CategoryTest, MalformedValuesFail) {
    // Unlike a missing id, a missing type throws. A sublist must be an array, and a number in it
    // fails where a null is skipped. A bookid may be a string, but "b" and 1.5 are no whole
    // numbers.
    const char* broken[] = {
        R"({"id":1})",                          R"({"id":1,"type":"0"})",
        R"({"id":1,"type":0,"bookid":"b"})",    R"({"id":1,"type":0,"bookid":1.5})",
        R"({"id":1,"type":0,"sublist":{}})",    R"({"id":1,"type":0,"sublist":[1]})",
        R"({"id":1,"type":0,"editable":null,"name":3})", R"({"id":"1","type":0})",
    };
    for (const char* text : broken) EXPECT_THROW(Category::fromJson(fixture(text)), BeanFormatError) << text;
}

TEST(CategoryTest, ToString) {
    const auto c = Category::fromJson(fixture(R"({"id":3,"name":"Food","type":0,"sort":2,"bookid":7})"));
    // Level 1 and parent -1 are defaults here, since the text gives neither.
    EXPECT_EQ(c->toString(), QStringLiteral("id=3;name=Food;level=1;parent_id=-1;sort=2;bookid=7;type=0"));
}

TEST(CategoryIconTest, ReadWriteAndGroups) {
    // The group name is read from "group" or, when that is null, from "groupname", and is written
    // as "groupname". An empty name is written back but does not make a group. A missing icon is
    // written as null, while a missing name or group name leaves its key out.
    const struct {
        const char* in;
        const char* out;
        bool group;
    } cases[] = {
        {R"({"group":"Food","name":"Meal","icon":"i1"})", R"({"icon":"i1","groupname":"Food","name":"Meal"})", true},
        {R"({"group":null,"groupname":"Food"})", R"({"icon":null,"groupname":"Food"})", true},
        {R"({"groupname":"","icon":"i2"})", R"({"icon":"i2","groupname":""})", false},
        {R"({"icon":"i3"})", R"({"icon":"i3"})", false},
    };
    QList<CategoryIcon> icons;
    for (const auto& c : cases) {
        const CategoryIcon icon = CategoryIcon::fromJson(fixture(c.in));
        EXPECT_EQ(jsonutil::dump(icon.toJson()), c.out);
        EXPECT_EQ(icon.isGroup(), c.group) << c.in;
        EXPECT_TRUE(icon.dbID().is_null());
        icons.append(icon);
    }
    EXPECT_THROW(CategoryIcon::fromJson(fixture(R"({"group":1})")), BeanFormatError);

    const auto groups = CategoryIconGroup::fromIcons(icons);
    // A group entry opens a new group and the plain icons after it join that group. Both "Food"
    // entries open one despite the equal name, so the first stays empty and i2 and i3 land in the
    // second.
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0].icons.size(), 0);
    EXPECT_EQ(groups[1].icons.size(), 2);
    EXPECT_EQ(groups[1].icons[1].icon, QStringLiteral("i3"));
}

}  // namespace
