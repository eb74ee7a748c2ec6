/*
 * Makes the choices of the home month screens from plain arguments, so that the widgets only have
 * to draw the results. The calendar amounts work in two passes: calendarAmountForm writes every
 * day in one form after another through calendarMoneyLines until the caller's fits accepts them
 * all, and the cells are then written in that form. Texts also depend on the current language and
 * currency sign. RefreshGate is the one piece that keeps state between calls.
 */
#include "ui/home/month/month_logic.h"

#include "bean/Book.h"
#include "bean/filter/DateFilter.h"
#include "build_settings.h"
#include "generated/l10n.h"
#include "utils/date_utils.h"
#include "utils/money/CurrencyHelper.h"
#include "utils/money/money_format.h"

#include <QDate>
#include <algorithm>
#include <cmath>

namespace home_month {

// The order of the pushes is the order of the rows. Logged out with bills but nothing reimbursable
// gives header, login hint, budget and weekly.
std::vector<int> headItems(bool loggedIn, bool monthEmpty, double reimbursable) {
    if (!loggedIn && monthEmpty) return {kWelcome};
    std::vector<int> rows{kHeader};
    if (!loggedIn) rows.push_back(kLoginHint);
    rows.push_back(kBudget);
    rows.push_back(kWeekly);
    if (reimbursable > 0) rows.push_back(kBaoXiao);
    if (monthEmpty) rows.push_back(kEmptyMonth);
    return rows;
}

bool inMonth(const Bill& bill, const DateFilter& month, const std::optional<BookConfig>& config) {
    const auto range = BookConfig::getTimeRangeByDateFilter(month, config);
    return bill.time >= range[0] && bill.time <= range[1];
}

qint64 newBillTimeOfGroup(qint64 groupTime) { return groupTime + 2; }

QString monthChooserTitle(int year, int month, const std::function<std::optional<QString>(int, int)>& titleBuilder) {
    // A builder may decline a month by returning nullopt, which falls through to the numeric
    // title.
    if (titleBuilder) {
        if (auto text = titleBuilder(year, month)) return *text;
    }
    return QStringLiteral("%1-%2").arg(year).arg(date_utils::twoDigits(month));
}

// Counts months from year 0, so a step over the year's end needs no special case: 2024, 1, -1
// gives index 24287, which is year 2023 and month 11 + 1 = 12. The index must not be negative, as
// C++ division rounds towards zero.
std::pair<int, int> stepMonth(int year, int month, int delta) {
    const int index = year * 12 + (month - 1) + delta;
    return {index / 12, index % 12 + 1};
}

// Qt numbers Monday as 1, so subtracting 1 gives 0 to 6 blanks. March 2024 starts on a Friday: 4
// blanks and 31 days.
CalendarGrid calendarGrid(int year, int month) {
    return {QDate(year, month, 1).dayOfWeek() - 1, date_utils::getLastDateOfMonth(year, month)};
}

// The first match wins, so the upper limits must be tested from the widest down: 1400 gives 1.1. A
// width of exactly 1100 still gets 0.85.
double calendarCellRatio(int w) {
    if (w < 930) return 0.7;
    if (w < 960) return 0.75;
    if (w > 1500) return 1.35;
    if (w > 1300) return 1.1;
    if (w > 1100) return 1.0;
    return 0.85;
}

static QString calendarAmount(double value, AmountForm form) {
    date_utils::MoneyTextOptions o;
    o.withThousands = false;
    if (form == AmountForm::Cents) return date_utils::formatMoney(value, o);
    if (form == AmountForm::Whole) {
        o.decimals = 0;
        return date_utils::formatMoney(value, o);
    }
    // Every amount of the grid in the grid's one unit, small ones too: the
    // cells are compared at a glance, and "9.0k" beside "1.0w" reads as the
    // larger of the two.
    const bool tenThousands = form == AmountForm::TenThousands;
    // The test below uses rounded tenths, so 9960 (9.96 thousands, 99.6 tenths, rounded to 100)
    // already loses its decimal, while 9940 keeps one.
    const double inUnit = std::round(value) / (tenThousands ? 10000 : 1000);
    // One decimal below ten units, none from there ("1.5k", "12k"), so the
    // finer unit fits more grids.
    o.decimals = std::round(std::fabs(inUnit) * 10) >= 100 ? 0 : 1;
    o.keepInt = true;
    return date_utils::formatMoney(inUnit, o) + QLatin1Char(tenThousands ? 'w' : 'k');
}

std::vector<MoneyLine> calendarMoneyLines(double spend, double income, AmountForm form) {
    std::vector<MoneyLine> lines;
    if (spend > 0) lines.push_back({QStringLiteral("-") + calendarAmount(spend, form), true});
    if (income > 0) lines.push_back({QStringLiteral("+") + calendarAmount(income, form), false});
    return lines;
}

AmountForm calendarAmountForm(const std::vector<std::pair<double, double>>& days,
                              const std::function<bool(const QString&)>& fits) {
    for (const AmountForm form : {AmountForm::Cents, AmountForm::Whole, AmountForm::Thousands}) {
        // A single line that does not fit rejects the form for the whole grid. With no days, or no
        // amounts above 0, the first form passes.
        const bool all = std::all_of(days.begin(), days.end(), [&](const std::pair<double, double>& day) {
            const auto lines = calendarMoneyLines(day.first, day.second, form);
            return std::all_of(lines.begin(), lines.end(), [&](const MoneyLine& l) { return fits(l.text); });
        });
        if (all) return form;
    }
    return AmountForm::TenThousands;
}

int toggledDay(int selected, int tapped) { return selected == tapped ? -1 : tapped; }

static QString money(double v) {
    date_utils::MoneyTextOptions o;
    o.currencySign = CurrencyHelper::getCommonCurrencySign();
    return date_utils::formatMoney(v, o);
}

QString baoxiaoText(double total, double notYet) {
    const S& s = S::of();
    const QString status = notYet > 0 ? s.baoxiao_not_short() + QLatin1Char(':') + money(notYet) : s.baoxiao_has_done();
    return status + QLatin1Char(' ') + s.baoxiao_total() + QLatin1Char(':') + money(total);
}

// A cover in use that is present but empty is returned as it is; showsPicture is what turns it
// down.
QString headerCover(bool loggedIn, const std::optional<QString>& coverInUse, const Book& currentBook) {
    if (!loggedIn) return QString::fromUtf8(build_settings::kDefaultHeaderImage);
    if (coverInUse) return *coverInUse;
    return currentBook.getCover();
}

bool showsPicture(const std::optional<QString>& address) {
    return address && !address->isEmpty() && *address != QLatin1String("--") && *address != QLatin1String("-");
}

QString headerStripText(const MonthBillList& list) {
    const S& s = S::of();
    return s.month_income() + QStringLiteral(": ") + money(list.totalIncome()) + QStringLiteral("  ") + s.month_spend() +
           QStringLiteral(": ") + money(list.totalSpend());
}

QString headerBalanceText(const MonthBillList& list) { return money(list.getYuE()); }

// A refused pull does not move _last, so pulling repeatedly does not prolong the wait. After one
// accepted at 10000, 11500 is refused and 12000 passes.
bool RefreshGate::accept(qint64 nowMs) {
    if (nowMs - _last <= 1999) return false;
    _last = nowMs;
    return true;
}

}  // namespace home_month
