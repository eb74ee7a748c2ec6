/*
 * Works out the figures, texts and layout choices of the budget widgets in free functions that
 * keep no state. Sums, differences and shares of money go through Decimal rather than plain double
 * arithmetic. Where a period is involved, a month below 1 stands for the whole year, and title,
 * refresh key and period comparison all keep to that.
 */
#include "ui/budget/budget_math.h"

#include "bean/filter/DateFilter.h"
#include "generated/l10n.h"
#include "utils/money/money_format.h"
#include "utils/money/Decimal.h"

#include <algorithm>
#include <cmath>

namespace budget_math {

// Spending 25 of 100 gives rest 75 and fraction 0.75; spending 120 gives rest -20, amount 20 and a
// full ring. The clamp matters when used is negative, as the share would exceed 1. With nothing
// spent and no limit, fraction keeps its default.
Gauge gauge(double used, double limit) {
    Gauge g;
    g.rest = Decimal::sub(limit, used);
    g.overspent = g.rest < 0;
    g.amount = std::abs(g.rest);
    if (g.overspent) {
        g.fraction = 1;
    } else if (limit > 0) {
        g.fraction = std::clamp(Decimal::div(g.rest, limit), 0.0, 1.0);
    }
    return g;
}

QString gaugeAmountText(double amount) {
    // The cents stay, also on whole amounts: the figures beside the ring
    // keep theirs, and "2740" beside "2733.40" reads as another kind of sum.
    return date_utils::formatMoney(amount);
}

double totalUsed(const UserBudget& total) { return total.getTotalUsed(); }

QString totalSummary(const UserBudget* total) {
    const S& s = S::of();
    if (!total) return s.budget_not_set();
    QString text = s.budget_total_prefix() + QLatin1Char(':') + date_utils::formatMoney(total->money);
    const double used = totalUsed(*total);
    if (used > 0) text += QStringLiteral(" | ") + s.budget_total_spend_prefix() + QLatin1Char(':') + date_utils::formatMoney(used);
    return text;
}

QString categorySummary(const UserBudget& budget) {
    const S& s = S::of();
    QString text = s.budget_total_prefix() + QLatin1Char(':') + date_utils::formatMoney(budget.money);
    if (budget.count >= 1) text += QStringLiteral(" | ") + QString::number(budget.count) + s.budget_count_suffix();
    return text;
}

int categoryInset(const UserBudget& budget) {
    constexpr int kEdge = 16, kIcon = 34, kGap = 12;
    // A child starts at 62 (16 + 34 + 12), past its parent's icon.
    return budget.isChildCategory() ? kEdge + kIcon + kGap : kEdge;
}

bool dividerBelow(const UserBudget& budget, bool lastRow) {
    if (lastRow) return false;
    if (budget.isChildCategory()) return budget.lastChild;
    // A parent with children has no line, so the group stays together until its last child draws
    // one.
    return !(budget.isParentCategory() && budget.hasChildren);
}

double projectedCategorySum(double totalCateLimit, double value, double current) {
    // Takes out the limit being replaced: 500 in all, changed from 50 to 80, gives 530.
    return Decimal::add(totalCateLimit, Decimal::sub(value, current));
}

QString manageTitle(int year, int month, int currentYear) {
    const S& s = S::of();
    if (year <= 0) return s.budget_manage_title();
    if (month < 1) return QString::number(year) + s.budget_year();
    const QString mm = QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
    if (year == currentYear) return mm + s.budget_month();
    return QString::number(year) + QLatin1Char('-') + mm + s.budget_month();
}

QString refreshKey(const DateFilter& filter) {
    const QString value = filter.month >= 1 ? QStringLiteral("%1,%2").arg(filter.year).arg(filter.month)
                                            : QString::number(filter.year);
    return QStringLiteral("budget_refresh_time_") + value;
}

bool samePeriod(const DateFilter& a, const DateFilter& b) {
    const bool aMonth = a.month >= 1, bMonth = b.month >= 1;
    // Months are compared only when both filters have one, so months 0 and -1 of one year match.
    return a.year == b.year && aMonth == bMonth && (!aMonth || a.month == b.month);
}

double swipeFraction(bool desktop, bool phone) { return desktop ? 0.2 : (phone ? 0.5 : 0.3); }

}  // namespace budget_math
