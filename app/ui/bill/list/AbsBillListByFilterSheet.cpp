/*
 * Base for sheets that list the bills of a period, narrowed by books and members. A subclass hands
 * its rule to queryLocal and may add a server request whose answer passes through takeServerList.
 * The query knows nothing of members; onGetData cuts a list down to them before the base class
 * takes it. One BillListView paints the rows, created on first use and filled from the shown list.
 */
#include "ui/bill/list/AbsBillListByFilterSheet.h"

#include "account/AccountManager.h"
#include "database/BillDao.h"
#include "responsive/Responsive.h"
#include "ui/base/drawing.h"
#include "ui/common/BillListView.h"
#include "utils/date_utils.h"
#include "utils/functions.h"

#include <QDebug>
#include <algorithm>

AbsBillListByFilterSheet::AbsBillListByFilterSheet(ListSheetConfig config, DateFilter dateFilter,
                                                   std::optional<BookFilter> bookFilter,
                                                   std::optional<BookMemberFilter> memberFilter, QWidget* parent)
    : AbsListSheet<Bill>(std::move(config), std::nullopt, parent),
      _dateFilter(std::move(dateFilter)),
      _bookFilter(std::move(bookFilter)),
      _memberFilter(std::move(memberFilter)) {
    // March to May of one year leaves the year out of the row dates; December to January puts it
    // in.
    _fullDate = !date_utils::isSameYear(_dateFilter.getStartDayInSec(), _dateFilter.getEndDayInSec());
}

BasePage::EventMap AbsBillListByFilterSheet::initEventBus() {
    return {
        {QStringLiteral("bill.edit"), [this](const EventPayload&) { unawaited(loadDataFromLocal()); }},
        {QStringLiteral("bill.delete"), [this](const EventPayload& payload) { _onDelete(payload); }},
    };
}

void AbsBillListByFilterSheet::_onDelete(const EventPayload& payload) {
    const std::optional<Bill> gone = payloadAs<Bill>(payload);
    if (!gone) return;
    // A copy, so the erase below does not touch the list on show.
    List list = shownList();
    const auto it = std::find_if(list.begin(), list.end(), [&](const Bill& b) { return b.id == gone->id; });
    if (it == list.end()) return;
    list.erase(it);
    // Straight to the base class: these bills went through the member filter when they arrived.
    AbsListSheet<Bill>::onGetData(list);
}

void AbsBillListByFilterSheet::onGetData(const std::optional<List>& list) {
    // A filter without members counts as no filter: it keeps everyone's bills, not nobody's.
    if (!list || !_memberFilter || _memberFilter->members.empty()) {
        AbsListSheet<Bill>::onGetData(list);
        return;
    }
    const QSet<QString> members = _memberFilter->asSet();
    List mine;
    std::copy_if(list->begin(), list->end(), std::back_inserter(mine),
                 [&](const Bill& b) { return members.contains(b.userid); });
    AbsListSheet<Bill>::onGetData(mine);
}

// The rows are painted by the rows view, never built one by one.
QWidget* AbsBillListByFilterSheet::buildItem(const Bill&, int) { return nullptr; }

QWidget* AbsBillListByFilterSheet::rowsView() {
    // The sheet owns the view as its parent, and later calls get the same one back.
    if (!_rows) {
        BillItemOptions options;
        options.showDate = true;
        options.fullDate = _fullDate;
        _rows = new BillListView(options, this);
        _rows->setFitToContent(true);
    }
    return _rows;
}

BillListView* AbsBillListByFilterSheet::rows() {
    rowsView();
    return _rows;
}

void AbsBillListByFilterSheet::showRowsInView() {
    // Uses _rows as it is, so rowsView() must have run before.
    const List& shown = shownList();
    _rows->billModel()->setBills(QList<Bill>(shown.begin(), shown.end()));
}

QWidget* AbsBillListByFilterSheet::buildEmptyPlaceHolder() { return buildDefaultEmpty(nullptr); }

QCoro::Task<bool> AbsBillListByFilterSheet::needRefresh(std::optional<List>) { co_return false; }

QCoro::Task<std::optional<AbsBillListByFilterSheet::List>> AbsBillListByFilterSheet::loadFromAPI() {
    co_return std::nullopt;
}

AbsBillListByFilterSheet::List AbsBillListByFilterSheet::queryLocal(const std::function<bool(const Bill&)>& rule,
                                                                    std::optional<qint64> type) const {
    if (!_bookFilter) return {};
    const QList<Bill> bills = BillDao().listKept(AccountManager::userId(), *_bookFilter, _dateFilter,
                                                 _bookFilter->getBookConfig(), rule, type);
    return List(bills.begin(), bills.end());
}

bool AbsBillListByFilterSheet::isStale(const QString& stampKey) {
    return AccountManager::isLogin() && functions::isExpired(stampKey, kRefreshIntervalMs);
}

std::optional<AbsBillListByFilterSheet::List> AbsBillListByFilterSheet::takeServerList(
    const answer_store::Claim& claim, const APIResult& result, const QString& stampKey) {
    // Leaves before the stamp is written, so after a failure the key is still expired and the next
    // opening asks again.
    if (!result.isSuccess()) return std::nullopt;
    QList<Bill> bills;
    if (const auto* list = result.dataAs<std::vector<Bill>>()) bills = QList<Bill>(list->begin(), list->end());
    // A list that could not be stored is shown as the ledger holds it but
    // not stamped, so the next opening asks again.
    if (answer_store::storeCopies(claim, bills)) {
        answer_store::stamp(claim, stampKey);
    } else {
        qWarning() << "bill list sheet: server list not saved";
    }
    if (!answer_store::holds(claim)) return std::nullopt;
    const QList<Bill> shown = answer_store::asStored(bills);
    return List(shown.begin(), shown.end());
}
