#include "ui/statistics/category/CategoryStatPresenter.h"

#include "account/AccountManager.h"
#include "core/network/api/BillAPI.h"
#include "core/network/background_requests.h"
#include "database/BillDao.h"
#include "ui/search/SearchPresenterImpl.h"
#include "utils/functions.h"

#include <QDebug>
#include <QPointer>

namespace {

void cateStatWarnNotSaved() { qWarning() << "category statistics: the server's bills could not be stored"; }

}  // namespace

CategoryStatPresenterImpl::CategoryStatPresenterImpl(CategoryStatView* view, QObject* parent)
    : QObject(parent), _view(view) {}

QString CategoryStatPresenterImpl::_buildRefreshKey(const DateFilter& filter, qint64 categoryId) {
    return QStringLiteral("refresh_cate_") + QString::number(categoryId) + QStringLiteral("_time_") + filter.getValue();
}

QCoro::Task<> CategoryStatPresenterImpl::refresh(DateFilter filter, Category category, bool force) {
    QPointer<CategoryStatPresenterImpl> self(this);
    const QString uid = AccountManager::userId();
    const qint64 cateId = category.id.value_or(-1);
    const QList<Bill> local = BillDao().listByCategory(uid, category.bookId.value_or(BillDao::DEFAULT_BOOK_ID), cateId,
                                                       filter, std::nullopt, true);
    const QString key = _buildRefreshKey(filter, cateId);
    _latest = key;
    const bool needServer =
        AccountManager::isLogin() && (force || local.isEmpty() || functions::isExpired(key, kRefreshIntervalMs));
    if (_view) _view->onGetData(local, !needServer);
    if (!needServer) co_return;

    // Without force it refreshes the stored bills: the program's own request.
    QCoro::Task<APIResult> request = background_requests::sendAs(!force, [&] {
        return category.isParent() ? BillAPI().listByParentCategory(uid, cateId, filter, std::nullopt)
                                   : BillAPI().listByCategory(uid, cateId, filter, std::nullopt);
    });
    const APIResult result = co_await std::move(request);
    if (!self) co_return;
    const bool current = _latest == key;
    if (!result.isSuccess()) {
        if (_view && current) _view->onGetData(std::nullopt, true);
        co_return;
    }
    QList<Bill> bills;
    if (const auto* list = result.dataAs<std::vector<Bill>>()) bills = QList<Bill>(list->begin(), list->end());
    // The stored copies of bills with unsent changes are kept; a list that
    // could not be stored is still shown but not stamped, so the next load
    // asks again.
    if (bills.isEmpty() || BillDao().saveAll(bills)) {
        functions::recordExpire(key);
    } else {
        cateStatWarnNotSaved();
    }
    if (_view && current) _view->onGetData(SearchPresenterImpl::withLocalChanges(bills), true);
}
