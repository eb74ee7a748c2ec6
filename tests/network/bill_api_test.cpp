/*
 * Checks the bill operations from both sides. The large test calls each operation with prepared
 * filters, books and bills and compares the single request the fake server saw, including field
 * order and the time-zone header. The small test goes the other way and checks that a list answer
 * comes back as bills with the has-more mark. Filters are built once and shared by several rows,
 * so changing one alters the expected text of all rows that use it.
 */
#include "bean/Book.h"
#include "bean/filter/BookFilter.h"
#include "bean/filter/DateFilter.h"
#include "bean/filter/MoneyFilter.h"
#include "bean/filter/TypesFilter.h"
#include "core/network/api/BillAPI.h"
#include "network_fixture.h"

#include <functional>

namespace {

using Fields = std::vector<std::pair<QString, QString>>;

// Without a range the book gets no config at all, which lets the tests tell books with a month
// range from plain ones.
Book book(qint64 id, const std::optional<QString>& range) {
    Book b(id, QStringLiteral("u1"));
    if (range) b.config = BookConfig(range);
    return b;
}

// The result of fromJson is dereferenced at once, so the JSON here must stay complete enough to
// give a bill.
Bill smallBill(qint64 id) {
    return *Bill::fromJson(Json{{"id", id}, {"userid", "u1"}, {"bookid", 7}, {"type", 0}, {"money", 12.0},
                                {"status", 2}, {"time", 1700000000}, {"remark", "午饭"}});
}

// Header names are compared without regard to case. An absent header gives an empty optional, not
// an empty value, so a row can demand that the header is missing.
std::optional<QByteArray> headerOf(const FakeServer::Request& r, const QByteArray& name) {
    for (const auto& [n, v] : r.headers)
        if (n.compare(name, Qt::CaseInsensitive) == 0) return v;
    return std::nullopt;
}

}  // namespace

// Path, parameters (names, order, presence, values) and time-zone header of
// every operation of the bill area, in a zone one hour east of UTC without
// summer time.
TEST_F(NetworkTest, BillAreaRequests) {
    // The zone makes the device's own offset 3600 seconds. That keeps it apart from 28800, which
    // the rows expect for custom date ranges and for the month list with year 0 and month 0.
    ScopedTimeZone zone("Africa/Lagos");
    const BillAPI api;
    DateFilter march;
    march.setMonthFilter(2024, 3, false);
    DateFilter year2023;
    year2023.setYearFilter(2023, false);
    DateFilter range;
    range.setTimeRangeFilter(QDateTime(QDate(2024, 1, 5), QTime(15, 0)), QDateTime(QDate(2024, 1, 9), QTime(8, 0)),
                             false);
    // Taken from the filter itself, so the rows check that this text arrives under "date", not how
    // it is formed.
    const QString rangeValue = range.getValue();
    // Both books share the range "m5", and the sheets that send a range then send "m5".
    BookFilter sameRange(book(1, QStringLiteral("m5")));
    sameRange.addBook(book(2, QStringLiteral("m5")));
    // One book has a range and the other has none, so there is no common value and the day sheet
    // must leave "range" out.
    BookFilter mixedRange(book(1, QStringLiteral("m5")));
    mixedRange.addBook(book(3, std::nullopt));
    const BookFilter plainBook(book(1, std::nullopt));
    // The lower bound 0 counts as a real bound: the search sends "moneyrange":"0.0,100.0".
    MoneyFilter zeroTo100;
    zeroTo100.min = 0;
    zeroTo100.max = 100;
    // With the minimum above the maximum the money filter is left out of the search, exactly as if
    // it were unset.
    MoneyFilter inverted;
    inverted.min = 200;
    inverted.max = 100;
    MoneyFilter unset;
    // One chosen type is sent as "type":"5". The two filters below leave the field out: allTypes
    // has nothing chosen, and multi was built with false although it holds a type.
    TypesFilter single(true);
    single.add(5);
    const TypesFilter allTypes(true);
    TypesFilter multi(false);
    multi.add(1);
    const Json amounts = Json{{"11", 30.0}, {"12", 12.5}};
    // Sent unchanged as "v", with the keys in the order written here; the bill id appears in it
    // and again as "did".
    const Json refundForm = Json{{"money", 12.0}, {"time", 1700000000}, {"remark", "退"}, {"billid", 9}};
    const QList<Bill> changed{smallBill(21)};
    // Complete bills go in, but the requests name them by id: "[12, 13]" in the month list and
    // [12,13] in the sync.
    const QList<Bill> deleted{smallBill(12), smallBill(13)};
    // Changed bills are sent whole, as the text of an array. In the sync this text sits as a
    // string inside the outer JSON, while the deletions there are a real array.
    const QString changedText = QStringLiteral("[") + jsonutil::dumpQ(smallBill(21).toJson()) + "]";

    struct Case {
        const char* name;
        std::function<QCoro::Task<APIResult>()> call;
        QString path;
        Fields form;
        // Unset means the request must carry no time-zone header at all.
        std::optional<QByteArray> zoneHeader;
    };
    // Points that are easy to miss: the fee sheet called with true sends coupon 0 and with false
    // coupon 1; account -1 drops "did" when reimbursing, while book -1 is still sent; the
    // reimbursement time 1700000000999 ms goes out as 1700000000 s, but the "mt" of the
    // reimbursable list keeps its milliseconds. An empty range is dropped by the month list and
    // sent by the category sheet. The export skips null filters, keeps the others in the order
    // given and carries no time-zone header.
    const std::vector<Case> cases = {
        {"month list, everything",
         [&] { return api.list("u1", 7, 2024, 3, QStringLiteral("m5"), changed, deleted, true); },
         "/bill/list",
         {{"uid", "u1"}, {"bookid", "7"}, {"year", "2024"}, {"month", "3"}, {"changelist", changedText},
          {"dellist", "[12, 13]"}, {"withbudget", "true"}, {"range", "m5"}},
         "3600"},
        {"month list, empty lists, no budget, empty range, year 0",
         [&] { return api.list("", 7, 0, 0, QString(), QList<Bill>(), QList<Bill>(), false); },
         "/bill/list",
         {{"uid", ""}, {"bookid", "7"}, {"year", "0"}, {"month", "0"}},
         "28800"},
        {"month list, no lists, no range",
         [&] { return api.list("u1", -1, 2024, 3, std::nullopt, std::nullopt, std::nullopt, false); },
         "/bill/list",
         {{"uid", "u1"}, {"bookid", "-1"}, {"year", "2024"}, {"month", "3"}},
         "3600"},
        {"sync, only deletions", [&] { return api.syncAll("u1", {}, deleted); }, "/bill/syncall",
         {{"uid", "u1"}, {"v", R"({"bills":{"dellist":[12,13]}})"}}, std::nullopt},
        {"sync, only changes", [&] { return api.syncAll("u1", changed, {}); }, "/bill/syncall",
         {{"uid", "u1"}, {"v", QString::fromStdString(jsonutil::dump(Json{{"bills", {{"changelist",
                                                                                      changedText.toStdString()}}}}))}},
         std::nullopt},
        {"reimbursable bills", [&] { return api.listBaoXiao("u1", 7, 1, 1700000000123); }, "/bill/listbaox3",
         {{"uid", "u1"}, {"bookid", "7"}, {"t", "1"}, {"mt", "1700000000123"}}, std::nullopt},
        {"reimburse without account and date", [&] { return api.baoxiaoV3("u1", -1, amounts, std::nullopt); },
         "/bill/baoxiaov3", {{"uid", "u1"}, {"v", R"({"11":30.0,"12":12.5})"}}, std::nullopt},
        {"reimburse into account 3 on a date",
         [&] { return api.baoxiaoV3("u1", 3, amounts, QDateTime::fromMSecsSinceEpoch(1700000000999)); },
         "/bill/baoxiaov3",
         {{"uid", "u1"}, {"v", R"({"11":30.0,"12":12.5})"}, {"did", "3"}, {"bxtime", "1700000000"}},
         std::nullopt},
        {"undo reimbursement", [&] { return api.unBaoXiao("u1", "[11,12]"); }, "/bill/unbaoxiao",
         {{"uid", "u1"}, {"v", "[11,12]"}}, std::nullopt},
        {"category sheet, month, empty range is sent",
         [&] { return api.listByCategory("u1", 42, march, QString("")); }, "/bill/listbycate",
         {{"uid", "u1"}, {"cateid", "42"}, {"flts", R"({"month":"2024,3"})"}, {"range", ""}}, "3600"},
        {"parent category sheet, custom range",
         [&] { return api.listByParentCategory("u1", 40, range, std::nullopt); }, "/bill/listbyparentcate",
         {{"uid", "u1"}, {"cateid", "40"}, {"flts", R"({"date":")" + rangeValue + R"("})"}}, "28800"},
        {"account bills", [&] { return api.listByAsset("u1", 7, 2); }, "/bill/listbyasset",
         {{"uid", "u1"}, {"did", "7"}, {"page", "2"}}, std::nullopt},
        {"pack bills", [&] { return api.listByPack("u1", 8, 0, "installment"); }, "/bill/listbypack",
         {{"uid", "u1"}, {"did", "8"}, {"t", "installment"}, {"page", "0"}}, std::nullopt},
        {"search, every filter",
         [&] { return api.search("u1", 99, "午饭", year2023, &zeroTo100, &single, &sameRange); },
         "/bill/listbysearchv2",
         {{"uid", "u1"},
          {"keyword", "午饭"},
          {"flts", R"({"year":"2023","moneyrange":"0.0,100.0","type":"5","books":"1,2"})"},
          {"mt", "99"}},
         "3600"},
        {"search, inverted money, all types, custom range",
         [&] { return api.search("u1", 99, "", range, &inverted, &allTypes, nullptr); }, "/bill/listbysearchv2",
         {{"uid", "u1"}, {"keyword", ""}, {"flts", R"({"date":")" + rangeValue + R"("})"}, {"mt", "99"}}, "28800"},
        {"search, unset money, multiple types",
         [&] { return api.search("u1", 1, "a", march, &unset, &multi, &plainBook); }, "/bill/listbysearchv2",
         {{"uid", "u1"}, {"keyword", "a"}, {"flts", R"({"month":"2024,3","books":"1"})"}, {"mt", "1"}}, "3600"},
        {"fee sheet without date", [&] { return api.listbyFee("u1", nullptr, &sameRange, true); },
         "/bill/listbyfee", {{"uid", "u1"}, {"flts", R"({"books":"1,2"})"}, {"coupon", "0"}, {"range", "m5"}},
         std::nullopt},
        {"discount sheet without books", [&] { return api.listbyFee("u1", &march, nullptr, false); },
         "/bill/listbyfee", {{"uid", "u1"}, {"flts", R"({"month":"2024,3"})"}, {"coupon", "1"}}, "3600"},
        {"type sheet without date", [&] { return api.listbyType("u1", nullptr, plainBook, 5); }, "/bill/listbytype",
         {{"uid", "u1"}, {"flts", R"({"books":"1","types":"5"})"}}, std::nullopt},
        {"type sheet, all types", [&] { return api.listbyType("u1", &march, sameRange, -1); }, "/bill/listbytype",
         {{"uid", "u1"}, {"flts", R"({"month":"2024,3","books":"1,2","types":"-1"})"}, {"range", "m5"}}, "3600"},
        {"day sheet, books with different months", [&] { return api.listByDay("u1", range, &mixedRange); },
         "/bill/listbydayv2", {{"uid", "u1"}, {"flts", R"({"date":")" + rangeValue + R"(","books":"1,3"})"}},
         "28800"},
        {"day sheet without books", [&] { return api.listByDay("u1", march, nullptr); }, "/bill/listbydayv2",
         {{"uid", "u1"}, {"flts", R"({"month":"2024,3"})"}}, "3600"},
        {"member sheet", [&] { return api.listByMember("u1", "m9", sameRange, year2023); }, "/bill/listbymember",
         {{"uid", "u1"}, {"memberid", "m9"}, {"flts", R"({"year":"2023","books":"1,2"})"}, {"range", "m5"}},
         "3600"},
        {"refund", [&] { return api.refund("u1", 9, refundForm); }, "/bill/refund2",
         {{"uid", "u1"},
          {"did", "9"},
          {"v", R"({"money":12.0,"time":1700000000,"remark":"退","billid":9})"}},
         std::nullopt},
        {"export page, no filters", [&] { return api.fetchList("u1", -1, {}, 0); }, "/export/fetchlist",
         {{"uid", "u1"}, {"page", "0"}, {"bookid", "-1"}}, std::nullopt},
        {"export page, filters",
         [&] { return api.fetchList("u1", 7, {&march, nullptr, &plainBook, &year2023}, 3); }, "/export/fetchlist",
         {{"uid", "u1"}, {"page", "3"}, {"bookid", "7"}, {"flts", R"({"month":"2024,3","books":"1","year":"2023"})"}},
         std::nullopt},
    };

    // Several rows share a path. Registering the same answer again changes nothing, so all replies
    // can be set before the first call.
    for (const Case& c : cases) server->replyJson(c.path, Json{{"ec", 200}, {"data", {{"list", Json::array()}}}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Makes the check for exactly one request apply to this row alone.
        server->clearRequests();
        const auto result = runTask(c.call());
        EXPECT_TRUE(result.has_value());
        // Has to be an ASSERT, because front() on an empty list would be undefined behaviour.
        ASSERT_EQ(server->requests().size(), 1u);
        const FakeServer::Request& seen = server->requests().front();
        EXPECT_EQ(seen.path, c.path);
        // Compares the pairs in sequence, so a missing, extra or reordered field fails as much as
        // a wrong value.
        EXPECT_EQ(seen.form, c.form);
        EXPECT_EQ(headerOf(seen, "timezoneoffset"), c.zoneHeader);
    }
}

// The list holds one bill and a null. The null is dropped without spoiling the answer, "hasmore":1
// becomes true, and a book id of -1 is accepted.
TEST_F(NetworkTest, BillListAnswerCarriesBillsAndHasMore) {
    server->replyJson("/bill/listbyasset",
                      Json::parse(R"({"ec":200,"em":"","data":{"hasmore":1,"list":[
                          {"id":3,"userid":"u1","bookid":-1,"type":0,"money":12.5,"status":1,"time":100},null]}})"));
    const auto result = runTask(BillAPI().listByAsset("u1", 7, 0));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->ec, 200);
    EXPECT_EQ(result->hasMore, true);
    // Points into result, which must outlive it; it is null if the data isn't a vector of bills.
    const auto* bills = result->dataAs<std::vector<Bill>>();
    ASSERT_TRUE(bills);
    ASSERT_EQ(bills->size(), 1u);
    EXPECT_EQ(bills->front().money, 12.5);
}
