#include "ui/currency/CurrencyManagePresenter.h"

#include "account/AccountManager.h"
#include "core/network/api/CurrencyAPI.h"
#include "database/CurrencyDao.h"
#include "utils/functions.h"

#include <QHash>
#include <algorithm>

bool CurrencyManagePresenterImpl::needRefreshData() {
    return functions::isExpired(stampKey(), kRefreshIntervalMs);
}

QCoro::Task<std::optional<QList<Currency>>> CurrencyManagePresenterImpl::loadFromAPI() const {
    const APIResult result = co_await CurrencyAPI().list(AccountManager::userId());
    const auto* answer = result.isSuccess() ? result.dataAs<std::vector<Currency>>() : nullptr;
    if (!answer) co_return std::nullopt;
    functions::recordExpire(stampKey());
    QList<Currency> list(answer->begin(), answer->end());
    // The records handed back are those saved: with the user's kept choices.
    const CurrencyDao dao;
    QHash<QString, qint64> choices;
    for (const Currency& c : dao.listAll(std::nullopt, {}).value_or(QList<Currency>())) {
        if (c.iscommon == 1 || c.iscommon == -1) choices.insert(c.symbol, c.iscommon);
    }
    for (Currency& c : list) c.iscommon = choices.value(c.symbol, c.iscommon);
    dao.saveAll(list);
    sortList(list);
    co_return list;
}

void CurrencyManagePresenterImpl::sortList(QList<Currency>& list) {
    std::stable_sort(list.begin(), list.end(), [](const Currency& a, const Currency& b) {
        const bool ca = a.iscommon == 1, cb = b.iscommon == 1;
        if (ca != cb) return ca;
        return a.symbol < b.symbol;
    });
}
