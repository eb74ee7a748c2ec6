/*
 * Runs the bill-list and sync-result parsers over small JSON answers and compares what they made
 * of them as text. Each wrapper turns a parser's result, or the exception it threw, into one
 * summary line, so a single table can drive both parsers and a failing row shows the whole outcome
 * at once. The rows cover data that is absent, null, misplaced or of the wrong type.
 */
#include "core/network/parser/BillListParser.h"
#include "core/network/parser/SyncResultParser.h"

#include <gtest/gtest.h>

namespace {

// What a parser made of the data, as one comparable line: bill ids, the
// acknowledgement's lists, or "wrong shape".
using Summary = std::string;

// Joins the ids as JSON text, so the type stays visible: the number 17 gives 17, while a text id
// would keep its quotes.
Summary ids(const std::vector<Json>& list) {
    std::string out;
    for (const Json& id : list) out += (out.empty() ? "" : ",") + id.dump();
    return out;
}

Summary billList(const std::optional<Json>& data) {
    try {
        const auto bills = BillListParser().parseFromJson(data);
        std::string out = "bills[";
        // The opening bracket as last character marks the first bill, so ids 3 and 4 would give
        // "bills[3,4]" with no leading comma.
        for (const Bill& b : *bills) out += (out.back() == '[' ? "" : ",") + std::to_string(b.id);
        return out + "]";
    } catch (const std::exception&) {
        return "wrong shape";
    }
}

Summary syncResult(const std::optional<Json>& data) {
    try {
        const auto all = SyncResultParser().parseFromJson(data);
        // A missing bill part is kept apart from one that is there but lacks some lists, which
        // prints "-" for each of those.
        if (!all->bill) return "no ack";
        const SyncDataSet& s = *all->bill;
        const auto part = [](const char* name, const std::optional<std::vector<Json>>& list) {
            return std::string(name) + "=" + (list ? "[" + ids(*list) + "]" : "-");
        };
        return part("new", s.newIds) + " " + part("upd", s.updateIds) + " " + part("del", s.delIds);
    } catch (const std::exception&) {
        return "wrong shape";
    }
}

std::optional<Json> data(const char* text) {
    if (!text) return std::nullopt;
    return Json::parse(text);
}

constexpr const char* kBillText = R"({"id":3,"userid":"u1","bookid":-1,"type":0,"money":12.5,"status":1,"time":100})";

}  // namespace

TEST(BillParsers, AnswerShapes) {
    // Held as std::string because the rows join it to raw literals with +, which two character
    // pointers do not allow.
    const std::string full = kBillText;
    const std::string lists = R"({"new_ids":[17],"del_ids":[5]})";
    struct Case {
        const char* name;
        Summary (*parse)(const std::optional<Json>&);
        std::string data;  // "" for an answer without data
        Summary expected;
    };
    // An element without a usable id is skipped, but one that has an id and cannot be read fails
    // the whole answer: {"id":4,"money":"x"} gives "wrong shape", not "bills[]".
    const std::vector<Case> cases = {
        {"list answer without list", billList, "{}", "bills[]"},
        {"empty list", billList, R"({"list":[],"hasmore":0})", "bills[]"},
        {"null and id-less elements dropped", billList,
         R"({"list":[)" + full + R"(,null,{"money":1.0,"type":0}]})", "bills[3]"},
        {"null id dropped", billList, R"({"list":[{"id":null,"money":1.0}]})", "bills[]"},
        {"list that is no list", billList, R"({"list":{}})", "wrong shape"},
        {"element that is no object dropped", billList, R"({"list":[7,"x"]})", "bills[]"},
        {"bill with an id but unreadable", billList, R"({"list":[{"id":4,"money":"x"}]})", "wrong shape"},
        {"no data", billList, "", "wrong shape"},

        {"sync_result holding bill", syncResult, R"({"sync_result":{"bill":)" + lists + "}}",
         "new=[17] upd=- del=[5]"},
        {"data holding bill", syncResult, R"({"bill":)" + lists + "}", "new=[17] upd=- del=[5]"},
        {"lists in sync_result", syncResult, R"({"sync_result":)" + lists + "}", "new=[17] upd=- del=[5]"},
        {"lists in data", syncResult, lists, "new=[17] upd=- del=[5]"},
        {"null sync_result falls back to data", syncResult, R"({"sync_result":null,"update_ids":[9]})",
         "new=- upd=[9] del=-"},
        {"null bill part", syncResult, R"({"sync_result":{"bill":null}})", "no ack"},
        {"id list that is no list", syncResult, R"({"bill":{"new_ids":5}})", "wrong shape"},
        {"sync answer without data", syncResult, "", "wrong shape"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empty text becomes nullopt here because parsing it would throw while the argument is
        // built, outside the wrapper's try block.
        EXPECT_EQ(c.parse(c.data.empty() ? std::nullopt : data(c.data.c_str())), c.expected);
    }
}
