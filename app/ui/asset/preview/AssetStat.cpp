#include "ui/asset/preview/AssetStat.h"

#include "core/KV.h"
#include "core/UserApiConfigs.h"
#include "utils/money/Decimal.h"

#include <QHash>
#include <cmath>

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
    assetList.clear();
    itemList.clear();
    assetSet = AssetCurrencySet();
    creditDebtSet = AssetCurrencySet();
    installmentTotal = borrowedTotal = lentTotal = borrowedPrincipal = lentPrincipal = 0;
}

void AssetStat::setAssetList(QList<Asset> assets, bool withGroups, bool withDebts,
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
    // The accounts are large: order pointers to them rather than sorting a
    // copy of the list, and make room for every row and a header per kind
    // at once, since growing a list of accounts copies them all.
    std::vector<const Asset*> ordered;
    ordered.reserve(size_t(assets.size()));
    for (const Asset& a : std::as_const(assets)) ordered.push_back(&a);
    if (sortByType)
        std::stable_sort(ordered.begin(), ordered.end(),
                         [](const Asset* a, const Asset* b) { return Asset::lessByType(*a, *b); });
    currencyMap = std::move(map);
    assetList.reserve(assets.size());
    itemList.reserve(assets.size() + 8);

    const QString base = UserApiConfigs::getBaseCurrency();
    std::optional<qint64> groupType;
    bool groupVisible = true;
    int header = -1;
    AssetCurrencySet groupSet;
    // The previous account's places in both lists (-1: it got no row).
    int previousAsset = -1, previousItem = -1;
    auto closeGroup = [&] {
        if (header >= 0) itemList[header].currencySet = groupSet;
    };
    auto markLast = [&] {
        if (previousAsset < 0) return;
        assetList[previousAsset].lastInGroup = true;
        itemList[previousItem].asset->lastInGroup = true;
    };

    for (const Asset* account : ordered) {
        const Asset& a = *account;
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
        previousAsset = previousItem = -1;
        const QString symbol = a.currency && !a.currency->isEmpty() ? *a.currency : base;
        const bool counted = a.incount == 1;

        auto addRow = [&](bool visible) {
            assetList.append(a);
            itemList.append(AssetItem(-1, a, visible));
            previousAsset = int(assetList.size()) - 1;
            previousItem = int(itemList.size()) - 1;
        };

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
    }
    closeGroup();
    markLast();
    // Lent money is the user's: it counts as an asset in the base currency.
    assetSet->record(base, lentTotal);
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
