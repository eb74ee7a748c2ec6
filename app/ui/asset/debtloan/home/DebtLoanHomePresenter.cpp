#include "ui/asset/debtloan/home/DebtLoanHomePresenter.h"

#include "account/AccountManager.h"
#include "core/network/api/AssetAPI.h"
#include "core/network/background_requests.h"
#include "core/sync/answer_store.h"
#include "core/sync/record_store.h"
#include "database/AssetDao.h"
#include "utils/functions.h"

#include <QDebug>
#include <QPointer>

DebtLoanHomePresenterImpl::DebtLoanHomePresenterImpl(DebtLoanHomeView* view, qint64 stype, int status)
    : _view(view), _stype(stype), _status(status) {}

QString DebtLoanHomePresenterImpl::refreshKey(qint64 stype, int status) {
    return QStringLiteral("last_refresh_debtloan_home_%1_%2").arg(stype).arg(status);
}

record_store::Kept DebtLoanHomePresenterImpl::_saveList(const answer_store::Claim& claim, qint64 stype,
                                                        int status, const QList<Asset>& records) {
    const QString& uid = claim.userId;
    return record_store::storeList<Asset>(claim, record_store::Kind::Accounts, records, [&](QList<Asset> fresh) {
        // The user's records, filed under that user, replace that user's alone.
        for (Asset& a : fresh) a.userid = uid;
        return AssetDao().replaceAll(fresh,
                                     QStringList{QStringLiteral("userid"), QStringLiteral("type"),
                                                 QStringLiteral("stype"), QStringLiteral("status")},
                                     {uid, Asset::TYPE_DEBT, stype, status});
    });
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
    const answer_store::Claim claim = answer_store::claimCopies(uid);
    // Without force it refreshes the stored list: the program's own request.
    QCoro::Task<APIResult> request =
        background_requests::sendAs(!force, [&] { return AssetAPI().listLoan(uid, int(stype), status); });
    const APIResult result = co_await std::move(request);
    const auto* answer = result.isSuccess() ? result.dataAs<std::vector<Asset>>() : nullptr;
    // The records of a user who left are neither stored nor shown.
    if (!answer || !answer_store::holds(claim)) co_return;
    const QList<Asset> records(answer->begin(), answer->end());
    // Stored whether or not the list is still shown.
    const record_store::Kept kept = _saveList(claim, stype, status, records);
    if (kept)
        answer_store::stamp(claim, key);
    else
        qDebug() << "debts list: the refreshed records were not stored";
    if (!self) co_return;
    // A record finished, reopened or deleted since the request left shows as
    // the action left it.
    _view->_updateList(record_store::keptSome(kept)
                           ? AssetDao().listDebtLoan(uid, borrowed, status == Asset::STATUS_FINISHED)
                           : records);
}
