/*
 * Carries out editing and deleting for a bill picked on any screen. Both paths look up the stored
 * row by id first and treat the screen's copy only as a hint; if the row is gone, the user is told
 * and a delete event goes out. Editing then checks for refusals and hands the stored bill to one
 * of the registered editors. Deleting asks for confirmation, changes the database in
 * deleteLocally(), and lets deleteBill() notify the rest of the program once the commit has
 * succeeded.
 */
#include "ui/bill/bill_handler.h"

#include "account/AccountManager.h"
#include "core/EventBus.h"
#include "core/database/DBProvider.h"
#include "core/database/DbTransaction.h"
#include "core/network/background_requests.h"
#include "core/sync/DataSyncer.h"
#include "database/BillDao.h"
#include "generated/l10n.h"
#include "ui/asset/AssetDataHelper.h"
#include "ui/asset/debtloan/append/AppendDebtPage.h"
#include "ui/base/OverlayHost.h"
#include "ui/bill/submit/SubmitBillPage.h"
#include "ui/common/velmora_dialog.h"
#include "ui/refund/RefundSubmitPage.h"
#include "ui/theme/ThemeManager.h"
#include "utils/crash/unawaited.h"
#include "utils/functions.h"
#include "utils/platform_utils.h"

#include <QDebug>
#include <QPointer>
#include <exception>

namespace bill_handler {

namespace {

void openBillEntry(QWidget* from, const Bill& bill) { SubmitBillPage::openForEdit(from, bill); }

bool isDebtBill(qint64 type) {
    return type == Bill::TYPE_DEBT_COLLECT || type == Bill::TYPE_DEBT_REPAY || type == Bill::TYPE_INTEREST_EXPENSE ||
           type == Bill::TYPE_INTEREST_INCOME;
}

}  // namespace

EditRoutes& EditRoutes::instance() {
    // Initialised on the first call and returned by reference, so a route assigned by a caller
    // stays in force for later edits.
    static EditRoutes routes = defaults();
    return routes;
}

EditRoutes EditRoutes::defaults() {
    return {openBillEntry, AppendDebtPage::editBill, RefundSubmitPage::editRefund};
}

void tellDeletedAlready(const Bill& shown) {
    functions::toast(S::of().bill_deleted_already());
    // The event carries a copy marked as deleted, leaving the caller's bill untouched.
    Bill gone = shown;
    gone.status = Bill::STATUS_DELETED;
    EventBus::eventBus().sendEvent(QStringLiteral("bill.delete"), gone);
}

// The order of the checks decides which reason is given when several apply: ownership first, then
// the debt types, then reimbursement.
std::optional<QString> editRefusal(const Bill& stored) {
    const S s = S::of();
    if (Bill::isOtherUserBill(&stored)) return s.error_can_not_option_other_bill();
    if (isDebtBill(stored.type)) return s.zhaiwu_can_not_edit();
    if (stored.hasBaoxiaoed()) return QStringLiteral("已报销账单，暂时不支持修改");
    return std::nullopt;
}

bool onEditBill(QWidget* context, const Bill& shown, const std::optional<Bill>& sourceBill) {
    // The editor starts from the stored row: the screen's copy may be
    // stale, or its bill deleted meanwhile.
    const std::optional<Bill> stored = BillDao().findLive(shown.id, true);
    if (!stored) {
        tellDeletedAlready(shown);
        return false;
    }
    const Bill& bill = *stored;
    if (const std::optional<QString> refusal = editRefusal(bill)) {
        functions::toast(*refusal);
        return false;
    }
    const EditRoutes& routes = EditRoutes::instance();
    switch (bill.type) {
    case Bill::TYPE_SPEND:
    case Bill::TYPE_INCOME:
    case Bill::TYPE_TRANSFER:
    case Bill::TYPE_REPAY:
    case Bill::TYPE_BAOXIAO:
        // Calling an empty std::function throws, so a route that has not been filled in is
        // skipped.
        if (routes.submitBill) routes.submitBill(context, bill);
        break;
    case Bill::TYPE_BORROW_IN:
    case Bill::TYPE_LEND_OUT:
        if (routes.appendDebt) routes.appendDebt(context, bill);
        break;
    case Bill::TYPE_REFUND:
        if (routes.editRefund) routes.editRefund(context, bill, sourceBill);
        break;
    default: break;
    }
    return true;
}

QString deleteMessage(const Bill& bill) {
    const S s = S::of();
    if (!bill.hasRefunded()) return s.delete_bill_msg();
    // Reads bill.extra on the strength of hasRefunded(), which has to imply that it is set.
    return s.delete_bill_msg_with_refund_prefix() + QLatin1Char(' ') + QString::number(bill.extra->getRefundCount()) +
           QLatin1Char(' ') + s.delete_bill_msg_with_refund_suffix();
}

void onDeleteBill(QWidget* context, const Bill& shown, std::function<void()> callback) {
    const S s = S::of();
    // Asked about the stored row: its refunds are the ones that go with it.
    const std::optional<Bill> stored = BillDao().findLive(shown.id);
    if (!stored) {
        tellDeletedAlready(shown);
        return;
    }
    const Bill& bill = *stored;
    if (Bill::isOtherUserBill(&bill)) {
        functions::toast(s.error_can_not_option_other_bill());
        return;
    }
    // The widget may be destroyed while the dialog is open. The guard then yields null, and
    // deleteBill() accepts that by leaving out the busy indicator.
    QPointer<QWidget> guard(context);
    platform_utils::DialogReactOptions options;
    options.themeColor = ThemeManager::instance().current().errorColor;
    options.cancelIsDefault = true;
    // The bill is captured by value, because the local row it refers to ends with this function.
    // The callback runs after the attempt whatever its result, as the return value of deleteBill()
    // is not passed on.
    options.confirmCallback = [guard, bill, callback = std::move(callback)] {
        deleteBill(guard.data(), bill);
        if (callback) callback();
    };
    platform_utils::showDialogReact(context, s.common_tips(), deleteMessage(bill), options);
}

Deletion deleteLocally(const Bill& bill) {
    // The outcome starts as Failed, so each early return below reports a failure unless it sets
    // something else.
    Deletion d;
    QSqlDatabase* db = DBProvider::db().database();
    if (!db) return d;
    DbTransaction tx(*db);
    if (!tx.ok()) return d;
    try {
        // Read again inside the transaction: the bill may have been deleted between the question
        // and the confirmation, and undoing its effect on the balances twice would corrupt them.
        std::optional<Bill> stored = BillDao().findLive(bill.id);
        if (!stored) {
            d.outcome = Deletion::Outcome::AlreadyDeleted;
            return d;
        }
        Bill& deleted = *stored;
        deleted.status = Bill::STATUS_DELETED;
        // Throwing leads to the handler below, which returns before any commit, so a failed row
        // update never reaches the balance changes.
        if (!BillDao().update(deleted)) throw BalanceWriteError("the bill's row could not be rewritten");
        qDebug() << "========更新账单状态结束 " << deleted.status;
        DeletionCompanions companions;
        QList<Asset> accounts = AssetDataHelper::deleteSingleBill(deleted, &companions);
        if (!tx.commit()) return d;
        // The outcome and the lists are filled only after the commit, so callers never announce
        // bills or accounts from a transaction that did not go through.
        d.outcome = Deletion::Outcome::Deleted;
        d.marked = QList<Bill>{deleted} + companions.marked;
        d.detached = std::move(companions.detached);
        d.accounts = std::move(accounts);
        return d;
    } catch (const std::exception& e) {
        qWarning() << "bill" << bill.id << "could not be deleted:" << e.what();
        return d;
    }
}

bool deleteBill(QWidget* context, const Bill& bill) {
    // A tap dismisses the indicator; the deletion goes on regardless.
    QPointer<OverlayRoute> loading = context ? showLoadingDialog(context, true) : nullptr;
    const Deletion d = deleteLocally(bill);
    // Account events and the sync are for a committed deletion only; the account events also
    // require a login.
    if (d.outcome == Deletion::Outcome::Deleted) {
        if (AccountManager::isLogin()) AssetDataHelper::announceChanges(d.accounts);
        // Saved here already: the sync is the program's own request.
        unawaited(background_requests::sendQuietly([] { return DataSyncer::dataSyncer().startSync(); }));
    }
    // The pointer is null when there was no context or the indicator is already gone. Closing
    // comes before the toasts and bill events below.
    if (loading) loading->close();
    // Only a completed deletion gets past this switch, so the events below never describe a change
    // that was not stored.
    switch (d.outcome) {
    case Deletion::Outcome::Failed: functions::toast(QStringLiteral("删除失败")); return false;
    case Deletion::Outcome::AlreadyDeleted: tellDeletedAlready(bill); return false;
    case Deletion::Outcome::Deleted: break;
    }
    // Every screen drops each bill the deletion marked, refunds included,
    // and shows a refunded bill without the refund deleted.
    EventBus& bus = EventBus::eventBus();
    // Deletions are sent before edits, and d.marked begins with the bill the user chose.
    for (const Bill& marked : d.marked) bus.sendEvent(QStringLiteral("bill.delete"), marked);
    for (const Bill& changed : d.detached) bus.sendEvent(QStringLiteral("bill.edit"), changed);
    return true;
}

}  // namespace bill_handler
