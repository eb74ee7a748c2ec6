#include "ui/statistics/category/CategoryStatPresenter.h"

#include "account/AccountManager.h"
#include "core/network/api/BillAPI.h"
#include "core/network/background_requests.h"
#include "core/sync/answer_store.h"
#include "database/BillDao.h"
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
    const answer_store::Claim claim = answer_store::claimCopies(uid);
    QCoro::Task<APIResult> request = background_requests::sendAs(!force, [&] {
        return category.isParent() ? BillAPI().listByParentCategory(uid, cateId, filter, std::nullopt)
                                   : BillAPI().listByCategory(uid, cateId, filter, std::nullopt);
    });
    const APIResult result = co_await std::move(request);
    QList<Bill> bills;
    if (const auto* list = result.isSuccess() ? result.dataAs<std::vector<Bill>>() : nullptr)
        bills = QList<Bill>(list->begin(), list->end());
    // Stored whatever became of the page. The stored copies of bills with
    // unsent changes are kept; a list that could not be stored is not
    // stamped, so the next load asks again.
    if (result.isSuccess()) {
        if (answer_store::storeCopies(claim, bills)) {
            answer_store::stamp(claim, key);
        } else {
            cateStatWarnNotSaved();
        }
    }
    if (!self || _latest != key || !_view) co_return;
    // A failure, or an answer for a user who left: what is shown stays.
    if (!result.isSuccess() || !answer_store::holds(claim)) {
        _view->onGetData(std::nullopt, true);
        co_return;
    }
    // What the ledger holds of the answer.
    _view->onGetData(answer_store::asStored(bills), true);
}
