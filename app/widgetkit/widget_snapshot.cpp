/*
 * Computes the widgets' figures from values handed in, without touching the database or the clock.
 * Day objects from _assembleDaily carry raw amounts beside their short text from beautyValue, and
 * monthStat lines them up into a gapless month. monthSummary and budgetObject build the month's
 * comparison and the budget in the same way, from plain totals.
 */
#include "widgetkit/widget_snapshot.h"

#include "utils/date_utils.h"
#include "utils/money/Decimal.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>

namespace widgetkit {

namespace {

bool hasFraction(double x) { return std::floor(x) != x; }

QString moneyText(double value, int decimals = 2, bool keepInt = false) {
    date_utils::MoneyTextOptions options;
    options.decimals = decimals;
    options.keepInt = keepInt;
    return date_utils::formatMoney(value, options);
}

// Whole multiples as plain digits, fractions as money text, else nothing.
std::optional<QString> scaled(double x, double unit, const QString& suffix) {
    // Only exact multiples are shortened, so no digits are lost: 20000 with unit 10000 gives "2w",
    // while 12000 gives nothing and the caller tries a smaller unit.
    if (!hasFraction(x) && std::fmod(x, unit) == 0) return QString::number(qint64(x / unit)) + suffix;
    if (hasFraction(x)) return moneyText(x / unit) + suffix;
    return std::nullopt;
}

}  // namespace

// Tries the largest unit first and falls through: 12000 fails as "w" and becomes "12k", and 12345
// fits neither and ends as plain money text. Amounts below 1000, negative ones included, go
// straight to the last line.
QString beautyValue(double x) {
    if (x >= 100000) return moneyText(x / 10000, 1) + QLatin1Char('w');
    if (x >= 10000) {
        if (auto text = scaled(x, 10000, QStringLiteral("w"))) return *text;
    }
    if (x >= 1000) {
        if (auto text = scaled(x, 1000, QStringLiteral("k"))) return *text;
    }
    return moneyText(x, 2, true);
}

Json _assembleDaily(const QString& day, double spend, double income) {
    Json j = Json::object();
    j["date"] = day.toStdString();
    j["outcome"] = spend;
    j["outcomestr"] = beautyValue(spend).toStdString();
    j["income"] = income;
    j["incomestr"] = beautyValue(income).toStdString();
    return j;
}

Json monthStat(qint64 firstSec, qint64 lastSec, const std::map<QString, Json>& byDay) {
    // Calendar days: a month with a daylight-saving change is not a whole
    // number of 86,400-second days.
    const QDate first = QDateTime::fromSecsSinceEpoch(firstSec).date();
    // Both ends count, hence the 1: 1 June to 30 June is 29 days apart but gives 30 entries.
    const qint64 days = first.daysTo(QDateTime::fromSecsSinceEpoch(lastSec).date()) + 1;
    Json list = Json::array();
    for (qint64 i = 0; i < days; ++i) {
        const QString key = dayKey(first.addDays(i));
        const auto it = byDay.find(key);
        list.push_back(it != byDay.end() ? it->second : _assembleDaily(key, 0, 0));
    }
    return list;
}

double increasePercent(double current, double previous) {
    // Written as a negated test so that NaN also lands here, along with zero and negative values.
    // Two empty months therefore give 100, not 0.
    if (!(previous > 0)) return 100;
    return (current - previous) / previous * 100;
}

Json monthSummary(const MonthTotals& month, const MonthTotals& previous, int dayCount) {
    Json j = Json::object();
    j["outcome"] = month.spend;
    j["income"] = month.income;
    j["balance"] = Decimal::sub(month.income, month.spend);
    j["outcomeIncrease"] = increasePercent(month.spend, previous.spend);
    j["incomeIncrease"] = increasePercent(month.income, previous.income);
    j["billCount"] = month.billCount;
    j["dayCount"] = dayCount;
    return j;
}

Json budgetObject(int year, int month, const std::optional<TotalBudget>& budget, qint64 nowMs,
                  qint64 lastSecOfMonth) {
    double total = 0;
    double used = 0;
    if (budget) {
        total = budget->money;
        // The total budget's own usage counts only while its limit exceeds the summed category
        // limits: 3000 against 2000 takes used, 3000 against 3000 takes totalCateUsed.
        used = budget->money > budget->totalCateLimit ? budget->used : budget->totalCateUsed;
    }
    double leftAveDay = 0;
    const double left = total - used;
    if (left > 0) {
        // The days left including today, by the calendar.
        const QDate today = QDateTime::fromMSecsSinceEpoch(nowMs).date();
        // Never below zero, so the divisor stays at least 1 even after the month has ended. With
        // 1800 left on 21 June and a month ending 30 June, 9 days follow and the average is 1800 /
        // 10 = 180.
        const qint64 daysAfterToday =
            std::max<qint64>(0, today.daysTo(QDateTime::fromSecsSinceEpoch(lastSecOfMonth).date()));
        leftAveDay = left / double(daysAfterToday + 1);
    }
    Json summary = Json::object();
    summary["year"] = year;
    summary["month"] = month;
    summary["total"] = total;
    summary["used"] = used;
    summary["leftAveDay"] = leftAveDay;
    Json j = Json::object();
    j["summary"] = summary;
    j["cateList"] = Json::array();
    return j;
}

QString monthKey(const QDate& firstDayOfBookMonth) { return firstDayOfBookMonth.toString(QStringLiteral("yyyyMM")); }

QString dayKey(const QDate& day) { return day.toString(QStringLiteral("yyyyMMdd")); }

}  // namespace widgetkit
