/*
 * Keeps the loaded month and tells its listeners about changes. Every change ends in _changed(),
 * which drops the cached statistics, and monthStatistics() computes them again on the next
 * request.
 */
#include "ui/home/HomePageData.h"

#include "bean/BookConfig.h"
#include "book/BookManager.h"
#include "ui/home/dashboard/dashboard_compute.h"

void HomePageData::updateBillList(const MonthBillList& list) {
    _monthList = list;
    _loaded = true;
    _changed();
}

bool HomePageData::belongsToShownMonth(const Bill& bill) const {
    // Covers the initial -1/-1 month, for which no time range may be asked.
    if (_monthList.year < 1 || _monthList.month < 1) return false;
    // The range follows the current book's configuration, so the same bill can belong under one
    // book and not under another.
    const auto range = BookConfig::getTimeRangeInSec(_monthList.year, _monthList.month,
                                                     BookManager::bookManager().currentBook().config);
    return bill.time >= range[0] && bill.time <= range[1];
}

bool HomePageData::append(const Bill& bill) {
    if (!belongsToShownMonth(bill)) return false;
    _monthList.append(bill);
    _changed();
    return true;
}

bool HomePageData::remove(const Bill& bill) {
    if (!belongsToShownMonth(bill)) return false;
    _monthList.remove(bill);
    _changed();
    return true;
}

void HomePageData::update(const std::optional<Bill>& bill) {
    _monthList.update(bill);
    _changed();
}

void HomePageData::_changed() {
    // Cleared before the notification, so a listener that asks for statistics right away gets
    // those of the new list.
    _statistics.reset();
    notifyListeners();
}

const TimeRangeStatistics& HomePageData::monthStatistics() const {
    if (!_statistics) _statistics = dashboard::monthStatistics(_monthList);
    return *_statistics;
}

namespace home_page {

SharedNotifier<HomePageData>& homeDataProvider() {
    static SharedNotifier<HomePageData> holder([] { return std::make_shared<HomePageData>(); });
    return holder;
}

}  // namespace home_page
