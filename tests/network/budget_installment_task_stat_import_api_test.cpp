/*
 * Checks the requests of the budget, installment, repeat-task, statistics and import calls, then
 * follows two import calls through to their parsed answers. The first test is a table of calls
 * with the path and form fields expected for each, and for some rows one more value that goes with
 * the date filter. The other two script the server's replies first and then run the calls, since
 * they look at what comes back: the parsed objects, the client that was used and the error hook.
 */
#include "area_cases.h"
#include "bean/filter/BookMemberFilter.h"
#include "core/network/api/BudgetAPI.h"
#include "core/network/api/ImportAPI.h"
#include "core/network/api/InstallmentAPI.h"
#include "core/network/api/RepeatTaskAPI.h"
#include "core/network/api/StatAPI.h"
#include "core/network/api_request_helper.h"
#include "core/network/parser/ImportParser.h"

using namespace Qt::StringLiterals;

TEST_F(ServerAreaTest, BudgetInstallmentTaskStatImportRequests) {
    const ScopedTimeZone zone("Africa/Lagos");  // one hour east of UTC, no summer time
    DateFilter march;
    march.setMonthFilter(2024, 3, false);
    // Left without a month on purpose: the requests below carry it as {"date":"-1"}, where march
    // gives {"month":"2024,3"}.
    DateFilter allTime;
    UserBudget total(8, UserBudget::FLAG_TOTAL, 3000.0, UserBudget::TYPE_MONTH, u"2024,3"_s, u"u1"_s);
    // Built with the same toJson the budget itself offers, so the submit row checks that the list
    // travels as JSON text under changelist, not how a single budget is written.
    const QString budgetText = jsonutil::dumpQ(Json::array({total.toJson()}));
    BookMember member(u"m1"_s, 8, std::nullopt, std::nullopt);
    const BookMemberFilter members(member);
    // Travels as the text "2,1", the sort kind followed by the direction as 1 or 0; SortFilter(0,
    // false) in the task row gives "0,0".
    const SortFilter byTwoAsc(2, true);
    const Json plan = {{"id", 4}, {"incount", 1}};
    const BudgetAPI budgets;
    const StatAPI stat;
    const ImportAPI imports;

    // Empty and absent are not the same for every call. The budget list sends an empty range as ""
    // and drops the field only for nullopt, while budget submit drops it when empty, and stat.full
    // does so with an empty currency. stat.full also skips a null filter and merges the others
    // into one flts object. With march followed by allTime both month and date stay in flts, but
    // the last value of the row follows the later filter: "28800" as for allTime, not the "3600"
    // of march. Import submit sends book -1 yet leaves out account -1.
    expectRequests({
        {"budgets", [&] { return budgets.list(u"u1"_s, 8, march, u"m5"_s); }, u"/budget/list"_s,
         {{"uid", "u1"}, {"bookid", "8"}, {"flts", R"({"month":"2024,3"})"}, {"range", "m5"}}, "3600"},
        {"budgets, empty range", [&] { return budgets.list(u"u1"_s, 8, allTime, QString()); }, u"/budget/list"_s,
         {{"uid", "u1"}, {"bookid", "8"}, {"flts", R"({"date":"-1"})"}, {"range", ""}}, "28800"},
        {"budgets, no range", [&] { return budgets.list(u"u1"_s, 8, march, std::nullopt); }, u"/budget/list"_s,
         {{"uid", "u1"}, {"bookid", "8"}, {"flts", R"({"month":"2024,3"})"}}, "3600"},
        {"budget submit", [&] { return budgets.submit(u"u1"_s, 8, march, u"m5"_s, {total}); }, u"/budget/submitv2"_s,
         {{"uid", "u1"}, {"bookid", "8"}, {"flts", R"({"month":"2024,3"})"}, {"changelist", budgetText}, {"range", "m5"}}},
        {"budget submit, empty range", [&] { return budgets.submit(u"u1"_s, 8, march, QString(), {}); },
         u"/budget/submitv2"_s,
         {{"uid", "u1"}, {"bookid", "8"}, {"flts", R"({"month":"2024,3"})"}, {"changelist", "[]"}}},

        {"plans", [&] { return InstallmentAPI().list(u"u1"_s, byTwoAsc); }, u"/installment/list"_s,
         {{"uid", "u1"}, {"flts", R"({"sort":"2,1"})"}}},
        {"plan submit", [&] { return InstallmentAPI().submit(u"u1"_s, plan); }, u"/installment/submit"_s,
         {{"uid", "u1"}, {"v", R"({"id":4,"incount":1})"}}},
        {"plan delete", [&] { return InstallmentAPI().delete_(u"u1"_s, 4); }, u"/installment/delete"_s,
         {{"uid", "u1"}, {"did", "4"}}},

        {"tasks", [&] { return RepeatTaskAPI().list(u"u1"_s, SortFilter(0, false)); }, u"/repeat_task/list"_s,
         {{"uid", "u1"}, {"page", "0"}, {"flts", R"({"sort":"0,0"})"}}},
        {"task submit", [&] { return RepeatTaskAPI().submit(u"u1"_s, Json{{"id", 6}}); }, u"/repeat_task/submit"_s,
         {{"uid", "u1"}, {"v", R"({"id":6})"}}},
        {"task toggle", [&] { return RepeatTaskAPI().toggle(u"u1"_s, 6); }, u"/repeat_task/toggle"_s,
         {{"uid", "u1"}, {"did", "6"}}},
        {"task delete", [&] { return RepeatTaskAPI().delete_(u"u1"_s, 6); }, u"/repeat_task/delete"_s,
         {{"uid", "u1"}, {"did", "6"}}},

        {"stats", [&] { return stat.full(u"u1"_s, {&march, nullptr, &members}, u"m5"_s, u"USD"_s); },
         u"/stat/full2"_s,
         {{"uid", "u1"}, {"flts", R"({"month":"2024,3","members":"m1"})"}, {"range", "m5"}, {"basecurr", "USD"}},
         "3600"},
        {"stats, last date filter wins", [&] { return stat.full(u"u1"_s, {&march, &allTime}, std::nullopt, QString()); },
         u"/stat/full2"_s, {{"uid", "u1"}, {"flts", R"({"month":"2024,3","date":"-1"})"}}, "28800"},
        {"stats, no date filter", [&] { return stat.full(u"u1"_s, {&members}, std::nullopt, QString()); },
         u"/stat/full2"_s, {{"uid", "u1"}, {"flts", R"({"members":"m1"})"}}},

        {"platforms", [&] { return imports.platforms(u"u1"_s); }, u"/import/platforms"_s, {{"uid", "u1"}}},
        {"packs", [&] { return imports.packs(u"u1"_s); }, u"/import/packs"_s, {{"uid", "u1"}}},
        {"hand in", [&] { return imports.submit(u"u1"_s, 8, u"imp/k1"_s, u"账单.csv"_s, 2, 5, nullptr); },
         u"/import/submitfile"_s,
         {{"uid", "u1"}, {"bookid", "8"}, {"v", "imp/k1"}, {"pt", "2"}, {"filename", "账单.csv"}, {"assetid", "5"}}},
        {"hand in, no book or account", [&] { return imports.submit(u"u1"_s, -1, u"k"_s, u"a.csv"_s, 2, -1, nullptr); },
         u"/import/submitfile"_s, {{"uid", "u1"}, {"bookid", "-1"}, {"v", "k"}, {"pt", "2"}, {"filename", "a.csv"}}},
        {"keep", [&] { return imports.confirmResult(u"u1"_s, 30, true); }, u"/import/confirmresult"_s,
         {{"uid", "u1"}, {"v", "1"}, {"did", "30"}}},
        {"discard", [&] { return imports.confirmResult(u"u1"_s, 30, false); }, u"/import/confirmresult"_s,
         {{"uid", "u1"}, {"v", "0"}, {"did", "30"}}},
        {"delete pack", [&] { return imports.deletePack(u"u1"_s, 30); }, u"/import/deletepack"_s,
         {{"uid", "u1"}, {"did", "30"}}},
    });
}

// The hand-in and the confirmation run on clients of their own (60 seconds),
// never on the shared 15-second client.
TEST_F(ServerAreaTest, ImportHandInAndConfirmationUseTheirOwnClient) {
    // The replies have to be in place before the calls run, as each run completes its request
    // before the next line.
    server->replyJson(u"/import/submitfile"_s, Json{{"ec", 200}, {"data", {{"pack", {{"id", 30}}}}}});
    server->replyJson(u"/import/confirmresult"_s, Json{{"ec", 200}, {"data", Json::object()}});
    const APIResult handedIn = run(ImportAPI().submit(u"u1"_s, 8, u"k"_s, u"a.csv"_s, 2, -1, nullptr));
    const APIResult confirmed = run(ImportAPI().confirmResult(u"u1"_s, 30, true));
    // Has to stand before the packs request further down: that one does create the shared client,
    // so afterwards this could no longer tell whether the two import calls had used it.
    EXPECT_FALSE(AbsRequest::cachedClient());

    ASSERT_EQ(handedIn.ec, 200);
    // A null result here means the answer was not parsed into this type; the assertion ends the
    // test before the next line dereferences it.
    ASSERT_NE(handedIn.dataAs<ImportPack>(), nullptr);
    EXPECT_EQ(handedIn.dataAs<ImportPack>()->id, 30);
    ASSERT_NE(confirmed.dataAs<ImportResult>(), nullptr);
    // An empty data object still parses into a result, only with no categories in it.
    EXPECT_TRUE(confirmed.dataAs<ImportResult>()->categories.empty());

    server->replyJson(u"/import/packs"_s, Json{{"ec", 200}, {"data", {{"list", Json::array()}}}});
    run(ImportAPI().packs(u"u1"_s));
    // The counterpart to the check above: an ordinary import call fills the shared client, which
    // shows that the earlier empty result came from the calls and not from a cache that is never
    // filled.
    EXPECT_TRUE(AbsRequest::cachedClient());
}

TEST_F(ServerAreaTest, RepeatedImportReachesTheHandInHook) {
    const Json inner = {{"code", 8001}, {"msg", "该文件已导入过"}};
    // The error is nested: the outer ec is 8888, and em holds a second JSON object as text with
    // the code 8001 that the hook is built for.
    server->replyJson(u"/import/submitfile"_s, Json{{"ec", 8888}, {"em", jsonutil::dump(inner)}});
    QStringList handled;
    const APIResult result =
        run(ImportAPI().submit(u"u1"_s, 8, u"k"_s, u"a.csv"_s, 2, -1,
                               buildOnRequestErrorWithExtraMsg(8001, [&](const QString& msg) { handled << msg; })));
    // The caller still sees the outer code; the inner 8001 only decides whether the hook runs.
    EXPECT_EQ(result.ec, 8888);
    // The hook receives just the inner msg, exactly once, not the JSON text that em carried.
    EXPECT_EQ(handled, QStringList{u"该文件已导入过"_s});
    // An error the hook has taken over is not shown to the user a second time as a toast.
    EXPECT_TRUE(toasts->texts().isEmpty());
}
