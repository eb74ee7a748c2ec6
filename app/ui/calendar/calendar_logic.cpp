/*
 * Works out dates, sizes and texts for the calendar from its arguments alone; the current time is
 * passed in, so equal input gives equal results.
 */
#include "ui/calendar/calendar_logic.h"

#include "utils/date_utils.h"

namespace calendar_logic {

QString getSchemaKey(int year, int month, int day) { return QStringLiteral("%1-%2-%3").arg(year).arg(month).arg(day); }

QDateTime initialDate(int year, int month, const QDateTime& now) {
    if (year <= 0 || month <= 0) return now;
    // Opening February 2024 on the 31st gives the 29th.
    const int last = date_utils::getLastDateOfMonth(year, month);
    return QDateTime(QDate(year, month, std::min(now.date().day(), last)), QTime(0, 0));
}

QDateTime changeDate(const QDate& date, const QDateTime& now) {
    const QTime t = now.time();
    // Milliseconds are dropped.
    return QDateTime(date, QTime(t.hour(), t.minute(), t.second()));
}

double cellWidth(double windowWidth) { return (windowWidth - 32) / 7; }

double rowHeight(double windowWidth, bool phonePortrait, bool smallPhone, bool landscape) {
    // Width divided by height, so a larger ratio gives a lower row. A window 382 wide has cells of
    // (382 - 32) / 7 = 50, and a small phone in portrait gets 50 / 0.8 = 62.5.
    double ratio = 1.5555555555555554;
    if (phonePortrait)
        ratio = smallPhone ? 0.8 : 0.8666666666666667;
    else if (landscape && windowWidth > 800)
        ratio = 2.2;
    return cellWidth(windowWidth) / ratio;
}

QStringList cellLines(const QDate& day, const AbsBillGroup* group) {
    QStringList lines{date_utils::twoDigits(day.day())};
    if (!group) return lines;
    const date_utils::MoneyTextOptions o{.keepInt = true, .withThousands = false};
    const double spend = group->getTotalSpend();
    const double income = group->getTotalIncome();
    // With no spending the income line moves up to index 1, so readers must go by the sign.
    if (spend > 0) lines << QStringLiteral("-") + date_utils::formatMoney(spend, o);
    if (income > 0) lines << QStringLiteral("+") + date_utils::formatMoney(income, o);
    while (lines.size() < 3) lines << QString();
    return lines;
}

}  // namespace calendar_logic
