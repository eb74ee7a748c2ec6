// The figures of the asset screen from a list of accounts: totals, debts,
// net assets, the borrowed and lent totals, the groups and their sums, and
// groups that stay collapsed across rebuilds and restarts.
#include "core/KV.h"
#include "core/UserApiConfigs.h"
#include "core/platform/PlatformServices.h"
#include "support/TestSupport.h"
#include "ui/bill/bill_fixture.h"
#include "ui/asset/asset_fixtures.h"
#include "ui/asset/preview/AssetStat.h"

namespace {

using asset_fixture::account;
using asset_fixture::card;
using asset_fixture::cnyOnly;
using asset_fixture::currencyRate;
using asset_fixture::debt;

class AssetStatTest : public BillTestBase {
protected:
    static QStringList entries(const AssetStat& stat) {
        QStringList out;
        for (const AssetItem& item : stat.itemList) {
            if (item.isGroupHeader())
                out << QStringLiteral("[%1%2]").arg(item.type).arg(item.visible ? "" : " closed");
            else
                out << QString::number(item.asset->assetId) + (item.asset->lastInGroup ? "." : "") +
                           (item.visible ? "" : " hidden");
        }
        return out;
    }
};

TEST_F(AssetStatTest, TotalsDebtsAndNetAssetsOfTheWorkedExample) {
    AssetStat stat;
    stat.setAssetList({account(1, Asset::TYPE_FUNDS, 1000), card(2, -300), debt(3, Asset::STYPE_BORROWED, -200, -500),
                       debt(4, Asset::STYPE_LENT, 100, 100)},
                      true, false, cnyOnly());
    EXPECT_FALSE(stat.needConvertCurrency());
    EXPECT_DOUBLE_EQ(stat.getTotalMoney(), 1100);
    EXPECT_DOUBLE_EQ(stat.getTotalCredit(), -300);
    EXPECT_DOUBLE_EQ(stat.getTotalDebt(), -500);
    EXPECT_DOUBLE_EQ(stat.getLeft(), 600);
    EXPECT_DOUBLE_EQ(stat.borrowedTotal, -200);
    EXPECT_DOUBLE_EQ(stat.lentTotal, 100);
    EXPECT_DOUBLE_EQ(stat.borrowedPrincipal, -500);
    EXPECT_DOUBLE_EQ(stat.lentPrincipal, 100);
    // Cards lead; debts get no row and, without withDebts, no header.
    EXPECT_EQ(entries(stat), (QStringList{"[2]", "2.", "[1]", "1."}));
    EXPECT_EQ(stat.assetList().size(), 2);
    EXPECT_FALSE(stat.hasMultipleCurrency());
}

TEST_F(AssetStatTest, CreditCardsNetOfInstallments) {
    struct Case {
        const char* name;
        double balance;
        double intoAssets, intoDebts;
    };
    const std::vector<Case> cases = {
        {"deeper in debt", -1000, 0, -1400},
        {"balance eaten by installments", 300, 0, -100},
        {"balance above installments", 500, 100, 0},
        {"exactly covered counts as asset", 400, 0, 0},
    };
    for (const Case& c : cases) {
        AssetStat stat;
        stat.setAssetList({card(1, c.balance, std::nullopt, 400)}, true, false, cnyOnly());
        EXPECT_DOUBLE_EQ(stat.installmentTotal, 400) << c.name;
        EXPECT_DOUBLE_EQ(stat.getTotalMoney(), c.intoAssets) << c.name;
        EXPECT_DOUBLE_EQ(stat.getTotalCredit(), c.intoDebts) << c.name;
        EXPECT_DOUBLE_EQ(stat.itemList[0].currencySet->getMoneyInBase(stat.currencyMap), c.intoAssets + c.intoDebts)
            << c.name;
    }
}

TEST_F(AssetStatTest, WhatCountsAndWhatDoesNot) {
    Asset uncountedCard = card(1, -900, std::nullopt, 100);
    uncountedCard.incount = 0;
    Asset usd = account(2, Asset::TYPE_FUNDS, 10);
    usd.currency = QStringLiteral("USD");
    Asset lentUsd = debt(5, Asset::STYPE_LENT, 500, 500);
    lentUsd.currency = QStringLiteral("USD");
    CurrencyMap map = cnyOnly();
    map.set(QStringLiteral("USD"), currencyRate("USD", 7));

    AssetStat stat;
    stat.setAssetList({uncountedCard, usd, account(3, 6, 99), debt(4, Asset::STYPE_BORROWED, 50, 80),
                       debt(6, Asset::STYPE_BORROWED, -70, 70, Asset::STATUS_FINISHED), lentUsd},
                      true, false, map);
    EXPECT_DOUBLE_EQ(stat.installmentTotal, 0) << "an uncounted card adds no installments";
    EXPECT_DOUBLE_EQ(stat.getTotalCredit(), 0);
    EXPECT_DOUBLE_EQ(stat.borrowedTotal, 0) << "a borrowed debt in credit adds nothing";
    EXPECT_DOUBLE_EQ(stat.borrowedPrincipal, 80) << "but its principal counts";
    // The lent total is a plain sum of balances: 500 in the base currency.
    EXPECT_DOUBLE_EQ(stat.lentTotal, 500);
    EXPECT_DOUBLE_EQ(stat.getTotalMoney(), 570);
    EXPECT_TRUE(stat.hasMultipleCurrency());
    // Type 6 gets a header of its own but no row and a sum of 0.
    EXPECT_EQ(entries(stat), (QStringList{"[2]", "1.", "[1]", "2.", "[6]"}));
    EXPECT_DOUBLE_EQ(stat.itemList[4].currencySet->getMoneyInBase(stat.currencyMap), 0);
    EXPECT_DOUBLE_EQ(stat.itemList[0].currencySet->getMoneyInBase(stat.currencyMap), 0);

    // The debts home: rows for debts under one open header, no grouping.
    AssetStat debts;
    debts.setAssetList({debt(4, Asset::STYPE_BORROWED, -50, 80), debt(7, Asset::STYPE_LENT, 20, 20)}, false, true,
                       std::nullopt, false);
    EXPECT_EQ(entries(debts), (QStringList{"4", "7."}));
    EXPECT_DOUBLE_EQ(debts.getTotalMoney(), 0) << "no currency map converts nothing";
}

TEST_F(AssetStatTest, AnUnknownRateKeepsTheTotalsConverting) {
    Asset hkd = account(1, Asset::TYPE_FUNDS, 100);
    hkd.currency = QStringLiteral("HKD");
    CurrencyMap map = cnyOnly();
    map.set(QStringLiteral("HKD"), std::nullopt);
    AssetStat stat;
    stat.setAssetList({hkd, account(2, Asset::TYPE_FUNDS, 5)}, true, false, map);
    EXPECT_TRUE(stat.needConvertCurrency());

    // An empty list keeps the old map and zeroes every total.
    stat.setAssetList({}, true, false, cnyOnly());
    EXPECT_TRUE(stat.currencyMap->contains(QStringLiteral("HKD")));
    EXPECT_DOUBLE_EQ(stat.getTotalMoney(), 0);
    EXPECT_TRUE(stat.itemList.isEmpty());
}

TEST_F(AssetStatTest, OnlyFiguresHoldingAnAmountWithoutARateWaitForOne) {
    // No currency list was ever stored: the base currency has no record.
    CurrencyMap bare;
    bare.set(QStringLiteral("CNY"), std::nullopt);
    AssetStat plain;
    plain.setAssetList({account(1, Asset::TYPE_FUNDS, 100), card(2, -30)}, true, false, bare);
    EXPECT_FALSE(plain.needConvertCurrency());
    EXPECT_FALSE(plain.totalMoneyNeedsRate());
    EXPECT_FALSE(plain.totalDebtNeedsRate());
    EXPECT_FALSE(plain.leftNeedsRate());
    EXPECT_DOUBLE_EQ(plain.getTotalMoney(), 100);
    EXPECT_DOUBLE_EQ(plain.getLeft(), 70);

    // A savings account in HKD without a rate: the funds group and the
    // totals holding it wait, the cards and the debt total do not.
    Asset hkd = account(3, Asset::TYPE_FUNDS, 50);
    hkd.currency = QStringLiteral("HKD");
    CurrencyMap mixed = bare;
    mixed.set(QStringLiteral("HKD"), std::nullopt);
    AssetStat stat;
    stat.setAssetList({account(1, Asset::TYPE_FUNDS, 100), hkd, card(2, -30)}, true, false, mixed);
    EXPECT_TRUE(stat.totalMoneyNeedsRate());
    EXPECT_FALSE(stat.totalDebtNeedsRate());
    EXPECT_TRUE(stat.leftNeedsRate());
    EXPECT_DOUBLE_EQ(stat.getTotalDebt(), -30);
    ASSERT_EQ(entries(stat), (QStringList{"[2]", "2.", "[1]", "1", "3."}));
    EXPECT_FALSE(stat.groupNeedsRate(stat.itemList[0]));
    EXPECT_TRUE(stat.groupNeedsRate(stat.itemList[2]));
}

// A list handed over gives its accounts to the rows; one still held
// elsewhere keeps its own, and both ways give the same rows and figures.
TEST_F(AssetStatTest, HandedOverListGivesTheSameRowsAndLeavesOtherHoldersIntact) {
    const QList<Asset> kept = {account(1, Asset::TYPE_FUNDS, 1000, "工资卡"), card(2, -30, 1000, 400),
                               account(3, Asset::TYPE_INVEST, 3, "基金")};
    std::vector<Json> stored;
    for (const Asset& a : kept) stored.push_back(a.toDbJson());
    AssetStat lent;
    lent.setAssetList(kept, true, false, cnyOnly());
    QList<Asset> given = kept;
    AssetStat moved;
    moved.setAssetList(std::move(given), true, false, cnyOnly());

    EXPECT_EQ(entries(moved), entries(lent));
    const QList<Asset> rows = moved.assetList(), lentRows = lent.assetList();
    ASSERT_EQ(rows.size(), 3);
    ASSERT_EQ(lentRows.size(), 3);
    for (qsizetype i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].toDbJson(), lentRows[i].toDbJson()) << i;
    EXPECT_EQ(rows[1].name, QStringLiteral("工资卡"));
    EXPECT_DOUBLE_EQ(moved.getLeft(), lent.getLeft());
    for (qsizetype i = 0; i < kept.size(); ++i) EXPECT_EQ(kept[i].toDbJson(), stored[size_t(i)]) << i;
}

TEST_F(AssetStatTest, CollapsedGroupsSurviveRebuildsAndRestarts) {
    const QList<Asset> list = {account(1, Asset::TYPE_FUNDS, 1), account(2, Asset::TYPE_FUNDS, 2),
                               account(3, Asset::TYPE_INVEST, 3)};
    AssetStat stat;
    stat.setAssetList(list, true, false, cnyOnly());
    ASSERT_EQ(entries(stat), (QStringList{"[1]", "1", "2.", "[4]", "3."}));
    stat.toggleGroupVisible(1);  // a row: ignored
    stat.toggleGroupVisible(0);
    EXPECT_EQ(entries(stat), (QStringList{"[1 closed]", "1 hidden", "2. hidden", "[4]", "3."}));

    // A rebuild keeps what is on screen, even against the stored key.
    KV::saveUserBool(AssetStat::visibleTypeKey(4), false);
    stat.setAssetList(list, true, false, cnyOnly());
    EXPECT_EQ(entries(stat), (QStringList{"[1 closed]", "1 hidden", "2. hidden", "[4]", "3."}));

    ASSERT_TRUE(Platform::preferences()->flush());
    reopenSettings();
    AssetStat restarted;
    restarted.setAssetList(list, true, false, cnyOnly());
    EXPECT_EQ(entries(restarted), (QStringList{"[1 closed]", "1 hidden", "2. hidden", "[4 closed]", "3. hidden"}));
    restarted.toggleGroupVisible(0);
    EXPECT_EQ(entries(restarted), (QStringList{"[1]", "1", "2.", "[4 closed]", "3. hidden"}));
    EXPECT_TRUE(KV::getUserBool(AssetStat::visibleTypeKey(1), false));
}

}  // namespace
