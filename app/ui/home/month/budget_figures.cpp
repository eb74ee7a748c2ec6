/*
 * Turns a month's list and its full budget into the numbers and texts of the phone and desktop
 * cards, without drawing. Both cards start from totalOf and handle a missing budget themselves.
 * The current time comes in as an argument, and it decides whether a daily allowance is worked
 * out.
 */
#include "ui/home/month/budget_figures.h"

#include "bean/RangeBillList.h"
#include "generated/l10n.h"
#include "ui/budget/budget_math.h"
#include "utils/date_utils.h"
#include "utils/money/Decimal.h"
#include "utils/money/money_format.h"

#include <QDateTime>
#include <cmath>

namespace budget_figures {

double TotalBudget::rest() const { return Decimal::sub(limit, used); }

TotalBudget totalOf(const MonthBillList& list) {
    const UserBudget* full = list.budgets ? list.budgets->getFullBudget() : nullptr;
    if (!full) return {};
    return {true, full->money, full->getTotalUsed()};
}

QString money(double value) { return date_utils::formatMoney(value); }

PhoneCard phoneCard(const MonthBillList& list, const std::optional<BookConfig>& config, qint64 nowSec) {
    const S& s = S::of();
    PhoneCard card;
    const TotalBudget b = totalOf(list);
    if (!b.exists) {
        card.leftText = card.a11yLeft = card.rightText = s.budget_not_set();
        return card;
    }
    const double rest = b.rest();
    const bool over = rest < 0;
    if (b.limit > 0) {
        // The fraction is what is left, or once overspent what was used: with a limit of 100, 30
        // used gives 0.7 and 150 used gives 1.5.
        card.fraction = over ? Decimal::div(b.used, b.limit) : Decimal::div(rest, b.limit);
    } else if (over) {
        // Nothing allowed and money spent: all of it is overspent.
        card.fraction = 2;
    }
    card.fill = std::min(card.fraction, 1.0);
    card.spendColour = card.fraction > 1;
    card.leftText = (over ? s.budget_money_overflow() : s.budget_money_left()) + QLatin1Char(':') + money(std::abs(rest));
    // Copied before the daily allowance is appended, so the accessible text leaves that out.
    card.a11yLeft = card.leftText;
    card.rightText = s.budget_total_prefix() + QLatin1Char(':') + money(b.limit);

    if (b.limit > 0 && list.year > 0 && list.month > 0) {
        const auto range = BookConfig::getTimeRangeInSec(list.year, list.month, config);
        if (nowSec >= range[0] && nowSec <= range[1]) {
            // Whole days are cut off and the running one is added back: 10.5 days before the end
            // give 10 + 1 = 11, so a rest of 110 allows 10 a day.
            const qint64 daysLeft = (range[1] - nowSec) / 86400;
            if (daysLeft + 1 > 0) {
                const double allowance = over ? 0.0 : Decimal::round(Decimal::div(rest, double(daysLeft + 1)), 2);
                card.leftText += QStringLiteral(" | ") + s.budget_left_average() + QLatin1Char(':') + money(allowance);
            }
        }
    }
    return card;
}

Gauge gauge(double used, double limit) {
    const budget_math::Gauge g = budget_math::gauge(used, limit);
    return {g.fraction, g.overspent, g.amount};
}

QString gaugeAmountText(double amount) { return budget_math::gaugeAmountText(amount); }

DesktopCard desktopCard(const MonthBillList& list, const QDate& today) {
    DesktopCard c;
    const TotalBudget b = totalOf(list);
    c.limit = b.exists ? b.limit : 0;
    c.used = (b.exists && c.limit > 0) ? b.used : 0;
    c.currentMonth = list.year == today.year() && list.month == today.month();
    if (!c.currentMonth) return c;
    // Noon lies well inside the day, away from clock changes around midnight.
    const qint64 noon = QDateTime(today, QTime(12, 0)).toSecsSinceEpoch();
    if (const auto row = list.dayList.getGroupIndex(noon)) {
        if (const BillGroupDay* g = list.dayList.groupAt(*row)) c.todaySpend = g->getTotalSpend();
    }
    // Today counts as a day left: on the 21st of a 30-day month that is 10, so 300 left of the
    // limit allows 30 a day. With nothing left, the allowance keeps its default.
    const int days = date_utils::getLastDateOfMonth(today.year(), today.month()) - today.day() + 1;
    if (days > 0 && c.used < c.limit) c.allowance = Decimal::round(Decimal::div(Decimal::sub(c.limit, c.used), days), 2);
    return c;
}

}  // namespace budget_figures
