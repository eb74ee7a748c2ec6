/*
 * Moves currencies between the server, the local table and a view. startRefresh() shows the stored
 * list first and downloads when that is empty, stale or bypassed by force; loadFromAPI() merges
 * the user's marks into the answer before storing it. The static loaders need no view, so the
 * sheets can share them. Lists are sorted by the one rule in sortList(), except for search
 * results, which keep the table's order.
 */
#include "ui/currency/CurrencyManagePresenter.h"

#include "account/AccountManager.h"
#include "core/network/api/CurrencyAPI.h"
#include "core/network/background_requests.h"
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
    // A failed request leaves here, before the stamp and the table are touched, so both stay as
    // they were.
    if (!answer) co_return std::nullopt;
    functions::recordExpire(stampKey());
    QList<Currency> list(answer->begin(), answer->end());
    // The records handed back are those saved: with the user's kept choices.
    const CurrencyDao dao;
    // Read before saveAll() overwrites the rows. Only 1 and -1 count as the user's own choice; a
    // code stored with another mark, or not stored at all, takes the mark the server sent.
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
        // Anything but 1 sorts as not chosen: with EUR chosen, the order is EUR, CNY, USD.
        const bool ca = a.iscommon == 1, cb = b.iscommon == 1;
        if (ca != cb) return ca;
        return a.symbol < b.symbol;
    });
}

ICurrencyManageView* CurrencyManagePresenterImpl::_viewOrNull() const {
    // The pointer empties itself when the view is destroyed. The cast goes sideways from QObject
    // to the interface and gives null for an object that does not implement it.
    return _view ? dynamic_cast<ICurrencyManageView*>(_view.data()) : nullptr;
}

QList<Currency> CurrencyManagePresenterImpl::loadFromDB() {
    QList<Currency> list = CurrencyDao().listAll(QStringList{QStringLiteral("type")}, {1}).value_or(QList<Currency>());
    sortList(list);
    return list;
}

QList<Currency> CurrencyManagePresenterImpl::listSelected() {
    QList<Currency> list = CurrencyDao().listSelected();
    sortList(list);
    return list;
}

QCoro::Task<> CurrencyManagePresenterImpl::startRefresh(bool force) {
    std::optional<QList<Currency>> local;
    if (!force) local = loadFromDB();
    const bool needServer = force || local->isEmpty() || needRefreshData();
    // When forced, local is still unset, so the view gets no list and keeps the rows it has until
    // the download ends.
    if (auto* view = _viewOrNull()) view->onGetCurrencyList(local, !needServer);
    if (!needServer) co_return;
    // A local copy, because the view may own this presenter: if the page closes during the
    // download, members may no longer be read. The check after the wait therefore comes before
    // _viewOrNull().
    QPointer<QObject> guard = _view;
    // Without force it refreshes the stored list: the program's own request.
    QCoro::Task<std::optional<QList<Currency>>> fetching =
        background_requests::sendAs(!force, [this] { return loadFromAPI(); });
    const std::optional<QList<Currency>> remote = co_await std::move(fetching);
    if (!guard) co_return;
    if (auto* view = _viewOrNull()) view->onGetCurrencyList(remote, true);
}

QCoro::Task<> CurrencyManagePresenterImpl::search(QString keyword) {
    if (_lastKeyword == keyword) co_return;
    _lastKeyword = keyword;
    const QList<Currency> found = CurrencyDao().search(keyword);
    if (_lastKeyword != keyword) co_return;
    if (auto* view = _viewOrNull()) view->onSearch(found);
}

bool CurrencyManagePresenterImpl::setSelect(const Currency& currency) { return CurrencyDao().update(currency); }
