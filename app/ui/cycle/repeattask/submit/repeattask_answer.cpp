#include "ui/cycle/repeattask/submit/repeattask_answer.h"

#include "account/AccountManager.h"
#include "core/EventBus.h"
#include "core/KV.h"
#include "core/database/DBProvider.h"
#include "core/database/DbTransaction.h"
#include "core/network/api/BillAPI.h"
#include "core/network/background_requests.h"
#include "database/InstallmentDao.h"
#include "ui/common/accepted_answer.h"
#include "ui/cycle/pack_bills_kit.h"
#include "ui/cycle/repeattask/list/RepeatTaskListPage.h"
#include "utils/crash/unawaited.h"
#include "widgetkit/WidgetKit.h"

#include <QDebug>

namespace repeattask_answer {

namespace {

// The pack the run's bills belong to: the task's, else the bills' own.
std::optional<qint64> packOf(const std::optional<RepeatTask>& task, const QList<Bill>& bills) {
    if (task && task->packId && *task->packId > 0) return task->packId;
    for (const Bill& b : bills)
        if (b.packId > 0) return b.packId;
    return std::nullopt;
}

void announceBills() {
    EventBus& bus = EventBus::eventBus();
    bus.sendEvent(QStringLiteral("asset.refresh_force"));
    bus.sendEvent(QStringLiteral("bill.main_refresh_local"));
}

}  // namespace

bool store(const answer_store::Claim& claim, const std::optional<RepeatTask>& task, const QList<Bill>& bills) {
    if (!answer_store::holds(claim)) return false;
    QSqlDatabase* db = DBProvider::db().database();
    if (!db) return false;
    DbTransaction tx(*db);
    if (!tx.ok()) return false;
    if (task && !RepeatTaskDao().insertOrReplace(*task)) return false;
    if (!answer_store::storeCopies(claim, bills)) return false;
    return tx.commit();
}

namespace {

// Tells the lists what an accepted change stored (or that it could not be).
void announceApplied(bool stored, const std::optional<RepeatTask>& task, const QList<Bill>& bills,
                     bool refreshWidget) {
    if (stored && !bills.isEmpty()) {
        announceBills();
        if (refreshWidget) unawaited(WidgetKit::refreshWidgetKit());
    }
    if (!stored || !task) {
        // The task list has nothing (or old data) for this task: its next
        // load asks the server.
        KV::removeUser(RepeatTaskListPresenterImpl::kRefreshKey);
        if (stored) {
            accepted_answer::announce({});
        } else {
            qWarning() << "recurring task: the accepted answer was not stored here";
            accepted_answer::announce({QStringLiteral("bill.main_refresh_force")});
            if (const auto pack = packOf(task, bills)) unawaited(refetchRunBills(*pack));
        }
    }
    EventBus::eventBus().sendEvent(QStringLiteral("repeattask_refresh_loc"));
}

}  // namespace

void apply(const answer_store::Claim& claim, const std::optional<RepeatTask>& task, const QList<Bill>& bills,
           bool refreshWidget) {
    // The server ran the change for a user who has left: nothing of it
    // belongs to whoever is signed in now.
    if (!answer_store::holds(claim)) return;
    announceApplied(store(claim, task, bills), task, bills, refreshWidget);
}

void applyStatus(const answer_store::Claim& claim, qint64 taskId, qint64 status, const QList<Bill>& bills) {
    if (!answer_store::holds(claim)) return;
    QSqlDatabase* db = DBProvider::db().database();
    if (!db) return;
    // The state goes onto the row as the ledger holds it, read in the same
    // transaction: a list refresh may have stored the task anew while the
    // request was under way, and a task deleted meanwhile stays deleted.
    DbTransaction tx(*db);
    std::optional<RepeatTask> task = tx.ok() ? RepeatTaskDao().findById(Json(taskId)) : std::nullopt;
    if (task) task->status = status;
    const bool stored = tx.ok() && store(claim, task, bills) && tx.commit();
    announceApplied(stored, task, bills, false);
}

void applyDelete(const answer_store::Claim& claim, qint64 taskId) {
    // Deleted for a user who has left: their next list drops it.
    if (!answer_store::holds(claim)) return;
    if (!RepeatTaskDao().deleteById(Json(taskId))) {
        qWarning() << "recurring task: the deleted task's row was not removed here";
        KV::removeUser(RepeatTaskListPresenterImpl::kRefreshKey);
    }
    EventBus::eventBus().sendEvent(QStringLiteral("repeattask_refresh_loc"));
}

QCoro::Task<> refetchRunBills(qint64 packId) {
    // The pack's bill screen asks the server too, until a page is stored.
    KV::removeUser(PackBillsPresenter::refreshKey(packId));
    // Nobody asked for it: the program's own request.
    const answer_store::Claim claim = answer_store::claimCopies(AccountManager::userId());
    QCoro::Task<APIResult> request = background_requests::sendQuietly(
        [&] { return BillAPI().listByPack(claim.userId, packId, 0, QStringLiteral("repeattask")); });
    const APIResult r = co_await std::move(request);
    const auto* page = r.isSuccess() ? r.dataAs<std::vector<Bill>>() : nullptr;
    if (!page) co_return;
    if (!answer_store::storeCopies(claim, QList<Bill>(page->begin(), page->end()))) {
        qWarning() << "recurring task: the run's bills were not stored here";
        co_return;
    }
    answer_store::stamp(claim, PackBillsPresenter::refreshKey(packId));
    announceBills();
}

}  // namespace repeattask_answer
