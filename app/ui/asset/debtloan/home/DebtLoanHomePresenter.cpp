#include "ui/asset/debtloan/home/DebtLoanHomePresenter.h"

#include "account/AccountManager.h"
#include "core/network/api/AssetAPI.h"
#include "core/network/background_requests.h"
#include "database/AssetDao.h"
#include "utils/functions.h"

#include <QDebug>
#include <QPointer>

DebtLoanHomePresenterImpl::DebtLoanHomePresenterImpl(DebtLoanHomeView* view, qint64 stype, int status)
    : _view(view), _stype(stype), _status(status) {}

QString DebtLoanHomePresenterImpl::refreshKey(qint64 stype, int status) {
    return QStringLiteral("last_refresh_debtloan_home_%1_%2").arg(stype).arg(status);
}

bool DebtLoanHomePresenterImpl::_saveList(const QString& uid, qint64 stype, int status, const QList<Asset>& records) {
    return AssetDao().replaceAll(
        records, QStringList{QStringLiteral("userid"), QStringLiteral("type"), QStringLiteral("stype"), QStringLiteral("status")},
        {uid, Asset::TYPE_DEBT, stype, status});
}

QCoro::Task<> DebtLoanHomePresenterImpl::loadList(bool force, bool borrowed, int status) {
    QPointer<DebtLoanHomePresenterImpl> self(this);
    const QString uid = AccountManager::userId();
    const qint64 stype = borrowed ? Asset::STYPE_BORROWED : Asset::STYPE_LENT;
    const QString key = refreshKey(stype, status);
    if (!force) {
        const QList<Asset> local = AssetDao().listDebtLoan(uid, borrowed, status == Asset::STATUS_FINISHED);
        _view->_updateList(local);
        if (!local.isEmpty() && !functions::isExpired(key, kRefreshIntervalMs)) co_return;
    }
    // Without force it refreshes the stored list: the program's own request.
    QCoro::Task<APIResult> request =
        background_requests::sendAs(!force, [&] { return AssetAPI().listLoan(uid, int(stype), status); });
    const APIResult result = co_await std::move(request);
    const auto* answer = result.isSuccess() ? result.dataAs<std::vector<Asset>>() : nullptr;
    // Asked for a user who has left: neither stored, stamped nor shown.
    if (!answer || !AccountManager::isSignedIn(uid)) co_return;
    const QList<Asset> records(answer->begin(), answer->end());
    // Stored whether or not the list is still shown.
    if (_saveList(uid, stype, status, records))
        functions::recordExpire(key);
    else
        qDebug() << "debts list: the refreshed records were not stored";
    if (self) _view->_updateList(records);
}
