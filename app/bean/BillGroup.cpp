/*
 * Builds the title and sums text for the headers of bill groups, mostly from the group's time in
 * seconds and its StatSet. Month and credit titles are kept after the first call, so a later
 * change to time or statement day does not reach them. Day titles are worked out on each call and
 * so follow the clock.
 */
#include "bean/BillGroup.h"

#include "bean/RangeBillList.h"
#include "core/Clock.h"
#include "generated/l10n.h"
#include "utils/date_utils.h"
#include "utils/money/CurrencyHelper.h"

using namespace date_utils;

namespace {

QString baseMoneyText(double value) {
    MoneyTextOptions options;
    options.currencySign = CurrencyHelper::getBaseCurrencySign();
    return formatMoney(value, options);
}

}  // namespace

QString AbsBillGroup::getTotal() const {
    const S s = S::of();
    QString text;
    const double spend = getTotalSpend();
    // A sum shows only when above zero, so negative sums are left out as well.
    if (spend > 0) text += s.spend_short() + QLatin1Char(':') + baseMoneyText(spend);
    const double income = getTotalIncome();
    if (income > 0) text += QLatin1Char(' ') + s.income_short() + QLatin1Char(':') + baseMoneyText(income);
    if (stat.baoxiao > 0) text += QLatin1Char(' ') + s.baoxiao() + QLatin1Char(':') + baseMoneyText(stat.baoxiao);
    return text;
}

QString BillGroupDay::getTitle() const {
    const QDateTime date = dateOfSeconds(time);
    const QString day = twoDigits(date.date().month()) + QLatin1Char('.') + twoDigits(date.date().day());
    const S s = S::of();
    QString suffix;
    if (isToday(time)) {
        suffix = s.date_today();
    } else if (isYesterday(time)) {
        suffix = s.date_yesterday();
    } else if (isTheDayBeforeYesterday(time)) {
        suffix = s.date_qiantian();
    } else {
        suffix = getWeekInCN(date);
    }
    return day + QLatin1Char(' ') + suffix;
}

QString BillGroupMonth::getTitle() const {
    if (!_title) {
        const QDate date = dateOfSeconds(time).date();
        const QString month = twoDigits(date.month()) + S::of().common_month();
        // Compared once, at the first call: a title built without its year stays that way after
        // New Year for as long as the object lives.
        const bool thisYear = date.year() == Clock::now().toLocalTime().date().year();
        _title = thisYear ? month : QString::number(date.year()) + QLatin1Char('-') + month;
    }
    return *_title;
}

QString BillGroupCredit::getTitle() const {
    if (!_title) {
        // Shows the statement month, which can differ from the month of the bill's own time.
        _title = twoDigits(RangeBillListCredit::getStartCreditMonth(time, stateDate, stateIn)) + S::of().common_month();
    }
    return *_title;
}

// Unlike the base version, both parts appear even when zero, and no base currency sign is passed
// to formatMoney.
QString BillGroupCredit::getTotal() const {
    const S s = S::of();
    return s.inflow() + QLatin1Char(':') + formatMoney(stat.assetInflow()) + QLatin1Char(' ') + s.outflow() +
           QLatin1Char(':') + formatMoney(stat.assetOutflow());
}

QString BillGroupCredit::getDateRange() const {
    // From here on stateDate is at least 2, so lastDay is at least 1 even when the statement day
    // itself is left out.
    if (stateDate <= 1) return {};
    const QDate date = dateOfSeconds(time).date();
    const int endMonth = RangeBillListCredit::getStartCreditMonth(time, stateDate, stateIn);
    const int startMonth = endMonth == 1 ? 12 : endMonth - 1;
    // With statement day 5 and an April statement, the period is 03/06 - 04/05 when that day is
    // included and 03/05 - 04/04 when it is not.
    const int firstDay = stateIn ? stateDate + 1 : stateDate;
    const int lastDay = stateIn ? stateDate : stateDate - 1;

    // The period starts in the month before the statement month; a first
    // day that month lacks moves the start to the 1st of the statement month.
    const int startYear = startMonth > date.month() ? date.year() - 1 : date.year();
    // Statement day 30, included, gives firstDay 31. February has no such day, so the March
    // statement runs 03/01 - 03/30. The year matters here only for the length of February.
    const bool startFits = firstDay <= getLastDateOfMonth(startYear, startMonth);
    const int fromMonth = startFits ? startMonth : endMonth;
    const int fromDay = startFits ? firstDay : 1;
    // The last day never passes the end of the statement month in its own
    // year (statement day 31 ends on 28 February, not "02/30").
    const int endYear = endMonth < date.month() ? date.year() + 1 : date.year();
    const int toDay = std::min(lastDay, getLastDateOfMonth(endYear, endMonth));

    return twoDigits(fromMonth) + QLatin1Char('/') + twoDigits(fromDay) + QStringLiteral(" - ") + twoDigits(endMonth) +
           QLatin1Char('/') + twoDigits(toDay);
}

QString BillGroupDebt::getTitle() const { return S::of().bill_list_title(); }

QString BillGroupSingle::getTitle() const { return S::of().bill_count_suffix(); }
