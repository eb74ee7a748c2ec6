#include "ui/asset/debtloan/submit/SubmitLoanPresenter.h"

#include "account/AccountManager.h"
#include "core/EventBus.h"
#include "core/network/api/AssetAPI.h"
#include "core/network/parser/AssetParser.h"
#include "core/sync/record_store.h"
#include "ui/asset/AssetDataHelper.h"
#include "ui/asset/debtloan/debt_store.h"
#include "ui/common/accepted_answer.h"

#include <QDebug>
#include <QPointer>
#include <cmath>

bool SubmitLoanPresenterImpl::storeAnswer(const answer_store::Claim& claim, const Asset& record,
                                          const std::optional<Bill>& bill, std::optional<qint64> accountId) {
    if (!answer_store::holds(claim)) return false;
    // The server holds the record as saved: a list that left before keeps
    // it as stored here. The balance its bill moves is marked where it is
    // written.
    record_store::markChanged(claim.userId, record_store::Kind::Accounts, {record.assetId});
    return debt_store::inTransaction(
        [&]() -> bool {
            debt_store::writeAsset(record);
            if (!bill) return true;
            if (!answer_store::storeEvery(claim, {*bill})) return false;
            if (!accountId || (bill->type != Bill::TYPE_BORROW_IN && bill->type != Bill::TYPE_LEND_OUT)) return true;
            // An account that is not stored here has no balance to move.
            std::optional<Asset> account = debt_store::stored(*accountId);
            if (!account) return true;
            const double amount = std::fabs(bill->money);
            account->addMoney(bill->type == Bill::TYPE_BORROW_IN ? amount : -amount);
            AssetDataHelper::saveMoved({*account});
            return true;
        },
        "debt record");
}

QCoro::Task<> SubmitLoanPresenterImpl::submit(Asset record, Json extra, std::optional<Asset> account) {
    QPointer<SubmitLoanPresenterImpl> self(this);
    // Built before the await: GCC 12 mishandles temporaries of a conditional
    // inside a co_await expression.
    std::optional<Json> sent;
    if (!extra.empty()) sent = extra;
    const QString uid = AccountManager::userId();
    const answer_store::Claim claim = answer_store::claimCopies(uid);
    const APIResult result = co_await AssetAPI().submit(uid, record, sent, std::nullopt);
    if (!result.isSuccess()) {
        if (self) _view->onSubmit(false);
        co_return;
    }
    if (!answer_store::holds(claim)) {
        // The record is the server's for a user who has left: nothing of it
        // is stored or told to whoever is signed in now; the form closes.
        if (self) _view->onSubmit(true);
        co_return;
    }
    const auto* answer = result.dataAs<SubmitAssetWrapper>();
    EventBus& bus = EventBus::eventBus();
    const std::optional<Asset> stored = answer ? answer->asset : std::nullopt;
    const std::optional<Bill> bill = answer ? answer->bindBill : std::nullopt;
    if (!stored || !storeAnswer(claim, *stored, bill, account ? std::optional<qint64>(account->assetId) : std::nullopt)) {
        // The server holds the record: another press would make a second
        // one. The form closes and the lists fetch it from the server.
        qWarning() << "debt form: the accepted record could not be stored";
        accepted_answer::announce({QStringLiteral("asset.refresh_force")});
        if (self) _view->onSubmit(true);
        co_return;
    }
    if (bill) bus.sendEvent(QStringLiteral("bill.add"), *bill);
    bus.sendEvent(QStringLiteral("asset.detail_change_single"), *stored);
    bus.sendEvent(QStringLiteral("asset.submit"), *stored);
    if (self) _view->onSubmit(true);
}
