#pragma once

#include "bean/Asset.h"
#include "ui/currency/CurrencyConvertor.h"

#include <QList>
#include <QString>
#include <optional>

// Amounts per currency code; each addition is rounded to cents.
class AssetCurrencySet {
public:
    void record(const QString& symbol, double amount);
    // The amounts in the base currency (0 without a currency map).
    double getMoneyInBase(const std::optional<CurrencyMap>& map) const;
    const AmountMap& amounts() const { return _amounts; }

private:
    AmountMap _amounts;
};

// One entry of an account list: a group header (type above 0, no account)
// or an account row (type -1).
class AssetItem {
public:
    AssetItem(qint64 type, std::optional<Asset> asset, bool visible) : type(type), asset(std::move(asset)), visible(visible) {}

    qint64 type;
    std::optional<Asset> asset;
    // Header: the group is expanded. Row: the row is shown.
    bool visible;
    // Headers: the group's counted balances.
    std::optional<AssetCurrencySet> currencySet;

    bool isGroupHeader() const { return type > 0 && !asset; }
};

// What an account list shows of its accounts: the ordered headers and rows,
// the balances per currency of counted assets and of credit-card debts, the
// outstanding installments, and the borrowed and lent totals. It keeps
// nothing but one user key per account type that remembers a collapsed
// group.
class AssetStat {
public:
    // A list handed over (an rvalue) gives its accounts to the rows instead
    // of having them copied: copying the accounts is a good part of building
    // a long list.
    void setAssetList(const QList<Asset>& assets, bool withGroups, bool withDebts,
                      std::optional<CurrencyMap> currencyMap, bool sortByType = true);
    void setAssetList(QList<Asset>&& assets, bool withGroups, bool withDebts, std::optional<CurrencyMap> currencyMap,
                      bool sortByType = true);

    bool needConvertCurrency() const { return CurrencyConvertor::needConvert(currencyMap); }
    // Whether a figure holds an amount whose currency has no rate yet; only
    // such a figure waits for the conversion, the others show at once.
    bool totalMoneyNeedsRate() const;
    bool totalDebtNeedsRate() const;
    bool leftNeedsRate() const { return totalMoneyNeedsRate() || totalDebtNeedsRate(); }
    bool groupNeedsRate(const AssetItem& header) const;
    double getTotalMoney() const;
    // Zero or negative.
    double getTotalCredit() const;
    // Net assets: total money, total credit and the borrowed total.
    double getLeft() const;
    // Total money, credit-card debt and borrowed debt together.
    double getTotalDebt() const;
    bool hasMultipleCurrency() const;
    // The accounts that have a row, in the rows' order. Gathered when asked:
    // the rows hold the only copy of each account.
    QList<Asset> assetList() const;
    // How many accounts the rows hold (without gathering them).
    int accountCount() const;
    // Flips a header's group open or closed, its rows with it, and stores
    // the choice; other items are ignored.
    void toggleGroupVisible(int itemIndex);

    static QString visibleTypeKey(qint64 type) { return QStringLiteral("asset_visible_type_") + QString::number(type); }

    std::optional<AssetCurrencySet> assetSet;
    std::optional<AssetCurrencySet> creditDebtSet;
    double installmentTotal = 0;
    double borrowedTotal = 0;
    double lentTotal = 0;
    double borrowedPrincipal = 0;
    double lentPrincipal = 0;
    QList<AssetItem> itemList;
    std::optional<CurrencyMap> currencyMap;

private:
    void _reset();
    // `assets` is only read unless `owned`: then its accounts move into the
    // rows.
    void _build(QList<Asset>& assets, bool owned, bool withGroups, bool withDebts, std::optional<CurrencyMap> map,
                bool sortByType);
};
