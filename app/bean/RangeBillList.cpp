/*
 * Cuts a bill list into groups and keeps sums per group, per category and for the whole list. Each
 * change to the bills ends in _setup, which clears the derived data, sorts where needed and asks
 * the subclass, bill by bill, whether a new group starts. Category sums gather in a small hash
 * table and move to categoryStats at the end. The day and month lists remember the current span in
 * seconds, so a neighbouring bill of the same unit needs no calendar conversion.
 */
#include "bean/RangeBillList.h"

#include "bean/BillStatItem.h"
#include "utils/date_utils.h"
#include "utils/money/Decimal.h"

#include <algorithm>
#include <utility>

using date_utils::dateOfSeconds;

namespace {

qint64 startOfLocalDay(const QDate& day) { return day.startOfDay(Qt::LocalTime).toSecsSinceEpoch(); }

// The span from the first to the next unit's first day. Going back one unit
// from the span `after` (lists run newest first), the next unit's first day
// is where `after` starts, so that conversion is taken from it.
TimeSpan spanOf(const QDate& first, const QDate& next, const QDate& day, const TimeSpan& after,
                const QDate& afterFirst) {
    // If `after` is 12 March, the span of 11 March ends one second before after.first. Otherwise
    // the end comes from the next unit's local midnight, not from adding 86400 seconds, so days of
    // 23 or 25 hours come out right.
    const qint64 last = after.day.isValid() && afterFirst == next ? after.first - 1 : startOfLocalDay(next) - 1;
    return {startOfLocalDay(first), last, day};
}

TimeSpan daySpan(qint64 time, const TimeSpan& after) {
    const QDate day = dateOfSeconds(time).date();
    return spanOf(day, day.addDays(1), day, after, after.day);
}

QDate firstOfMonth(const QDate& day) { return day.isValid() ? QDate(day.year(), day.month(), 1) : QDate(); }

TimeSpan monthSpan(qint64 time, const TimeSpan& after) {
    const QDate day = dateOfSeconds(time).date();
    const QDate first = firstOfMonth(day);
    // The span keeps the bill's own day, not the first of the month, because openedGroupKey files
    // the header under it: a month opened by a bill of 12 March 2024 gets "20240312".
    return spanOf(first, first.addMonths(1), day, after, firstOfMonth(after.day));
}

// Whether the bill stays in the span of the previous bill; moves the span to
// the bill's own when it does not.
bool sameSpan(TimeSpan& span, const Bill& bill, const Bill* previous, TimeSpan (*spanFor)(qint64, const TimeSpan&)) {
    // A span that misses the previous bill says nothing about its group, so it is worked out
    // afresh, with an empty span to rule out the shortcut in spanOf.
    if (previous && !span.contains(previous->time)) span = spanFor(previous->time, TimeSpan());
    if (previous && span.contains(bill.time)) return true;
    // The first bill always comes here. A span left from an earlier grouping does no harm, as
    // spanOf uses it only if it starts exactly where this one ends.
    span = spanFor(bill.time, span);
    return false;
}

}  // namespace

void RangeBillListBase::refresh(const std::optional<QList<Bill>>& list, bool sortByTimeDesc) {
    bills = list ? *list : QList<Bill>();
    _setup(sortByTimeDesc);
}

void RangeBillListBase::refresh(QList<Bill>&& list, bool sortByTimeDesc) {
    bills = std::move(list);
    _setup(sortByTimeDesc);
}

void RangeBillListBase::append(const std::optional<QList<Bill>>& list) {
    if (list) bills.append(*list);
    _setup();
}

bool RangeBillListBase::remove(const Bill& bill) {
    const auto index = bills.indexOf(bill);
    if (index < 0) return false;
    bills.removeAt(index);
    _setup();
    return true;
}

bool RangeBillListBase::update(const std::optional<Bill>& bill) {
    if (!bill) return false;
    const auto index = bills.indexOf(*bill);
    if (index < 0) return false;
    // The new version may differ in time, amount or category, so its row, group and sums are all
    // worked out again.
    bills[index] = *bill;
    _setup();
    return true;
}

void RangeBillListBase::reset() {
    stat = StatSet();
    items.clear();
    clearGroups();
    categoryStats.clear();
    groupPos.clear();
}

std::optional<int> RangeBillListBase::getGroupIndex(qint64 time) const {
    // In month and statement lists only the day of a group's opening bill is a key; other days of
    // the period give nothing.
    const auto it = groupPos.constFind(groupPosKey(time));
    if (it == groupPos.constEnd()) return std::nullopt;
    return *it;
}

const Bill* RangeBillListBase::billAt(int row) const {
    if (row < 0 || row >= size() || items[row].isGroup()) return nullptr;
    return &bills[items[row].bill];
}

QString RangeBillListBase::groupPosKey(qint64 time) { return groupPosKey(dateOfSeconds(time).date()); }

QString RangeBillListBase::groupPosKey(const QDate& day) {
    // Four-digit years are the plain number; the format handles the rest.
    if (day.year() >= 1000 && day.year() <= 9999) {
        // 12 March 2024 gives 20240000 + 300 + 12 = 20240312, the same text as the format below.
        return QString::number(day.year() * 10000 + day.month() * 100 + day.day());
    }
    return day.toString(QStringLiteral("yyyyMMdd"));
}

void RangeBillListBase::_setup(bool sortByTimeDesc) {
    reset();
    if (bills.isEmpty()) return;
    const qint64 accountId = asset ? asset->assetId : -1;
    // Lists mostly arrive newest first already (the database's order); a
    // stable sort of a sorted list changes nothing but still moves every bill.
    const auto newestFirst = [](const Bill& a, const Bill& b) { return a.time > b.time; };
    if (sortByTimeDesc && !std::is_sorted(std::as_const(bills).begin(), std::as_const(bills).end(), newestFirst)) {
        Bill::sortByTime(bills);
    }
    // Read only from here on: a shared list must not be detached (copied).
    const QList<Bill>& all = bills;
    items.reserve(size_t(all.size()) + 32);
    StatSet* group = nullptr;
    int groupCount = 0;
    for (int i = 0; i < all.size(); ++i) {
        const Bill& bill = all[i];
        const Bill* previous = i > 0 ? &all[i - 1] : nullptr;
        // Asked once per bill: some kinds count the calls.
        const bool same = isSameGroup(bill, previous);
        // The first bill opens a group whatever isSameGroup answered, so `group` is set before
        // _addBill uses it.
        if (!previous || !same) {
            // Opening a group may reallocate the groups and invalidate the old pointer, so it is
            // replaced each time.
            group = &openGroup(bill);
            // Must come before the header is pushed, while the last row is still the old group's
            // last bill.
            if (previous) items.back().lastInGroup = true;
            // A later group of the same day takes the key over.
            groupPos.insert(openedGroupKey(bill), int(items.size()));
            // Bills of 12, 12 and 11 March give the rows header, bill, bill, header, bill: the
            // headers sit at rows 0 and 3, and rows 2 and 4 end their groups.
            items.push_back({groupCount++, -1});
        }
        items.push_back({-1, i});
        _addBill(i, *group, accountId);
    }
    items.back().lastInGroup = true;
    _writeCategoryStats();
}

void RangeBillListBase::_addBill(int index, StatSet& group, qint64 accountId) {
    const Bill& bill = std::as_const(bills)[index];
    const BillStatItem item = BillStatItem::fromBill(bill);
    group.addBill(bill, item, accountId);
    stat.addBill(bill, item, accountId);
    // Other types count in the group and list sums but not per category.
    switch (bill.type) {
    case Bill::TYPE_SPEND:
        _onAddCategoryStat(index, item.spend);
        break;
    case Bill::TYPE_INCOME:
        _onAddCategoryStat(index, item.income);
        break;
    case Bill::TYPE_INTEREST_EXPENSE:
    case Bill::TYPE_INTEREST_INCOME:
        _onAddCategoryStat(index, bill.getMoneyInBase());
        break;
    default:
        break;
    }
}

void RangeBillListBase::_onAddCategoryStat(int index, double amount) {
    const Bill& bill = std::as_const(bills)[index];
    // The category must be present because _writeCategoryStats copies it from the run's first
    // bill.
    if (!bill.category || !bill.cateid || amount <= 0) return;
    CategoryRun& run = _categoryRun(*bill.cateid, index);
    if (bill.isAllSpend()) {
        run.spend.add(amount);
    } else if (bill.isAllIncome()) {
        run.income.add(amount);
    }
}

RangeBillListBase::CategoryRun& RangeBillListBase::_categoryRun(qint64 id, int index) {
    // Kept at most half full, so a free slot always ends the probe.
    if (_categorySlots.size() < 2 * (_categoryRuns.size() + 1)) {
        size_t slotCount = 64;
        while (slotCount < 4 * (_categoryRuns.size() + 1)) slotCount *= 2;
        _categorySlots.assign(slotCount, 0);
        const size_t mask = _categorySlots.size() - 1;
        for (size_t r = 0; r < _categoryRuns.size(); ++r) {
            // The multiplication spreads neighbouring ids, and the shift keeps the top 24 bits,
            // the best mixed ones. The lookup below must use the same expression, or it would miss
            // existing runs and add duplicates.
            size_t i = size_t(quint64(_categoryRuns[r].id) * 0x9E3779B97F4A7C15ULL >> 40) & mask;
            while (_categorySlots[i] != 0) i = (i + 1) & mask;
            _categorySlots[i] = int(r) + 1;
        }
    }
    const size_t mask = _categorySlots.size() - 1;
    for (size_t i = size_t(quint64(id) * 0x9E3779B97F4A7C15ULL >> 40) & mask;; i = (i + 1) & mask) {
        const int slot = _categorySlots[i];
        if (slot == 0) {
            // Adding a run may move the others, so a returned reference holds only until the next
            // call.
            _categoryRuns.push_back({id, index, {}, {}});
            _categorySlots[i] = int(_categoryRuns.size());
            return _categoryRuns.back();
        }
        if (_categoryRuns[size_t(slot - 1)].id == id) return _categoryRuns[size_t(slot - 1)];
    }
}

void RangeBillListBase::_writeCategoryStats() {
    for (const CategoryRun& run : _categoryRuns) {
        CategoryStat entry;
        entry.category = std::as_const(bills)[run.firstBill].category;
        entry.spend = run.spend;
        entry.income = run.income;
        categoryStats.emplace(run.id, std::move(entry));
    }
    _categoryRuns.clear();
    // Slots must be zeroed together with the runs, or they would point into an empty vector. The
    // table keeps its size for the next grouping.
    std::fill(_categorySlots.begin(), _categorySlots.end(), 0);
}

bool RangeBillListDay::isSameGroup(const Bill& bill, const Bill* previous) {
    return sameSpan(_day, bill, previous, daySpan);
}

bool RangeBillListMonth::isSameGroup(const Bill& bill, const Bill* previous) {
    return sameSpan(_month, bill, previous, monthSpan);
}

int RangeBillListCredit::getStartCreditMonth(qint64 time, int stateDate, bool stateIn) {
    if (time == 0) return -1;
    const QDate date = dateOfSeconds(time).date();
    // With statement day 5, 3 March closes in March and 20 March in April; 5 March itself closes
    // in March only with stateIn. 20 December gives 13, which wraps to 1.
    const bool closesThisMonth = stateIn ? date.day() <= stateDate : date.day() < stateDate;
    const int month = closesThisMonth ? date.month() : date.month() + 1;
    return month == 13 ? 1 : month;
}

int RangeBillListCredit::_stateDate() const {
    // Without a statement day 1 is used; unless stateIn is set, periods are then calendar months.
    if (!asset || !asset->creditInfo || !asset->creditInfo->statedate) return 1;
    return int(std::max<qint64>(1, *asset->creditInfo->statedate));
}

bool RangeBillListCredit::_stateIn() const { return asset && asset->creditInfo && asset->creditInfo->statein == 1; }

bool RangeBillListCredit::_isSameRange(qint64 time, qint64 previousTime) const {
    if (time == 0 || previousTime == 0) return false;
    const int n = _stateDate();
    const bool in = _stateIn();
    // Equal statement months a whole number of years apart are different
    // periods: compare the statement's year too.
    const auto period = [n, in](qint64 t) {
        const QDate date = dateOfSeconds(t).date();
        const int month = getStartCreditMonth(t, n, in);
        // A statement month smaller than the date's own month lies in the next year. With
        // statement day 5, 20 December 2023 and 3 January 2024 both give 2024 * 12 + 1 = 24289 and
        // share a period, while 3 January 2025 gives 24301.
        return (month < date.month() ? date.year() + 1 : date.year()) * 12 + month;
    };
    return period(time) == period(previousTime);
}

bool RangeBillListCredit::isSameGroup(const Bill& bill, const Bill* previous) {
    return previous && _isSameRange(bill.time, previous->time);
}

BillGroupCredit RangeBillListCredit::buildNewGroup(const Bill& bill) { return {bill.time, _stateDate(), _stateIn()}; }
