#include "ui/asset/preview/AssetStat.h"

#include "core/KV.h"
#include "core/UserApiConfigs.h"
#include "utils/money/Decimal.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <numeric>

void AssetCurrencySet::record(const QString& symbol, double amount) {
    if (double* entry = _amounts.find(symbol))
        *entry = Decimal::add(amount, *entry);
    else
        _amounts.set(symbol, amount);
}

double AssetCurrencySet::getMoneyInBase(const std::optional<CurrencyMap>& map) const {
    return CurrencyConvertor::convertMoneyToBase(map, _amounts);
}

void AssetStat::_reset() {
    itemList.clear();
    assetSet = AssetCurrencySet();
    creditDebtSet = AssetCurrencySet();
    installmentTotal = borrowedTotal = lentTotal = borrowedPrincipal = lentPrincipal = 0;
}

void AssetStat::setAssetList(const QList<Asset>& assets, bool withGroups, bool withDebts,
                             std::optional<CurrencyMap> map, bool sortByType) {
    // Shares the caller's accounts; they are only read.
    QList<Asset> shared = assets;
    _build(shared, false, withGroups, withDebts, std::move(map), sortByType);
}

void AssetStat::setAssetList(QList<Asset>&& assets, bool withGroups, bool withDebts,
                             std::optional<CurrencyMap> map, bool sortByType) {
    QList<Asset> given = std::move(assets);
    _build(given, true, withGroups, withDebts, std::move(map), sortByType);
}

void AssetStat::_build(QList<Asset>& assets, bool owned, bool withGroups, bool withDebts,
                       std::optional<CurrencyMap> map, bool sortByType) {
    // A rebuild keeps the groups as the user left them on screen.
    std::optional<QHash<qint64, bool>> remembered;
    if (!itemList.isEmpty()) {
        remembered.emplace();
        for (const AssetItem& item : itemList)
            if (item.isGroupHeader()) remembered->insert(item.type, item.visible);
    }
    _reset();
    if (assets.isEmpty()) return;
    // The accounts are large: order their places rather than sorting a copy
    // of the list, and make room for every row and a header per kind at
    // once, since growing a list of accounts copies them all.
    // Taking a handed-over list's data parts it from any other holder, so
    // its accounts are ours to move into the rows.
    Asset* const given = owned ? assets.data() : nullptr;
    const Asset* const accounts = owned ? given : assets.constData();
    std::vector<qsizetype> ordered(size_t(assets.size()));
    std::iota(ordered.begin(), ordered.end(), qsizetype(0));
    if (sortByType)
        std::stable_sort(ordered.begin(), ordered.end(), [accounts](qsizetype a, qsizetype b) {
            return Asset::lessByType(accounts[a], accounts[b]);
        });
    currencyMap = std::move(map);
    itemList.reserve(assets.size() + 8);

    const QString base = UserApiConfigs::getBaseCurrency();
    std::optional<qint64> groupType;
    bool groupVisible = true;
    int header = -1;
    AssetCurrencySet groupSet;
    // The previous account's row (-1: it got none).
    int previousItem = -1;
    auto closeGroup = [&] {
        if (header >= 0) itemList[header].currencySet = groupSet;
    };
    auto markLast = [&] {
        if (previousItem >= 0) itemList[previousItem].asset->lastInGroup = true;
    };

    for (const qsizetype at : ordered) {
        const Asset& a = accounts[at];
        if (!groupType || *groupType != a.type) {
            groupVisible = remembered ? remembered->value(a.type, true)
                                      : KV::getUserBool(visibleTypeKey(a.type), true);
            if (withGroups) {
                closeGroup();
                groupSet = AssetCurrencySet();
                header = -1;
                if (a.type != Asset::TYPE_DEBT) {
                    itemList.append(AssetItem(a.type, std::nullopt, groupVisible));
                    header = int(itemList.size()) - 1;
                } else if (withDebts) {
                    itemList.append(AssetItem(Asset::TYPE_DEBT, std::nullopt, true));
                    header = int(itemList.size()) - 1;
                }
            }
            markLast();
        }
        groupType = a.type;
        previousItem = -1;
        const QString symbol = a.currency && !a.currency->isEmpty() ? *a.currency : base;
        const bool counted = a.incount == 1;

        // Whether the account gets a row, and whether the row is shown; the
        // row is added once the account has been counted, as it may take
        // the account away.
        std::optional<bool> row;
        auto addRow = [&](bool visible) { row = visible; };

        if (a.type == Asset::TYPE_CREDIT) {
            if (counted) {
                installmentTotal = Decimal::add(installmentTotal, a.getInstallMoney());
                const double v = a.getMoneyWithInstalment();
                // At or above zero by cents; not a number counts as an asset.
                if (std::isnan(v) || Decimal::round(v, 2) >= 0)
                    assetSet->record(symbol, v);
                else
                    creditDebtSet->record(symbol, v);
                groupSet.record(symbol, v);
            }
            addRow(groupVisible);
        } else if (a.type == Asset::TYPE_DEBT) {
            if (withDebts) addRow(true);
            if (a.status != Asset::STATUS_FINISHED && counted) {
                const double principal = a.loanInfo && a.loanInfo->money ? *a.loanInfo->money : 0.0;
                if (a.stype == Asset::STYPE_BORROWED) {
                    if (a.money < 0) borrowedTotal = Decimal::add(borrowedTotal, a.money);
                    borrowedPrincipal = Decimal::add(borrowedPrincipal, principal);
                } else if (a.stype == Asset::STYPE_LENT) {
                    lentTotal = Decimal::add(lentTotal, a.money);
                    lentPrincipal = Decimal::add(lentPrincipal, principal);
                }
                groupSet.record(symbol, a.money);
            }
        } else if (a.type != 6) {
            addRow(groupVisible);
            if (counted) {
                assetSet->record(symbol, a.money);
                groupSet.record(symbol, a.money);
            }
        }
        if (row) {
            if (given)
                itemList.emplace_back(-1, std::move(given[at]), *row);
            else
                itemList.emplace_back(-1, a, *row);
            previousItem = int(itemList.size()) - 1;
        }
    }
    closeGroup();
    markLast();
    // Lent money is the user's: it counts as an asset in the base currency.
    assetSet->record(base, lentTotal);
}

QList<Asset> AssetStat::assetList() const {
    QList<Asset> accounts;
    accounts.reserve(itemList.size());
    for (const AssetItem& item : itemList)
        if (item.asset) accounts.append(*item.asset);
    return accounts;
}

int AssetStat::accountCount() const {
    return int(std::count_if(itemList.begin(), itemList.end(), [](const AssetItem& item) { return bool(item.asset); }));
}

double AssetStat::getTotalMoney() const { return assetSet ? assetSet->getMoneyInBase(currencyMap) : 0.0; }

double AssetStat::getTotalCredit() const {
    return creditDebtSet ? creditDebtSet->getMoneyInBase(currencyMap) : 0.0;
}

namespace {
bool setNeedsRate(const std::optional<AssetCurrencySet>& set, const std::optional<CurrencyMap>& map) {
    return set && CurrencyConvertor::needConvert(map, set->amounts());
}
}  // namespace

bool AssetStat::totalMoneyNeedsRate() const { return setNeedsRate(assetSet, currencyMap); }

// The borrowed total is a plain sum of balances and needs no rate.
bool AssetStat::totalDebtNeedsRate() const { return setNeedsRate(creditDebtSet, currencyMap); }

bool AssetStat::groupNeedsRate(const AssetItem& header) const { return setNeedsRate(header.currencySet, currencyMap); }

double AssetStat::getLeft() const { return Decimal::add(Decimal::add(getTotalMoney(), getTotalCredit()), borrowedTotal); }

double AssetStat::getTotalDebt() const { return Decimal::add(getTotalCredit(), borrowedTotal); }

bool AssetStat::hasMultipleCurrency() const {
    if (!currencyMap) return false;
    const QString base = UserApiConfigs::getBaseCurrency();
    for (const QString& code : currencyMap->codes())
        if (code != base) return true;
    return false;
}

void AssetStat::toggleGroupVisible(int itemIndex) {
    if (itemIndex < 0 || itemIndex >= itemList.size() || !itemList[itemIndex].isGroupHeader()) return;
    AssetItem& header = itemList[itemIndex];
    header.visible = !header.visible;
    for (int i = itemIndex + 1; i < itemList.size() && !itemList[i].isGroupHeader(); ++i)
        itemList[i].visible = header.visible;
    KV::saveUserBool(visibleTypeKey(header.type), header.visible);
}
