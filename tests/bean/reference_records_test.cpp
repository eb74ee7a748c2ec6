/*
 * Checks the small reference records for currencies, asset types, banks and cards. Complete texts
 * are read and written back, and the result must match letter for letter, including key order and
 * explicit nulls. Other cases show which fields are converted leniently, which must be present,
 * and when a reader returns nothing instead of throwing BeanFormatError. Card labels and the
 * selection state of a currency are covered as well.
 */
#include "bean/AssetType.h"
#include "bean/Bank.h"
#include "bean/Card.h"
#include "bean/Currency.h"
#include "bean_test_util.h"

#include <gtest/gtest.h>

namespace {

TEST(CurrencyTest, RoundTripAndLenientReading) {
    // The second text has nulls for price time and logo; they must be written as nulls, not left
    // out.
    const char* texts[] = {
        R"({"symbol":"USD","name":"US Dollar","sign":"$","iscommon":1,"type":2,"baseprice":7.1,)"
        R"("pricetime":1700000000,"logo":"https://x/usd.png"})",
        R"({"symbol":"EUR","name":"Euro","sign":"€","iscommon":0,"type":0,"baseprice":0.0,"pricetime":null,)"
        R"("logo":null})",
    };
    for (const char* text : texts) {
        const auto c = Currency::fromJson(fixture(text));
        ASSERT_TRUE(c.has_value());
        EXPECT_EQ(jsonutil::dump(c->toDbJson()), text);
        EXPECT_EQ(c->toString(), QString::fromUtf8(text));
    }
    // Numeric text is converted for "iscommon" and "baseprice", while the unreadable type "x"
    // falls back to 0.
    auto c = Currency::fromJson(fixture(R"({"symbol":"JPY","name":"Yen","sign":"J¥","iscommon":"1",)"
                                        R"("baseprice":"7.1","type":"x"})"));
    EXPECT_EQ(c->iscommon, 1);
    EXPECT_EQ(c->baseprice, 7.1);
    EXPECT_EQ(c->type, 0);
    EXPECT_EQ(c->dbID(), "JPY");
    c = Currency::fromJson(fixture(R"({"symbol":"JPY","name":"Yen","sign":"J¥","iscommon":null})"));
    EXPECT_EQ(c->iscommon, 0);
    EXPECT_EQ(c->baseprice, 0.0);
    // Deselecting stores -1, not the 0 that stands for a missing value, so the two states remain
    // distinct.
    c->setSelected(false);
    EXPECT_EQ(c->iscommon, -1);
    c->setSelected(true);
    EXPECT_EQ(c->iscommon, 1);

    // An empty object means no currency; once there is content, the required fields must be there.
    EXPECT_FALSE(Currency::fromJson(Json::object()).has_value());
    // In order: no symbol, a null name, a price text that is not numeric, and a price time sent as
    // text, which is not converted.
    const char* broken[] = {
        R"({"name":"Yen","sign":"J¥"})",
        R"({"symbol":"JPY","name":null,"sign":"J¥"})",
        R"({"symbol":"JPY","name":"Yen","sign":"J¥","baseprice":"abc"})",
        R"({"symbol":"JPY","name":"Yen","sign":"J¥","pricetime":"1"})",
    };
    for (const char* text : broken) EXPECT_THROW(Currency::fromJson(fixture(text)), BeanFormatError) << text;
}

TEST(AssetTypeTest, KindsAndWrappers) {
    const char* kind = R"({"icon":"i","name":"Bank card","type":1,"stype":12,"c":"#fff"})";
    const AssetType t = AssetType::fromJson(fixture(kind));
    EXPECT_EQ(jsonutil::dump(t.toJson()), kind);
    // A kind has no key of its own for the database, so its id is null.
    EXPECT_TRUE(t.dbID().is_null());

    // Of these cases only 12 and 21 ask for a bank; a kind without stype does not.
    const struct {
        std::optional<qint64> stype;
        bool needBank;
    } cases[] = {{12, true}, {21, true}, {11, false}, {std::nullopt, false}};
    for (const auto& c : cases) {
        AssetType k;
        k.stype = c.stype;
        EXPECT_EQ(k.needBank(), c.needBank);
    }

    // The inner type may arrive as an object or as JSON text. Both read alike, and both are
    // written as text.
    const AssetTypeWrapper fromObject = AssetTypeWrapper::fromJson(
        fixture(std::string(R"({"name":"Cards","type":)") + kind + "}"));
    const AssetTypeWrapper fromText = AssetTypeWrapper::fromJson(
        Json{{"name", "Cards"}, {"type", jsonutil::dump(fixture(kind))}});
    EXPECT_EQ(fromObject.toJson(), fromText.toJson());
    EXPECT_EQ(fromText.toJson()["type"], jsonutil::dump(fixture(kind)));

    // The text "null" stands for a missing type and is written back in the same way.
    const AssetTypeWrapper empty = AssetTypeWrapper::fromJson(fixture(R"({"name":"x","type":"null"})"));
    EXPECT_FALSE(empty.type.has_value());
    EXPECT_EQ(jsonutil::dump(empty.toJson()), R"({"name":"x","type":"null"})");
    // The error of the inner record passes out through the wrapper instead of leaving the type
    // empty.
    EXPECT_THROW(AssetTypeWrapper::fromJson(fixture(R"({"type":{"stype":"12"}})")), BeanFormatError);
}

TEST(BankTest, ReadWrite) {
    // The null under "name3" is kept when written. Of the fields tried here, the name is required,
    // and a colour sent as a number is refused.
    const char* text = R"({"icon":"icbc","name":"ICBC","c":"#c00","name2":"工商银行","name3":null})";
    EXPECT_EQ(jsonutil::dump(Bank::fromJson(fixture(text)).toJson()), text);
    EXPECT_THROW(Bank::fromJson(fixture(R"({"icon":"x"})")), BeanFormatError);
    EXPECT_THROW(Bank::fromJson(fixture(R"({"name":"x","c":1})")), BeanFormatError);
}

TEST(CardTest, ReadWriteAndIds) {
    // The second card has -1 as its id and nulls in its optional fields; both must survive the
    // round trip.
    const char* texts[] = {
        R"({"id":15,"userid":"u1","type":1,"cardno":"6222","bank":"ICBC","owner":"Ann","remark":"main",)"
        R"("createtime":1700000000,"sort":2})",
        R"({"id":-1,"userid":"u1","type":0,"cardno":null,"bank":null,"owner":null,"remark":null,"createtime":null,)"
        R"("sort":null})",
    };
    for (const char* text : texts) {
        const auto card = Card::fromJson(fixture(text));
        ASSERT_TRUE(card.has_value());
        EXPECT_EQ(jsonutil::dump(card->toJson()), text);
    }
    // Text ids are converted, and a null or unreadable id becomes 0. Without the "id" key there is
    // no card at all.
    const struct {
        const char* text;
        std::optional<qint64> id;
    } ids[] = {
        {R"({"id":"15","userid":"u","type":0})", 15},
        {R"({"id":null,"userid":"u","type":0})", 0},
        {R"({"id":"abc","userid":"u","type":0})", 0},
        {R"({"userid":"u","type":0})", std::nullopt},
    };
    for (const auto& c : ids) {
        const auto card = Card::fromJson(fixture(c.text));
        // Maps a missing card to an empty optional, so the last case fits in the same table.
        EXPECT_EQ(card ? std::optional<qint64>(card->id) : std::nullopt, c.id) << c.text;
    }
    // A card read without "sort" leaves it absent, whereas one made by the constructor starts at
    // 0.
    EXPECT_FALSE(Card::fromJson(fixture(R"({"id":1,"userid":"u","type":0})"))->sort.has_value());
    const Card made(-1, "u", 0, QStringLiteral("6222"), std::nullopt, std::nullopt, std::nullopt);
    EXPECT_EQ(made.sort, 0);
    EXPECT_EQ(made.dbID(), -1);
    // With an id present, a missing user or a null type is an error and no longer a reason to
    // return no card.
    EXPECT_THROW(Card::fromJson(fixture(R"({"id":1,"type":0})")), BeanFormatError);
    EXPECT_THROW(Card::fromJson(fixture(R"({"id":1,"userid":"u","type":null})")), BeanFormatError);
}

TEST(CardTest, Labels) {
    // Types 0 to 3 have labels; values on either side, 4 and -1, give an empty text.
    const struct {
        qint64 type;
        const char* label;
    } cases[] = {{0, "储蓄卡"}, {1, "信用卡"}, {2, "银行存折"}, {3, "证券账户"}, {4, ""}, {-1, ""}};
    for (const auto& c : cases) EXPECT_EQ(Card::getTypeName(c.type), QString::fromUtf8(c.label)) << c.type;
    // The form without an argument takes the type from the card itself, here 2, and must agree
    // with the table above.
    Card card;
    card.type = 2;
    EXPECT_EQ(card.getTypeName(), QStringLiteral("银行存折"));
}

}  // namespace
