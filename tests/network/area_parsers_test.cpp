/*
 * Feeds hand-written JSON straight to the parsers of the server areas, without a server or a
 * request, and checks which input gives a record, which gives nothing and which throws. The list
 * parsers share one table, made uniform by hiding their record types behind std::any; the parsers
 * for single records and submit answers are called directly. The recurring distinction is between
 * a part that may be missing, which comes back empty, and a part that is required, whose absence
 * makes the answer wrong.
 */
#include "core/network/api/AccountAPI.h"
#include "core/network/api/BookAPI.h"
#include "core/network/api/CardAPI.h"
#include "core/network/api/CurrencyAPI.h"
#include "core/network/api/InstallmentAPI.h"
#include "core/network/api/RepeatTaskAPI.h"
#include "core/network/parser/AssetParser.h"
#include "core/network/parser/DeleteCategoryCheckResultParser.h"
#include "core/network/parser/ImportParser.h"
#include "core/network/parser/LoginDataParser.h"
#include "core/network/parser/TimeRangeStatParser.h"
#include "core/network/parser/UserListParser.h"
#include "core/network/parser/UserParser.h"
#include "core/network/parser/category_parser.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// A complete bill, used wherever an answer carries bills next to its main record.
const Json kBill = Json::parse(R"({"id":1,"userid":"u1","bookid":8,"type":0,"money":12.5,"status":1,"time":1700000000})");

// One list parser given one answer: how many records it keeps, or none when
// the answer has the wrong shape.
struct ListCase {
    const char* name;
    // Type-erased so that parsers for different records fit in one table; size knows the concrete
    // list type and turns the result back into a count.
    std::function<std::any(const std::optional<Json>&)> parse;
    std::function<size_t(const std::any&)> size;
    std::optional<Json> data;
    std::optional<size_t> kept;
};

// Wraps parser P for the table. A null data pointer stands for an answer without data, which is
// different from the text {}: the first becomes an empty optional, the second an empty object.
template <typename P>
ListCase listCase(const char* name, const char* data, std::optional<size_t> kept) {
    using List = typename decltype(P().parseFromJson(std::nullopt))::value_type;
    // parseAny has to store exactly the list type that parseFromJson returns inside its optional,
    // since the any_cast in the next lambda throws on any other type.
    return {name, [](const std::optional<Json>& d) { return P().parseAny(d); },
            [](const std::any& a) { return std::any_cast<const List&>(a).size(); },
            data ? std::optional<Json>(Json::parse(data)) : std::nullopt, kept};
}

}  // namespace

// A full record, a null and an object without the record's key fields: the
// readers that give none for such input keep one record; the readers that
// need an object find the answer of the wrong shape.
TEST(AreaParsers, ListParsersKeepReadableRecords) {
    // Two behaviours stand side by side. The assets list holds a full record, null and {}, and
    // keeps 1, while the bank list with a null is refused as a whole. An object without "list"
    // counts as 0 assets, but no data at all is an error. The login records also skip a bare
    // number, 7, whereas the task list refuses a bare text.
    const std::vector<ListCase> cases = {
        listCase<AssetListParser>("assets",
                                  R"({"list":[{"id":3,"userid":"u1","name":"现金","icon":"i","money":1.0,"incount":1,"type":1,"stype":11},null,{}]})",
                                  1),
        listCase<AssetListParser>("no list", R"({})", 0),
        listCase<AssetListParser>("no data", nullptr, std::nullopt),
        listCase<_CardListParser>("cards", R"({"list":[{"id":5,"userid":"u1","type":1},null,{"cardno":"6222"}]})", 1),
        listCase<CateListParser>("categories", R"({"list":[{"id":2,"type":0,"name":"餐饮"},null,{"name":"x"}]})", 1),
        listCase<CurrencyListParser>("currencies",
                                     R"({"list":[{"symbol":"USD","name":"美元","sign":"$"},null,{}]})", 1),
        listCase<_BookTypeListParser>("book types", R"({"list":[{"type":1,"name":"旅行"},null,{"name":"x"}]})", 1),
        listCase<_BookListParser>("books", R"({"list":[{"bookid":8,"userid":"u1","name":"日常"},null]})", 1),
        listCase<BookMemberListParser>("members", R"({"list":[{"bookid":8,"id":"u2","name":"小红"},null]})", 1),
        listCase<ImportPackListParser>("packs", R"({"list":[{"id":30,"name":"a.csv"},null]})", 1),
        listCase<_LoginRecordListParser>("login records", R"({"list":[{"id":1,"deviceid":"d"},null,7]})", 1),
        listCase<BankListParser>("banks", R"({"list":[{"name":"招商银行"}]})", 1),
        listCase<BankListParser>("banks with a null", R"({"list":[{"name":"招商银行"},null]})", std::nullopt),
        listCase<AssetTypeWrapperListParser>("asset types", R"({"list":[{"name":"信用卡","type":{"type":2}}]})", 1),
        listCase<CateIconListParser>("icons with a null", R"({"list":[{"name":"餐饮"},null]})", std::nullopt),
        listCase<_InstallmentListParser>("plans", R"({"list":[{"id":4},{"id":5}]})", 2),
        listCase<_InstallmentListParser>("plans with a null", R"({"list":[{"id":4},null]})", std::nullopt),
        listCase<_RepeatTaskListParser>("tasks", R"({"list":[{"id":6}]})", 1),
        listCase<_RepeatTaskListParser>("tasks with a text", R"({"list":["x"]})", std::nullopt),
        listCase<ImportPlatformListParser>("platforms with a null", R"({"list":[null]})", std::nullopt),
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.name);
        // No exception type is demanded here; it is enough that the parser throws and doesn't
        // return a shortened list.
        if (!c.kept) {
            EXPECT_ANY_THROW(c.parse(c.data));
            continue;
        }
        // Declared outside the macro because ASSERT_NO_THROW runs its statement in a block of its
        // own, where a new variable would be lost.
        std::any parsed;
        ASSERT_NO_THROW(parsed = c.parse(c.data));
        EXPECT_EQ(c.size(parsed), *c.kept);
    }
}

// An empty object is kept as a platform with nothing set, so the list has two entries. The parsers
// that skip unreadable records would have left it out.
TEST(AreaParsers, ImportPlatformsKeepTheirThreeValues) {
    const auto platforms =
        ImportPlatformListParser().parseFromJson(Json::parse(R"({"list":[{"name":"A记账","icon":"a.png","id":2},{}]})"));
    ASSERT_TRUE(platforms);
    ASSERT_EQ(platforms->size(), 2u);
    EXPECT_EQ((*platforms)[0].name, u"A记账"_s);
    EXPECT_EQ((*platforms)[0].icon, u"a.png"_s);
    EXPECT_EQ((*platforms)[0].id, 2);
    // The three members are optionals, so this tests whether they are present, not whether they
    // are zero or empty.
    EXPECT_FALSE((*platforms)[1].name || (*platforms)[1].icon || (*platforms)[1].id);
}

TEST(AreaParsers, OptionalPartsOfRecordAnswers) {
    // A book answer without "v" names no book; so does a card answer without an id.
    EXPECT_FALSE(_BookParser().parseFromJson(Json::object()));
    EXPECT_EQ(_BookParser().parseFromJson(Json::parse(R"({"v":{"bookid":8,"userid":"u1"}})"))->bookId, 8);
    // Without "v" the book parser returns nothing, but without any data it throws. The card parser
    // below is more lenient and returns nothing in both situations.
    EXPECT_THROW(_BookParser().parseFromJson(std::nullopt), ResponseFormatError);
    EXPECT_FALSE(_CardParser().parseFromJson(std::nullopt));
    EXPECT_FALSE(_CardParser().parseFromJson(Json::parse(R"({"cardno":"6222"})")));
    EXPECT_EQ(_CardParser().parseFromJson(Json::parse(R"({"id":5,"userid":"u1","type":1})"))->id, 5);

    const Json asset = Json::parse(R"({"id":3,"userid":"u1","name":"现金","icon":"i","money":1.0,"incount":1,"type":1,"stype":11})");
    // The bill beside the asset is optional: the first answer leaves bindBill unset, the second
    // fills it from the "bill" field.
    const auto plain = SubmitAssetParser().parseFromJson(Json{{"asset", asset}});
    ASSERT_TRUE(plain && plain->asset);
    EXPECT_EQ(plain->asset->assetId, 3);
    EXPECT_FALSE(plain->bindBill);
    const auto withBill = SubmitAssetParser().parseFromJson(Json{{"asset", asset}, {"bill", kBill}});
    ASSERT_TRUE(withBill && withBill->bindBill);
    EXPECT_EQ(withBill->bindBill->id, 1);

    // An empty object still yields login data, with neither user nor token, so callers must check
    // both. Missing data throws.
    const auto login = LoginDataParser().parseFromJson(Json::object());
    ASSERT_TRUE(login);
    EXPECT_FALSE(login->user || login->token);
    EXPECT_THROW(LoginDataParser().parseFromJson(std::nullopt), ResponseFormatError);

    const auto check = DeleteCategoryCheckResultParser().parseFromJson(Json::parse(R"({"count":3})"));
    ASSERT_TRUE(check);
    EXPECT_EQ(check->count, 3);
    // The answer has no "other" field, and the value falls back to 0.
    EXPECT_EQ(check->other, 0);
}

// These parsers promise a record, so they throw where others return an empty optional. A user
// without "id" is refused even though "name" is there, and the successful calls show the smallest
// input that is accepted.
TEST(AreaParsers, RequiredRecordsMakeTheAnswerWrongWithoutThem) {
    EXPECT_THROW(UserParser().parseFromJson(std::nullopt), ResponseFormatError);
    EXPECT_THROW(UserParser().parseFromJson(Json::parse(R"({"name":"n"})")), ResponseFormatError);
    EXPECT_EQ(UserParser().parseFromJson(Json::parse(R"({"id":"u1"})"))->id, u"u1"_s);
    EXPECT_THROW(CategoryParser().parseFromJson(Json::object()), ResponseFormatError);
    EXPECT_EQ(CategoryParser().parseFromJson(Json::parse(R"({"id":2,"type":0})"))->id, 2);
    EXPECT_THROW(ImportPackParser().parseFromJson(Json::object()), ResponseFormatError);
    // A "pack" that is null is treated like one that is absent.
    EXPECT_THROW(ImportPackParser().parseFromJson(Json::parse(R"({"pack":null})")), ResponseFormatError);
    EXPECT_EQ(ImportPackParser().parseFromJson(Json::parse(R"({"pack":{"id":30}})"))->id, 30);
    EXPECT_THROW(TimeRangeStatParser().parseFromJson(std::nullopt), ResponseFormatError);
}

TEST(AreaParsers, ImportResultKeepsTheCreatedCategories) {
    // Without "cates" the result exists and its list is empty, which is why it can be dereferenced
    // at once.
    EXPECT_TRUE(ImportResultParser().parseFromJson(Json::object())->categories.empty());
    const auto result =
        ImportResultParser().parseFromJson(Json::parse(R"({"cates":[{"id":2,"type":0,"name":"餐饮"},null,{}]})"));
    ASSERT_TRUE(result);
    // Of the three entries the null and the empty object are dropped, leaving category 2.
    ASSERT_EQ(result->categories.size(), 1u);
    EXPECT_EQ(result->categories[0].id, 2);
    // Unreadable entries are skipped, but "cates" itself must be an array; an object in its place
    // makes the answer wrong.
    EXPECT_THROW(ImportResultParser().parseFromJson(Json::parse(R"({"cates":{}})")), ResponseFormatError);
}

TEST(AreaParsers, SubmitAnswersCarryThePlanOrTaskAndItsBills) {
    // The inner braces around kBill make an array with one bill in it.
    const auto plan = _InstallmentSubmitParser().parseFromJson(Json{{"install", {{"id", 4}}}, {"bills", {kBill}}});
    ASSERT_TRUE(plan && plan->installment && plan->bills);
    EXPECT_EQ(plan->installment->dataId, 4);
    EXPECT_EQ(plan->bills->size(), 1u);
    const auto bare = _InstallmentSubmitParser().parseFromJson(Json::object());
    ASSERT_TRUE(bare);
    // The plan and its bills are independent optionals, so an empty answer gives a result with
    // both unset.
    EXPECT_FALSE(bare->installment || bare->bills);

    const auto task = _RepeatTaskSubmitParser().parseFromJson(Json{{"task", {{"id", 6}}}, {"bills", Json::array()}});
    ASSERT_TRUE(task && task->task && task->bills);
    EXPECT_EQ(task->task->taskId, 6);
    // An empty "bills" array is present and empty, which differs from the unset bills of the bare
    // answer above.
    EXPECT_TRUE(task->bills->empty());
    EXPECT_THROW(_RepeatTaskSubmitParser().parseFromJson(std::nullopt), ResponseFormatError);
}
