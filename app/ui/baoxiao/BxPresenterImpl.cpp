/*
 * Connects one list tab to the local bill store and the server. Lists come from the database or as
 * server pages, and a reimbursement or undo is applied locally once the server has accepted it.
 * The public calls hand `this` as a QPointer to static coroutines, so an answer that arrives after
 * the tab has closed can still be stored. A claim taken before each request tells afterwards
 * whether the result still belongs to the user who asked. _lastTime and _hasMore carry the paging
 * position between calls, and _actionUnderWay keeps out a second action.
 */
#include "ui/baoxiao/BxPresenterImpl.h"

#include "account/AccountManager.h"
#include "book/BookManager.h"
#include "core/Clock.h"
#include "core/EventBus.h"
#include "core/network/api/BillAPI.h"
#include "core/sync/answer_store.h"
#include "database/BillDao.h"
#include "ui/baoxiao/bx_local.h"
#include "ui/baoxiao/bx_rules.h"
#include "ui/bill/bill_handler.h"
#include "utils/functions.h"
#include "utils/crash/unawaited.h"
#include "widgetkit/WidgetKit.h"

#include <QDebug>

namespace {

qint64 currentBookId() { return BookManager::bookManager().getCurrentBookId(); }

// The ids as a JSON array: bills 5 and 9 give an array of 5 and 9.
QString idsText(const QList<Bill>& bills) {
    Json ids = Json::array();
    for (const Bill& b : bills) ids.push_back(static_cast<std::int64_t>(b.id));
    return jsonutil::dumpQ(ids);
}

}  // namespace

// viewObject becomes the QObject parent and so deletes the presenter with it; _view is a plain
// pointer and relies on that.
BxPresenterImpl::BxPresenterImpl(IBxView* view, QObject* viewObject) : QObject(viewObject), _view(view) {}

QList<Bill> BxPresenterImpl::loadLocalList(bool reimbursed) {
    QList<Bill> list = BillDao().loadBaoxiao(AccountManager::userId(), currentBookId(), reimbursed);
    // The oldest stored bill sets the cursor: with times 300, 200 and 100 the next page is asked
    // from 100. An empty list leaves the cursor alone.
    if (!list.isEmpty()) _lastTime = list.last().time;
    _showList(true, list, false);
    return list;
}

QCoro::Task<std::optional<QList<Bill>>> BxPresenterImpl::refreshFromAPI(bool reimbursed) {
    // Milliseconds on purpose: above every bill time (seconds), so the first
    // page starts at the newest bill.
    _lastTime = Clock::nowMs();
    return _doLoadFromAPI(this, reimbursed, true, _lastTime);
}

QCoro::Task<std::optional<QList<Bill>>> BxPresenterImpl::loadMoreFromAPI(bool reimbursed) {
    // Continues from the last bill of the page before. hasMore() is not checked here; the caller
    // has to do it.
    return _doLoadFromAPI(this, reimbursed, false, _lastTime);
}

// Static, with its arguments by value, because they must live in the coroutine's frame during the
// wait. self turns null when the presenter is deleted, so after the co_await members are reached
// only through a checked self.
QCoro::Task<std::optional<QList<Bill>>> BxPresenterImpl::_doLoadFromAPI(QPointer<BxPresenterImpl> self,
                                                                        bool reimbursed, bool refresh,
                                                                        qint64 cursor) {
    // Noted before the wait, since the user may switch books before the answer comes.
    const qint64 bookId = currentBookId();
    // The first page replaces the book's list; a next page adds copies.
    const answer_store::Claim claim = refresh ? answer_store::claimBook(AccountManager::userId(), bookId)
                                              : answer_store::claimCopies(AccountManager::userId());
    const APIResult result = co_await BillAPI().listBaoXiao(claim.userId, bookId, reimbursed ? 1 : 0, cursor);
    const auto* page = result.isSuccess() ? result.dataAs<std::vector<Bill>>() : nullptr;
    // Shown only to the user it was asked for, while the book is shown;
    // otherwise the tab hears only that the request ended.
    const bool shown = self && answer_store::holds(claim) && currentBookId() == bookId;
    if (page) {
        // Saving does not depend on `shown`: the page goes to the store even when the tab has
        // closed or another book is open. A failed save is logged and does not stop the page from
        // being shown.
        const QList<Bill> bills(page->begin(), page->end());
        const bool saved = refresh ? answer_store::storeReimbursable(claim, reimbursed, bills,
                                                                     result.hasMore.value_or(false))
                                   : answer_store::storeCopies(claim, bills);
        if (!saved) qWarning() << "reimbursement list: server page not saved";
    }
    if (!page || !shown) {
        if (self) self->_showList(refresh, std::nullopt, true);
        co_return std::nullopt;
    }
    const QList<Bill> bills(page->begin(), page->end());
    // An answer without the flag counts as the last page.
    self->_hasMore = result.hasMore.value_or(false);
    // The server's order sets the next page's cursor; the rows are the ledger's.
    if (!bills.isEmpty()) self->_lastTime = bills.last().time;
    const QList<Bill> stored = answer_store::asStored(bills);
    self->_showList(refresh, stored, true);
    co_return stored;
}

QCoro::Task<bool> BxPresenterImpl::doBaoxiao(std::optional<Asset> account, QList<Bill> selection, double total,
                                             std::optional<QDateTime> date) {
    return _doBaoxiao(this, std::move(account), std::move(selection), total, std::move(date));
}

// A QCoro task starts running at the call, so self is still set up to the first co_await and needs
// no check before it.
QCoro::Task<bool> BxPresenterImpl::_doBaoxiao(QPointer<BxPresenterImpl> self, std::optional<Asset> account,
                                              QList<Bill> selection, double total, std::optional<QDateTime> date) {
    // One request at a time: a second press before the answer would ask
    // the server to reimburse the same bills again.
    if (self->_actionUnderWay) co_return false;
    self->_actionUnderWay = true;
    // The total is split once, and the same shares go to the server and into the local change, so
    // both sides work from equal amounts. The selection has been moved from and must not be used
    // below.
    const bx_rules::Shares shares = bx_rules::shareOut(std::move(selection), total);
    // No account is sent as -1.
    const qint64 assetId = account ? account->assetId : -1;
    const answer_store::Claim claim = answer_store::claimCopies(AccountManager::userId());
    const APIResult result = co_await BillAPI().baoxiaoV3(claim.userId, assetId, shares.toJson(), date);
    QList<Bill> deleted;
    // The && keeps the order: a refused request never touches the local bills, and `deleted` stays
    // empty then.
    const bool ok = result.isSuccess() && bx_local::applyBaoxiao(claim, account, shares, total, date, &deleted);
    co_return _finishAction(self, false, result.isSuccess(), ok, claim, deleted);
}

QCoro::Task<bool> BxPresenterImpl::unDoBaoxiao(QList<Bill> selection) { return _unDoBaoxiao(this, std::move(selection)); }

QCoro::Task<bool> BxPresenterImpl::_unDoBaoxiao(QPointer<BxPresenterImpl> self, QList<Bill> selection) {
    // The flag is shared with _doBaoxiao, so an undo also waits for a running reimbursement. A
    // refused call returns false without reaching _finishAction, so the view hears nothing of it.
    if (self->_actionUnderWay) co_return false;
    self->_actionUnderWay = true;
    const answer_store::Claim claim = answer_store::claimCopies(AccountManager::userId());
    const APIResult result = co_await BillAPI().unBaoXiao(claim.userId, idsText(selection));
    QList<Bill> deleted;
    const bool ok = result.isSuccess() && bx_local::applyUnBaoxiao(claim, selection, &deleted);
    co_return _finishAction(self, true, result.isSuccess(), ok, claim, deleted);
}

bool BxPresenterImpl::_finishAction(const QPointer<BxPresenterImpl>& self, bool undo, bool accepted, bool stored,
                                    const answer_store::Claim& claim, const QList<Bill>& deleted) {
    // Released before the view is told, so that the view finds the presenter ready for another
    // action inside onBaoxiaoDone.
    if (self) self->_actionUnderWay = false;
    // The request layer tells its own failures; the local ones are told
    // here, to the user who asked only.
    if (answer_store::holds(claim)) {
        // Accepted but not stored means that only the local change failed. When the server call
        // itself failed, accepted is false and no second message appears.
        if (accepted && !stored) functions::toast(QStringLiteral("保存失败"));
        for (const Bill& gone : deleted) bill_handler::tellDeletedAlready(gone);
    }
    // Sent without asking for self, because other pages must reload the changed bills even when
    // this tab has closed.
    if (stored) _afterChange();
    if (self && self->_view) self->_view->onBaoxiaoDone(undo, stored);
    return stored;
}

// The list tabs reload on "bill.baoxiao_change", which is how a bill leaves one tab and turns up
// in the other.
void BxPresenterImpl::_afterChange() {
    EventBus& bus = EventBus::eventBus();
    bus.sendEvent(QStringLiteral("asset.refresh_local"));
    bus.sendEvent(QStringLiteral("bill.main_refresh_local"));
    bus.sendEvent(QStringLiteral("bill.baoxiao_change"));
    unawaited(WidgetKit::refreshWidgetKit());
}

void BxPresenterImpl::_showList(bool replace, const std::optional<QList<Bill>>& list, bool fromServer) {
    if (_view) _view->onGetList(replace, list, fromServer);
}
