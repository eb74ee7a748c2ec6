/*
 * Pins down the requests of the asset, card and currency operations: each row calls one operation
 * with fixed arguments and names the path and form fields it must send. The comparison itself is
 * done by expectRequests, one row after the other.
 */
#include "area_cases.h"
#include "core/network/api/AssetAPI.h"
#include "core/network/api/CardAPI.h"
#include "core/network/api/CurrencyAPI.h"

using namespace Qt::StringLiterals;

TEST_F(ServerAreaTest, AssetCardCurrencyRequests) {
    const AssetAPI a;
    const CardAPI c;
    Asset asset;
    asset.assetId = 9;
    asset.name = u"钱包"_s;
    // Made by the same serialisation that the expected field relies on, so the submit rows check
    // that the asset is passed on in "v", not how its JSON looks.
    const QString assetText = jsonutil::dumpQ(asset.toJson());
    AssetDiffParams diff;
    diff.cateid = 4;
    diff.billflag = 2;
    // A copy that differs by the remark alone; the rows show that "remark" appears in "diffparams"
    // when it is set and is left out otherwise.
    AssetDiffParams remarked = diff;
    remarked.remark = u"对账"_s;

    // Some rows cover edge values. An empty extra object is dropped just like a missing one, an
    // empty user id is still sent as an empty "uid", and reordering no cards sends "[]". Deleting
    // asset -1 must send nothing, which the empty path expresses. The lambdas capture the locals
    // above by reference, which works because each operation is run to its end in here.
    expectRequests({
        {"list", [&] { return a.list(u"u1"_s, 2); }, u"/asset/list"_s, {{"uid", "u1"}, {"status", "2"}}},
        {"list loan", [&] { return a.listLoan(u"u1"_s, 51, 0); }, u"/asset/listloan"_s,
         {{"uid", "u1"}, {"t", "51"}, {"status", "0"}}},
        {"submit, plain", [&] { return a.submit(u"u1"_s, asset, std::nullopt, std::nullopt); }, u"/asset/submit"_s,
         {{"uid", "u1"}, {"v", assetText}}},
        {"submit, empty extra", [&] { return a.submit(u"u1"_s, asset, Json::object(), std::nullopt); },
         u"/asset/submit"_s, {{"uid", "u1"}, {"v", assetText}}},
        {"submit, loan extra", [&] { return a.submit(u"u1"_s, asset, Json{{"money", 12.0}}, std::nullopt); },
         u"/asset/submit"_s, {{"uid", "u1"}, {"v", assetText}, {"extra", R"({"money":12.0})"}}},
        {"submit, adjustment", [&] { return a.submit(u"u1"_s, asset, std::nullopt, diff); }, u"/asset/submit"_s,
         {{"uid", "u1"}, {"v", assetText}, {"diffparams", R"({"cateid":4,"billflag":2})"}}},
        {"submit, adjustment with remark", [&] { return a.submit(u"u1"_s, asset, std::nullopt, remarked); },
         u"/asset/submit"_s, {{"uid", "u1"}, {"v", assetText}, {"diffparams", R"({"cateid":4,"billflag":2,"remark":"对账"})"}}},
        {"delete", [&] { return a.delete_(u"u1"_s, 42); }, u"/asset/delete"_s, {{"uid", "u1"}, {"did", "42"}}},
        {"delete, none chosen", [&] { return a.delete_(u"u1"_s, -1); }, QString(), {}},
        {"finish", [&] { return a.finish(u"u1"_s, 7); }, u"/asset/finish"_s, {{"uid", "u1"}, {"did", "7"}}},
        {"visible", [&] { return a.visible(QString(), 7); }, u"/asset/visible"_s, {{"uid", ""}, {"did", "7"}}},
        {"reorder", [&] { return a.reorder(u"u1"_s, {3, 1, 2}); }, u"/asset/reorder"_s,
         {{"uid", "u1"}, {"v", "[3,1,2]"}}},
        {"type list", [&] { return a.typeList(); }, u"/asset/typelist"_s, {}},
        {"bank list", [&] { return a.bankList(); }, u"/asset/banklist"_s, {}},

        {"cards", [&] { return c.list(u"u1"_s); }, u"/usercard/mycards"_s, {{"uid", "u1"}}},
        {"card submit", [&] { return c.submit(u"u1"_s, Json{{"id", 5}, {"cardno", "6222"}}); }, u"/usercard/submit"_s,
         {{"uid", "u1"}, {"v", R"({"id":5,"cardno":"6222"})"}}},
        {"card delete", [&] { return c.delete_(u"u1"_s, 5); }, u"/usercard/delete"_s, {{"uid", "u1"}, {"did", "5"}}},
        {"card reorder", [&] { return c.reorder(u"u1"_s, {}); }, u"/usercard/reorder"_s, {{"uid", "u1"}, {"v", "[]"}}},

        {"currencies", [] { return CurrencyAPI().list(u"u1"_s); }, u"/currency/listv2"_s, {{"uid", "u1"}}},
    });
}
