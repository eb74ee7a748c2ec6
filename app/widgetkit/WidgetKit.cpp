/*
 * Reads the current book's bills and budget from the database and packs them into one JSON
 * snapshot for the iOS home-screen widgets. buildSnapshot drives the work: the local helpers query
 * bills and group them by day, and the widgetkit functions shape the figures into JSON. The book
 * month it works out first decides which bills, day range and budget are read. Nothing is kept
 * between calls, so a refresh queries everything again, and refreshWidgetKit sends the result as
 * text over the application channel.
 */
#include "widgetkit/WidgetKit.h"

#include "account/AccountManager.h"
#include "bean/MonthBillList.h"
#include "book/BookManager.h"
#include "core/Clock.h"
#include "database/BillDao.h"
#include "database/UserBudgetDao.h"
#include "ui/home/home_state.h"
#include "utils/AppChannel.h"
#include "utils/date_utils.h"
#include "widgetkit/widget_snapshot.h"

#include <QDebug>

namespace {

// A rolling window in seconds, not calendar days: on a Wednesday at 15:00 it reaches back to 15:00
// the Wednesday before, so it can touch eight dates, the earliest only in part.
constexpr qint64 kXDaysSec = 7 * 24 * 3600;

// The bills of [first, last] of the current book, grouped by day.
RangeBillListDay dayGroups(qint64 first, qint64 last) {
    const Book& book = BookManager::bookManager().currentBook();
    RangeBillListDay days;
    days.refresh(BillDao().listByRange(AccountManager::userId(), book.bookId, first, last, {}, false));
    return days;
}

std::map<QString, Json> dailyObjects(const RangeBillListDay& days) {
    std::map<QString, Json> byDay;
    for (const BillGroupDay& group : days.groups) {
        // The key comes from the local date, as in monthStat, which looks days up by it. If the
        // two used different zones, its lookups would miss and show zeros.
        const QString key = widgetkit::dayKey(QDateTime::fromSecsSinceEpoch(group.time).date());
        byDay[key] = widgetkit::_assembleDaily(key, group.getTotalSpend(), group.getTotalIncome());
    }
    return byDay;
}

MonthBillList bookMonth(int year, int month) {
    const Book& book = BookManager::bookManager().currentBook();
    DateFilter filter;
    filter.setMonthFilter(year, month, false);
    return MonthBillList(month, year, BillDao().listByMonth(AccountManager::userId(), book, filter, false));
}

widgetkit::MonthTotals totalsOf(const MonthBillList& list) {
    return {list.totalSpend(), list.totalIncome(), int(list.dayList.bills.size())};
}

int userDayCount() {
    auto user = AccountManager::user();
    return user ? user->dayCount() : 1;
}

}  // namespace

QCoro::Task<> WidgetKit::refreshWidgetKit(AppPlatform platform) {
    // Only iOS has home-screen widgets.
    if (platform != AppPlatform::IOS) co_return;
    Json arguments = Json::object();
    // The snapshot travels as JSON text inside "data", not as a nested object. It is built before
    // the first co_await, so the database reads finish before the coroutine can suspend.
    arguments["data"] = jsonutil::dump(buildSnapshot());
    const ChannelResult result = co_await AppChannel::invokeMethod(QStringLiteral("refreshWidgetKit"), arguments);
    // Callers do not wait for the outcome, so a failure is only logged; the next refresh sends a
    // full snapshot anyway.
    if (!result.ok) qDebug().noquote() << "refreshWidgetKit Failed:" << result.error;
}

Json WidgetKit::buildSnapshot() {
    const Book& book = BookManager::bookManager().currentBook();
    const QDate today = Clock::now().date();
    // The book month may differ from the calendar month, so the month keys follow this result
    // while the day key follows today's date.
    const auto [year, month] = home_page::checkMonth(today.year(), today.month());
    const QString m = widgetkit::monthKey(QDate(year, month, 1));
    const QString d = widgetkit::dayKey(today);

    const MonthBillList current = bookMonth(year, month);
    const auto range = BookConfig::getTimeRangeInSec(year, month, book.config);
    const DateFilter before = DateFilter::convertLastMonth(year, month);
    const MonthBillList previous = bookMonth(before.year, before.month);

    Json snapshot = Json::object();
    snapshot["bookrange"] = (book.config ? book.config->rangeValue.value_or(QString()) : QString()).toStdString();
    snapshot[(QStringLiteral("summary") + m).toStdString()] =
        widgetkit::monthSummary(totalsOf(current), totalsOf(previous), userDayCount());
    snapshot[(QStringLiteral("todaysummary") + d).toStdString()] = _loadTodayData();
    snapshot["xdays"] = loadLatestXDaysData();
    // Uses the bills already read for the summary, so the daily figures and the month's totals
    // come from one query.
    snapshot[(QStringLiteral("month_stat") + m).toStdString()] =
        widgetkit::monthStat(range[0], range[1], dailyObjects(current.dayList));
    snapshot[(QStringLiteral("budget") + m).toStdString()] = _loadBudgetData(year, month);
    return snapshot;
}

Json WidgetKit::loadLatestXDaysData() {
    const qint64 now = Clock::nowSec();
    Json xdays = Json::object();
    // Days without bills get no entry here, unlike "month_stat", where monthStat fills the gaps
    // with zeros.
    for (const auto& [key, day] : dailyObjects(dayGroups(now - kXDaysSec, now))) xdays[key.toStdString()] = day;
    return xdays;
}

Json WidgetKit::_loadTodayData() {
    const qint64 now = Clock::nowSec();
    const QDate today = Clock::now().date();
    const RangeBillListDay days = dayGroups(date_utils::getStartOfDay(now), date_utils::getEndOfDay(now));
    // The list is made only for its two totals; the bills in it are today's alone.
    MonthBillList list(today.month(), today.year(), days.bills);
    Json j = Json::object();
    j["outcome"] = list.totalSpend();
    j["income"] = list.totalIncome();
    return j;
}

Json WidgetKit::_loadBudgetData(int year, int month) {
    const Book& book = BookManager::bookManager().currentBook();
    DateFilter filter;
    filter.setMonthFilter(year, month, false);
    BudgetSetV2 budgets;
    budgets.refresh(UserBudgetDao().listByDateFilter(AccountManager::userId(), book, filter).list, &filter);
    std::optional<widgetkit::TotalBudget> total;
    if (const UserBudget* full = budgets.getFullBudget())
        total = widgetkit::TotalBudget{full->money, full->used, full->totalCateLimit, full->totalCateUsed};
    // Element 1 is the last second of the book month; budgetObject spreads the money left over the
    // days up to it.
    const qint64 lastSec = BookConfig::getTimeRangeInSec(year, month, book.config)[1];
    return widgetkit::budgetObject(year, month, total, Clock::nowMs(), lastSec);
}
