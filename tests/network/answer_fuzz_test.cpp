// Every answer parser fed a seeded, generated corpus of damaged answers: the
// shapes the server really sends, with values swapped for wrong kinds, keys
// dropped or added, numbers far out of range, long texts, nulls and deep
// nesting. Each answer must end in a result or a format error; a crash or
// undefined behaviour shows under the sanitizer build.

#include "bean/json_helpers.h"
#include "core/json_parse.h"
#include "core/network/CommonRequest.h"
#include "core/network/api/AccountAPI.h"
#include "core/network/api/BookAPI.h"
#include "core/network/api/CardAPI.h"
#include "core/network/api/CurrencyAPI.h"
#include "core/network/api/InstallmentAPI.h"
#include "core/network/api/RepeatTaskAPI.h"
#include "core/network/parser/AssetParser.h"
#include "core/network/parser/BillListParser.h"
#include "core/network/parser/BudgetSetParser.h"
#include "core/network/parser/DeleteCategoryCheckResultParser.h"
#include "core/network/parser/EmptyParser.h"
#include "core/network/parser/ImportParser.h"
#include "core/network/parser/IntListParser.h"
#include "core/network/parser/LoginDataParser.h"
#include "core/network/parser/MonthBillListParser.h"
#include "core/network/parser/StringListParser.h"
#include "core/network/parser/StringValueParser.h"
#include "core/network/parser/SyncResultParser.h"
#include "core/network/parser/TimeRangeStatParser.h"
#include "core/network/parser/UserListParser.h"
#include "core/network/parser/UserParser.h"
#include "core/network/parser/category_parser.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// One parser with an answer of the shape it is written for.
struct FuzzTarget {
    const char* name;
    std::shared_ptr<const IAnswerParser> parser;
    // The undamaged content of the envelope's data key. Each answer starts from a fresh copy, so
    // damage does not pile up from one answer to the next.
    Json data;
};

// images and refundsid hold JSON inside a text value. The JSON reader leaves them as strings, so
// they exercise a second decoding step that a plain list or object would not reach.
const char* const kFuzzBill =
    R"({"id":3,"userid":"u1","bookid":8,"bookname":"日常","type":0,"money":12.5,"status":1,"time":1700000000,
        "cateid":7,"category":{"id":7,"type":0,"name":"餐饮","icon":"c"},"assetid":2,"remark":"午饭",
        "images":"[\"a.jpg\"]","createtime":1700000000,"updatetime":1700000100,"username":"小明",
        "extra":{"refundid":4,"refundsid":"[5]","flag":1,"fee":0.5},"targetid":0,"fromid":0})";

const char* const kFuzzAsset =
    R"({"id":3,"userid":"u1","name":"信用卡","icon":"i","money":-120.5,"incount":1,"type":2,"stype":21,
        "sort":1,"status":0,"currency":"CNY","remark":"r","createtime":1700000000,"initmoney":0,
        "credit":{"limit":5000,"statedate":5,"paydate":20,"statein":1},"lastpaytime":1700000000,
        "installs":[{"id":4,"money":300,"count":3,"fee":1.5,"first":1,"starttime":1700000000}]})";

// Builds one valid sample per parser out of shared record texts. A new answer parser is covered by
// the fuzz test once it has an add line here.
std::vector<FuzzTarget> fuzzTargets() {
    // Held as std::string because + cannot join two character literals; with a string on one side,
    // the raw fragments below can be spliced around it.
    const std::string bill = kFuzzBill;
    const std::string asset = kFuzzAsset;
    const std::string category = R"({"id":2,"type":0,"name":"餐饮","icon":"c","parentid":0,"sort":3,
                                     "sublist":[{"id":5,"type":0,"name":"早餐","parentid":2}]})";
    const std::string user = R"({"id":"u1","name":"小明","avatar":"a.png","phone":"138","email":"e@x",
                                 "weixinid":"w","createtime":1700000000,"level":2,"expired":1800000000})";
    const std::string book = R"({"bookid":8,"userid":"u1","name":"日常","cover":"c.jpg","type":1,
                                 "membercount":2,"iscurrent":1,"config":{"basecurr":"CNY"}})";
    // Amounts are written both as text and as numbers, \"30.5\" beside 100, so both forms get past
    // the reader before any damage is done.
    const std::string stat = R"({"spend":"30.5","income":100,"baoxiaoincome":0,"transfee":0.5,"count":"2",
                                 "cateid":7,"catename":"餐饮","date":"2024-03-01","datetime":1709222400,
                                 "monthint":202403,"title":"三月"})";
    const std::string plan = R"({"id":4,"userid":"u1","assetid":3,"money":900,"count":3,"fee":1.5,
                                 "totalmoney":904.5,"totalfee":4.5,"first":300,"starttime":1700000000,
                                 "status":1,"name":"手机","ave":301.5,"data":"{\"x\":1}"})";
    const std::string task = R"({"id":6,"userid":"u1","type":1,"money":50,"cateid":7,"starttime":1700000000,
                                 "repeat":{"type":2,"value":15},"status":1,"remark":"房租"})";
    const std::string budget = R"({"budgetid":1,"userid":"u","bookid":3,"type":1,"typeinfo":"2024,3","flag":2,
                                   "cateid":7,"money":"120.5","used":30,"count":"2",
                                   "category":{"id":7,"name":"Food","type":0}})";

    std::vector<FuzzTarget> t;
    // Json::parse throws on malformed text, so a typing mistake in a sample stops the test at once
    // and does not pass as one more damaged answer.
    const auto add = [&t](const char* name, std::shared_ptr<const IAnswerParser> parser, const std::string& data) {
        t.push_back({name, std::move(parser), Json::parse(data)});
    };
    add("bill list", std::make_shared<BillListParser>(), R"({"list":[)" + bill + "," + bill + R"(],"hasmore":1})");
    add("month bill list", std::make_shared<MonthBillListParser>(),
        R"({"year":2024,"month":3,"list":[)" + bill + R"(],"budgets":[)" + budget + R"(],"hasmore":0})");
    add("sync result", std::make_shared<SyncResultParser>(),
        R"({"sync_result":{"bill":{"new_ids":[17,18],"update_ids":[3],"del_ids":[5]}}})");
    // The sample itself is already uneven: a fraction, a null, and 2^53 + 1, which a double cannot
    // hold and would round to 9007199254740992.
    add("id list", std::make_shared<IntListParser>(), R"({"list":[1,2.5,null,9007199254740993]})");
    add("text list", std::make_shared<StringListParser>(), R"({"list":["a.jpg",null]})");
    add("text value", std::make_shared<StringValueParser>(), R"({"v":"123456"})");
    add("nothing", std::make_shared<EmptyParser>(), "{}");
    add("login", std::make_shared<LoginDataParser>(), R"({"user":)" + user + R"(,"token":"t0k"})");
    add("user", std::make_shared<UserParser>(), user);
    // The sample keeps the outer user key, because the request path is given the whole data value.
    // For the direct parse, the test takes out the part that dataKey names.
    add("user under a key", std::make_shared<UserParser>(QStringLiteral("user")), R"({"user":)" + user + "}");
    add("login records", std::make_shared<_LoginRecordListParser>(),
        R"({"list":[{"id":1,"deviceid":"d","platform":"linux","time":1700000000}]})");
    add("category", std::make_shared<CategoryParser>(), category);
    add("categories", std::make_shared<CateListParser>(), R"({"list":[)" + category + "," + category + "]}");
    add("category icons", std::make_shared<CateIconListParser>(),
        R"({"list":[{"name":"餐饮","list":[{"icon":"a","name":"b"}]}]})");
    add("category delete check", std::make_shared<DeleteCategoryCheckResultParser>(), R"({"count":3,"other":1})");
    add("assets", std::make_shared<AssetListParser>(), R"({"list":[)" + asset + "," + asset + "]}");
    add("asset submit", std::make_shared<SubmitAssetParser>(), R"({"asset":)" + asset + R"(,"bill":)" + bill + "}");
    add("asset types", std::make_shared<AssetTypeWrapperListParser>(),
        R"({"list":[{"name":"信用卡","type":{"type":2,"name":"x"}}]})");
    add("banks", std::make_shared<BankListParser>(), R"({"list":[{"name":"招商银行","icon":"b"}]})");
    add("books", std::make_shared<_BookListParser>(), R"({"list":[)" + book + "]}");
    add("book", std::make_shared<_BookParser>(), R"({"v":)" + book + "}");
    add("book types", std::make_shared<_BookTypeListParser>(), R"({"list":[{"type":1,"name":"旅行"}]})");
    add("book members", std::make_shared<BookMemberListParser>(),
        R"({"list":[{"bookid":8,"id":"u2","name":"小红","owner":1}]})");
    add("cards", std::make_shared<_CardListParser>(),
        R"({"list":[{"id":5,"userid":"u1","type":1,"cardno":"6222","bank":"b"}]})");
    add("card", std::make_shared<_CardParser>(), R"({"id":5,"userid":"u1","type":1})");
    add("currencies", std::make_shared<CurrencyListParser>(),
        R"({"list":[{"symbol":"USD","name":"美元","sign":"$","iscommon":1,"type":0}]})");
    add("import packs", std::make_shared<ImportPackListParser>(),
        R"({"list":[{"id":30,"name":"a.csv","status":1,"createtime":1700000000}]})");
    add("import pack", std::make_shared<ImportPackParser>(),
        R"({"pack":{"id":30,"name":"a.csv","billlist":[)" + bill + "]}}");
    add("import result", std::make_shared<ImportResultParser>(), R"({"cates":[)" + category + "]}");
    add("import platforms", std::make_shared<ImportPlatformListParser>(),
        R"({"list":[{"name":"A记账","icon":"a.png","id":2}]})");
    add("budget statistics", std::make_shared<BudgetStatParser>(),
        R"({"list":[)" + budget + R"(],"bills":[)" + bill + "]}");
    add("range statistics", std::make_shared<TimeRangeStatParser>(),
        R"({"totalspend":30.5,"totalincome":"100","spendcount":2,"incomecount":1,"dayaveragespend":1.5,)"
        R"("catebills":[)" + stat + R"(],"incatebills":[)" + stat + R"(],"daybills":[)" + stat +
            R"(],"monthbills":[)" + stat + R"(],"billlist":[)" + bill + R"(],"memberdata":[)" + stat + "]}");
    add("plans", std::make_shared<_InstallmentListParser>(), R"({"list":[)" + plan + "]}");
    add("plan submit", std::make_shared<_InstallmentSubmitParser>(),
        R"({"install":)" + plan + R"(,"bills":[)" + bill + "]}");
    add("tasks", std::make_shared<_RepeatTaskListParser>(), R"({"list":[)" + task + "]}");
    add("task submit", std::make_shared<_RepeatTaskSubmitParser>(),
        R"({"task":)" + task + R"(,"bills":[)" + bill + "]}");
    return t;
}

// Keys the records read, so added keys meet real readers.
const char* const kFuzzKeys[] = {
    "id",       "userid",  "bookid",    "type",      "money",     "status",   "time",     "cateid",   "category",
    "assetid",  "images",  "extra",     "createtime", "updatetime", "list",    "hasmore",  "count",    "name",
    "icon",     "v",       "user",      "token",     "bill",      "bills",    "new_ids",  "update_ids", "del_ids",
    "sync_result", "year", "month",     "budgets",   "credit",    "installs", "limit",    "statedate", "paydate",
    "lastpaytime", "fee",  "first",     "starttime", "totalmoney", "repeat",  "task",     "install",  "asset",
    "pack",     "cates",   "catebills", "daybills",  "billlist",  "spend",    "income",   "transfee", "datetime",
    "monthint", "refundid", "refundsid", "flag",     "sublist",   "parentid", "config",   "data",     "other",
    "iscommon", "symbol",  "remark",    "totalspend", "memberdata", "value",  "used",     "typeinfo", "budgetid",
};

// Number texts put into the answer text as they stand (the JSON form of a
// value cannot hold them): out of range for a double, or at the edges of
// whole numbers.
const char* const kFuzzRawNumbers[] = {
    "1e400", "-1e400", "1e308", "-1e308", "9223372036854775808", "-9223372036854775809", "18446744073709551616",
    "9.3e18", "-9.3e18", "4.9e-324", "-0.0", "1E+2", "123456789012345678901234567890",
};

// Source of all the randomness in the fuzz test. mutate damages a value in place by picking random
// nodes, and hostileValue and nested supply what is put there. Every draw advances the one
// generator, so adding, removing or reordering draws changes all the answers that follow.
class AnswerMutator {
public:
    explicit AnswerMutator(std::uint64_t seed) : _rng(seed) {}

    // Gives 0 to n - 1. n must not be zero, since the remainder would be undefined, so callers
    // check for empty containers first. The engine's sequence is fixed by the standard, while the
    // library's distributions may differ between platforms.
    std::uint64_t below(std::uint64_t n) { return _rng() % n; }
    bool chance(int percent) { return below(100) < std::uint64_t(percent); }

    // A value of a wrong or hostile kind.
    Json hostileValue() {
        switch (below(9)) {
        case 0:
            return nullptr;
        case 1: {
            const Json kinds[] = {true, false, "", "x", Json::object(), Json::array(), Json::array({nullptr}),
                                  Json{{"", nullptr}}};
            return kinds[below(std::size(kinds))];
        }
        case 2: {
            // Values at and just past the edges of int. The sum is made in 64 bits because adding
            // 1 to the largest int would overflow; the result, 2147483648, fits std::int64_t but
            // not int.
            const std::int64_t ints[] = {0,
                                         -1,
                                         1,
                                         std::numeric_limits<int>::max(),
                                         std::int64_t(std::numeric_limits<int>::max()) + 1,
                                         std::numeric_limits<int>::min(),
                                         std::numeric_limits<std::int64_t>::max(),
                                         std::numeric_limits<std::int64_t>::min(),
                                         9007199254740993LL};
            return ints[below(std::size(ints))];
        }
        case 3:
            // Both values exist only as unsigned numbers: the second is 9223372036854775808, one
            // more than a signed 64-bit integer can hold. Reading either as signed without a range
            // check would change it.
            return chance(50) ? Json(std::numeric_limits<std::uint64_t>::max())
                              : Json(std::uint64_t(std::numeric_limits<std::int64_t>::max()) + 1);
        case 4: {
            // Reals around the limits of whole-number conversion. -9.2233720368547758e18 is
            // exactly -2^63 and still fits std::int64_t, while the positive twin is 2^63 and does
            // not; converting a double that is out of range is undefined behaviour.
            const double reals[] = {0.5,    -0.5,    1e-300, 1e19,  -1e19, 9.2233720368547758e18, -9.2233720368547758e18,
                                    1e308,  -1e308,  2147483648.5, -2147483649.5, 4.7, -0.0, 1.7976931348623157e308};
            return reals[below(std::size(reals))];
        }
        case 5: {
            // Given to the parsers directly only: the text form writes null.
            const double odd[] = {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::quiet_NaN()};
            return odd[below(std::size(odd))];
        }
        case 6: {
            // Texts for readers that accept numbers or JSON inside strings: some parse completely,
            // some only in part, such as 12abc, and some name values that are out of range or not
            // finite.
            const char* texts[] = {"1e400", "-1e400", "NaN", "nan", "inf", "-0", "1.5", "99999999999999999999",
                                   "-9223372036854775809", " 7 ", "0x1F", "١٢", "12abc", "[1,2]", "{\"id\":1}",
                                   "null", "[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]", "\"quoted\""};
            return texts[below(std::size(texts))];
        }
        case 7:
            // One time in ten the text is 100000 bytes long, otherwise 1 to 300. The index picks a
            // byte, not a character, so the repeated byte can be part of a multi-byte character
            // and the text is then not valid UTF-8.
            return std::string(chance(10) ? 100000 : 1 + below(300), "aé中\\\"\x01"[below(6)]);
        default:
            // A placeholder such as @raw0, which fuzzAnswerText turns into the bare number 1e400.
            // The direct parse does not go through that text, so there the placeholder stays an
            // ordinary string.
            return "@raw" + std::to_string(below(std::size(kFuzzRawNumbers)));
        }
    }

    // Nests the value inside arrays and objects, sometimes beyond the depth
    // the reader takes.
    Json nested(Json inner) {
        // One time in five this gives 250 to 269 levels, otherwise 1 to 8, so both the depth limit
        // and ordinary wrong nesting are met.
        const std::uint64_t levels = chance(20) ? 250 + below(20) : 1 + below(8);
        for (std::uint64_t i = 0; i < levels; ++i) {
            if (chance(50)) {
                inner = Json::array({std::move(inner)});
            } else {
                Json object = Json::object();
                object[kFuzzKeys[below(std::size(kFuzzKeys))]] = std::move(inner);
                inner = std::move(object);
            }
        }
        return inner;
    }

    // One to four changes at random places of the answer.
    void mutate(Json& data) {
        // Later changes can land inside the result of earlier ones, or replace it, because the
        // nodes are collected anew for each change.
        const std::uint64_t changes = 1 + below(4);
        for (std::uint64_t i = 0; i < changes; ++i) _mutateOnce(data);
    }

private:
    // Lists the node and everything below it, parents first. From 4000 entries on it no longer
    // descends, which bounds the work on large values; siblings still being looped over are added
    // all the same, so the list can grow somewhat longer.
    void _collect(Json& node, std::vector<Json*>& all) {
        all.push_back(&node);
        if (node.is_structured() && all.size() < 4000)
            for (Json& child : node) _collect(child, all);
    }

    void _mutateOnce(Json& data) {
        // The pointers lead into data and are good for one change only: replacing, erasing or
        // appending can free or move the nodes they point to. The root is in the list too, so the
        // whole answer can be replaced.
        std::vector<Json*> nodes;
        _collect(data, nodes);
        Json& target = *nodes[below(nodes.size())];
        switch (below(6)) {
        case 0:
        case 1:
            target = hostileValue();
            break;
        case 2:
            if (target.is_object()) {
                // Adds the key, or overwrites its value when the object already has it, so a known
                // field can also change its kind here.
                target[kFuzzKeys[below(std::size(kFuzzKeys))]] = hostileValue();
            } else if (target.is_array()) {
                target.push_back(hostileValue());
            } else {
                target = hostileValue();
            }
            break;
        case 3:
            // A scalar or an empty container has nothing to drop and is left alone, so a round can
            // leave the answer as it was. The emptiness checks also keep below from being called
            // with zero.
            if (target.is_object() && !target.empty()) {
                auto it = target.begin();
                // Object iterators of the JSON library refuse offsets and can only be stepped,
                // unlike the array iterators used in the other branch.
                std::advance(it, std::ptrdiff_t(below(target.size())));
                target.erase(it);
            } else if (target.is_array() && !target.empty()) {
                target.erase(target.begin() + std::ptrdiff_t(below(target.size())));
            }
            break;
        case 4:
            // Repeats an element, which gives lists with duplicate records. The limit of 64 keeps
            // an array from growing through this branch without bound; larger arrays, empty ones
            // and all other kinds are nested instead.
            if (target.is_array() && !target.empty() && target.size() < 64) {
                Json copy = target[below(target.size())];
                target.push_back(std::move(copy));
            } else {
                // nested takes its argument by value, so wrapping target in itself works on a copy
                // and the assignment cannot build a cycle.
                target = nested(chance(50) ? target : hostileValue());
            }
            break;
        default:
            // Unlike the branch above, this drops the old value, so hostile content always ends up
            // under extra levels.
            target = nested(hostileValue());
            break;
        }
    }

    std::mt19937_64 _rng;
};

// The answer text around data, with the raw number marks written out.
QByteArray fuzzAnswerText(const Json& data) {
    std::string text = jsonutil::dump(Json{{"ec", 200}, {"data", data}});
    for (std::size_t i = 0; i < std::size(kFuzzRawNumbers); ++i) {
        // The quotes belong to the mark. They let the replacement leave a bare number in the JSON,
        // and they keep @raw1 from matching the start of @raw12.
        const std::string mark = "\"@raw" + std::to_string(i) + "\"";
        // The search goes on at the place just replaced. None of the number texts contains a mark,
        // so the loop ends.
        for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at))
            text.replace(at, mark.size(), kFuzzRawNumbers[i]);
    }
    return QByteArray::fromStdString(text);
}

// Counts nested containers: 5 gives 0, an empty array gives 1, and {\"a\":[1]} gives 2.
std::size_t fuzzDepthOf(const Json& value) {
    std::size_t deepest = 0;
    if (value.is_structured())
        for (const Json& child : value) deepest = std::max(deepest, fuzzDepthOf(child));
    return value.is_structured() ? deepest + 1 : 0;
}

// Result and FormatError are both acceptable ends for a damaged answer; Other alone makes the test
// fail.
enum class FuzzOutcome { Result, FormatError, Other };

// How one parse ended: a result, an error the answer handling reports as an
// unreadable answer, or anything else (a fault of the parser).
template <typename F>
FuzzOutcome fuzzOutcomeOf(F&& parse, std::string& what) {
    // The first matching handler wins, so the accepted format errors are listed before
    // std::exception. Their handlers are empty and fall through to the FormatError return at the
    // end. A new exception type for unreadable answers has to be added there, or it is counted as
    // Other.
    try {
        parse();
        return FuzzOutcome::Result;
    } catch (const ResponseFormatError&) {
    } catch (const BeanFormatError&) {
    } catch (const Json::exception&) {
    } catch (const jsonutil::JsonDepthError&) {
    } catch (const std::exception& e) {
        what = e.what();
        return FuzzOutcome::Other;
    } catch (...) {
        what = "an exception of unknown type";
        return FuzzOutcome::Other;
    }
    return FuzzOutcome::FormatError;
}

class AnswerFuzzTest : public AppTestBase {};

TEST_F(AnswerFuzzTest, DamagedAnswersEndInAResultOrAFormatError) {
    const std::vector<FuzzTarget> targets = fuzzTargets();
    constexpr int kAnswers = 12000;
    // A fixed seed makes a reported answer number repeatable. The generator runs on from answer to
    // answer, so number n is reached only by making the ones before it.
    AnswerMutator mutator(0x5eed0f5a11ed);
    int results = 0;
    int formatErrors = 0;
    int failures = 0;
    for (int n = 0; n < kAnswers; ++n) {
        // Takes the targets in turn, so each of the 36 gets 333 or 334 of the 12000 answers.
        const FuzzTarget& target = targets[std::size_t(n) % targets.size()];
        Json data = target.data;
        mutator.mutate(data);
        QByteArray text = fuzzAnswerText(data);
        // The envelope is always present, so the size is not zero here. Truncation can leave an
        // empty text, which is why the byte change below checks for it before drawing a position.
        if (mutator.chance(3)) text.truncate(qsizetype(mutator.below(std::uint64_t(text.size()))));
        if (mutator.chance(3) && !text.isEmpty())
            text[qsizetype(mutator.below(std::uint64_t(text.size())))] = char(mutator.below(256));

        // The road of a real answer: text, envelope, data key, parser.
        CommonRequest request;
        request.parser = target.parser;
        std::string what;
        // Status 200 together with ec 200 in the text lets undamaged envelopes get as far as the
        // parser.
        const FuzzOutcome road = fuzzOutcomeOf([&] { request._parseAPIResponse(HttpAnswer{200, text}); }, what);
        // The parser given the value itself, which may hold what text cannot
        // (infinities, NaN), within the depth the reader lets through.
        FuzzOutcome direct = FuzzOutcome::Result;
        const std::optional<QString> key = target.parser->dataKey();
        // In the text, data sits inside the envelope object, so data of depth d is d + 1 deep
        // there, which the >= allows for. Values this deep are counted as format errors without a
        // call, since the direct parse has no reader in front of it to turn them away.
        if (fuzzDepthOf(data) >= jsonutil::kMaxJsonDepth) {
            direct = FuzzOutcome::FormatError;
        } else if (key && data.is_object() && data.contains(key->toStdString())) {
            const Json& inner = data.at(key->toStdString());
            // A value under the data key that is not an object is passed as no value at all: for
            // {\"user\":5} and the key user, the parser gets nullopt. If the damage removed the
            // key, the branch below hands over all of data.
            direct = fuzzOutcomeOf(
                [&] { target.parser->parseAny(inner.is_object() ? std::optional<Json>(inner) : std::nullopt); }, what);
        } else {
            direct = fuzzOutcomeOf([&] { target.parser->parseAny(std::optional<Json>(data)); }, what);
        }

        // Both ways of parsing are counted, so the 12000 answers give 24000 outcomes. Other goes
        // into neither count and is handled below, once per answer even if both ways end in it.
        for (const FuzzOutcome o : {road, direct}) {
            if (o == FuzzOutcome::Result) ++results;
            if (o == FuzzOutcome::FormatError) ++formatErrors;
        }
        if (road == FuzzOutcome::Other || direct == FuzzOutcome::Other) {
            ++failures;
            // Reports the first five in detail and just counts the rest, so a common fault does
            // not flood the log. If both ways failed, what holds the message of the direct parse,
            // which ran last.
            if (failures <= 5)
                ADD_FAILURE() << target.name << " answer " << n << ": " << what << "\n"
                              << text.left(400).toStdString();
        }
    }
    EXPECT_EQ(failures, 0);
    // The corpus reaches the readers, not only the early refusals.
    EXPECT_GT(results, kAnswers / 4);
    // Both counts must pass 3000. Damage so heavy that nearly everything is refused, or so light
    // that nearly everything parses, would make the zero failures above say little.
    EXPECT_GT(formatErrors, kAnswers / 4);
}

}  // namespace
