/*
 * Turns a loaded month and its budgets into the values, colours and texts that the dashboard
 * charts and tables show. A month's bills first go through monthStatistics, whose result feeds
 * both the per-day sums of buildDailySpend and the rows and totals of computeCategoryStats. The
 * budget functions work apart from that, from a list of budgets alone. Inputs stay unchanged;
 * besides them the code reads the current book and the localised texts.
 */
#include "ui/home/dashboard/dashboard_compute.h"

#include "bean/BillStatItem.h"
#include "bean/filter/BookFilter.h"
#include "bean/filter/DateFilter.h"
#include "book/BookManager.h"
#include "ui/statistics/mvp/LocalStatHelper.h"
#include "generated/l10n.h"
#include "utils/date_utils.h"
#include "utils/money/Decimal.h"
#include "utils/money/money_format.h"

#include <algorithm>
#include <limits>

namespace dashboard {

const QList<QColor>& categoryPalette(qint64 categoryType) {
    static const QList<QColor> income = {
        QColor(0xFF00C853), QColor(0xFF0091EA), QColor(0xFF00BFA5), QColor(0xFFFF7043), QColor(0xFFFFAB00),
        QColor(0xFF00B0FF), QColor(0xFF00BFA5), QColor(0xFF42A5F5), QColor(0xFF5C6BC0), QColor(0xFF7E57C2),
        QColor(0xFFFF80AB), QColor(0xFF8C9EFF), QColor(0xFF607D8B)};
    static const QList<QColor> spend = {QColor(0xFFFD663F), QColor(0xFFFDA93D), QColor(0xFF28C384), QColor(0xFF92D66B),
                                        QColor(0xFF448AFF), QColor(0xFF03A9F4), QColor(0xFF00BFA5), QColor(0xFF80CBC4),
                                        QColor(0xFF8C9EFF), QColor(0xFFB388FF), QColor(0xFFFC65D5)};
    return categoryType == 1 ? income : spend;
}

QColor categoryColor(qint64 categoryType, int position) {
    const QList<QColor>& palette = categoryPalette(categoryType);
    // A negative position takes the first colour, as a negative remainder would index outside the
    // list. The spending palette has 11 colours, so position 13 gives colour 2.
    return palette[qMax(0, position) % palette.size()];
}

TimeRangeStatistics monthStatistics(const MonthBillList& list) {
    DateFilter month;
    month.year = list.year;
    month.month = list.month;
    const BookFilter books(BookManager::bookManager().currentBook());
    return LocalStatHelper().processStat(month, books, list.dayList.bills);
}

DailySpend buildDailySpend(const MonthBillList& list, const TimeRangeStatistics& stat,
                           const std::array<qint64, 2>& rangeInSec) {
    DailySpend out;
    const QDate first = date_utils::dateOfSeconds(rangeInSec[0]).date();
    const QDate last = date_utils::dateOfSeconds(rangeInSec[1]).date();
    // Days and sums grow together, so one index serves both lists. An invalid first date stays
    // invalid under addDays; the validity check keeps it from looping without end.
    for (QDate d = first; d.isValid() && d <= last; d = d.addDays(1)) {
        out.days << d;
        out.spend << 0.0;
    }
    for (int i = 0; i < stat.getDayStatCount(); ++i) {
        const DayStat& day = stat.getDayStat(i);
        if (!day.datetime) continue;
        // The distance from the first day is the index: in a month from 15 January to 14 February,
        // 1 February gets 17. Days outside the range are dropped, and entries for the same day add
        // up.
        const qint64 index = first.daysTo(date_utils::dateOfSeconds(*day.datetime).date());
        if (index >= 0 && index < out.spend.size()) out.spend[index] = Decimal::add(out.spend[index], day.getValue(0));
    }
    // The largest double means nothing found yet. Bills are not checked against the range here:
    // amounts 12, 0 and 3 give a largest of 12 and a smallest of 3.
    double smallest = std::numeric_limits<double>::max();
    for (const Bill& bill : list.dayList.bills) {
        // Spending, unreimbursed loss and fee: the sum a budget would count,
        // here in normal mode so bills left out of the sums have none.
        const double single = BillStatItem::fromBill2(bill, false).budgetUse();
        if (single > 0) {
            out.maxBill = qMax(out.maxBill, single);
            smallest = qMin(smallest, single);
        }
    }
    if (smallest < std::numeric_limits<double>::max()) out.minBill = smallest;
    return out;
}

QString dailyCaption(const DailySpend& daily) {
    QString text = S::of().stat_max_bill_money() + QStringLiteral(": ") + date_utils::formatMoney(daily.maxBill);
    if (daily.minBill)
        text += QLatin1Char(' ') + S::of().stat_min_bill_money() + QStringLiteral(": ") +
                date_utils::formatMoney(*daily.minBill);
    return text;
}

namespace {

// kind picks the value to compare: 0 for the spending list, 1 for the income list. Rows of equal
// value keep the order of the statistics.
void sortDescending(QList<CategoryStat>& rows, int kind) {
    std::stable_sort(rows.begin(), rows.end(), [kind](const CategoryStat& a, const CategoryStat& b) {
        return a.getValue(kind) > b.getValue(kind);
    });
}

}  // namespace

CategoryStats computeCategoryStats(const TimeRangeStatistics& stat) {
    CategoryStats out;
    // The totals come from the month's own sums, not from the rows below, so the rows need not add
    // up to them.
    out.totalSpend = Decimal::add(stat.totalspend.value_or(0), stat.totaltransfee);
    out.totalIncome = Decimal::add(Decimal::add(stat.totalincome.value_or(0), stat.totalbaoxiaoincome), stat.refundincome);
    for (const CategoryStat& row : stat.catebills) {
        if (row.getValue(0) > 0) out.spend << row;
    }
    for (const CategoryStat& row : stat.incatebills.value_or(QList<CategoryStat>())) {
        if (row.getValue(1) > 0) out.income << row;
    }
    sortDescending(out.spend, 0);
    sortDescending(out.income, 1);
    return out;
}

QList<CategoryStat> topRows(const QList<CategoryStat>& sorted, int count) {
    return sorted.mid(0, qMin(count, int(sorted.size())));
}

std::optional<QString> categoryRowText(const CategoryStat& stat) {
    if (!stat.category) return std::nullopt;
    return stat.category->name.value_or(QString()) + QStringLiteral("  ") + date_utils::formatMoney(stat.getValue());
}

QStringList budgetTableHeader() {
    return {QStringLiteral("分类"), QStringLiteral("账单数"), QStringLiteral("预算"), QStringLiteral("实际支出"),
            QStringLiteral("差额")};
}

namespace {

BudgetTableRow tableRow(const QString& name, const UserBudget& b) {
    const double diff = Decimal::sub(b.money, b.used);
    // The values follow the field order of BudgetTableRow. The last is true at a difference of 0
    // too: limit 100 with 100 used is marked, with 80 used it is not.
    return {name,
            QString::number(b.count),
            date_utils::formatMoney(b.money),
            date_utils::formatMoney(b.used),
            date_utils::formatMoney(diff),
            !(diff > 0)};
}

}  // namespace

BudgetTable buildBudgetTable(const QList<UserBudget>& budgets) {
    BudgetTable out;
    for (const UserBudget& b : budgets) {
        if (b.flag == UserBudget::FLAG_TOTAL) continue;
        const QString name = b.category ? b.category->name.value_or(QString()) : QStringLiteral("-");
        out.rows << tableRow(name, b);
    }
    for (const UserBudget& b : budgets) {
        if (!b.isTotal()) continue;
        out.total = tableRow(S::of().budget_total(), b);
        break;
    }
    return out;
}

BudgetCompareData buildBudgetCompare(const QList<UserBudget>& budgets) {
    BudgetCompareData out;
    // x advances for budgets without a category too, so the pair at index i stands at x = i + 1
    // and each label keeps to its own pair.
    int x = 1;
    for (const UserBudget& b : budgets) {
        out.pairs << std::array<double, 2>{b.used, b.money};
        if (b.category) out.labels.insert(x, b.category->name.value_or(QString()));
        out.upper = qMax(out.upper, qMax(b.used, b.money));
        out.lower = qMin(out.lower, qMin(b.used, b.money));
        ++x;
    }
    // Pairs (80, 100) and (150, 120) give bounds 0 and 150 and a step of 30.
    out.gridInterval = (out.upper - out.lower) / 5;
    return out;
}

QString budgetTooltipText(double used, double limit) {
    QString text = QStringLiteral("支出 ") + date_utils::formatMoney(used) + QLatin1Char('\n') + QStringLiteral("预算 ") +
                   date_utils::formatMoney(limit) + QLatin1Char('\n');
    if (used <= limit)
        text += QStringLiteral("可用 ") + date_utils::formatMoney(Decimal::sub(limit, used));
    else
        text += QStringLiteral("超额 ") + date_utils::formatMoney(Decimal::sub(used, limit));
    return text;
}

}  // namespace dashboard

namespace dashboard {

QColor rodColor(const CompareColors& colors, double value, int rodIndex, bool touched) {
    // An index other than 1 counts as rod 0. Touch is tested before the value, so a rod of value 0
    // in a touched group takes the touched colour.
    const int i = rodIndex == 1 ? 1 : 0;
    if (touched) return colors.touched[i];
    return value == 0 ? colors.zero : colors.bar[i];
}

}  // namespace dashboard
