/*
 * Turns a year's statistics into the figures and texts of the year card. The figures are first
 * copied from the statistics, then the installment plans may raise the largest spending, and
 * finally the items are built in display order with a verdict on the balance at the end. The year
 * must be set before plans are loaded, because it selects them.
 */
#include "ui/share/yearcard/YearCardConfig.h"

#include "account/AccountManager.h"
#include "bean/BillStatItem.h"
#include "bean/filter/BookFilter.h"
#include "core/Clock.h"
#include "database/InstallmentDao.h"
#include "generated/l10n.h"
#include "utils/date_utils.h"
#include "utils/money/Decimal.h"

#include <QDate>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace {

// A balance beyond this either way gives the rich or the poor verdict.
constexpr double kVerdictMargin = 10000;
// Amounts above a million are written in units of ten thousand.
constexpr double kShortFormAbove = 1000000;

QString asset(const char* name) { return QStringLiteral("assets/share/") + QLatin1String(name); }

}  // namespace

YearCardConfig YearCardConfig::fromTimeRangeStat(int year, const TimeRangeStatistics& stat) {
    YearCardConfig c;
    c.year = year;
    c.totalIncome = Decimal::add(Decimal::add(stat.totalincome.value_or(0), stat.totalbaoxiaoincome), stat.refundincome);
    c.totalSpend = Decimal::add(stat.totalspend.value_or(0), stat.totaltransfee);
    if (!stat.catebills.isEmpty()) {
        // The rows must already be ordered from largest to smallest. With a single row, both
        // categories are the same one.
        c.maxCategory = stat.catebills.first().category;
        c.minCategory = stat.catebills.last().category;
    }

    // Without a registration time the user counts as registered now.
    User user = AccountManager::user().value_or(User());
    c.dayCount = user.dayCount();
    c.registerTime = user.time.value_or(Clock::nowSec());

    // A digest that came with the statistics is preferred; otherwise the same figures are computed
    // from the bill list.
    const BillDigest bills = stat.billDigest ? *stat.billDigest : BillDigest::of(stat.billlist);
    c.billCount = int(bills.count);
    c.maxSpend = bills.maxSpend;
    c.recordDays = bills.days;
    c.minSpend = bills.minSpend.value_or(0);
    return c;
}

void YearCardConfig::applyInstallments(const QList<Installment>& plans, const BookFilter& books) {
    std::optional<double> largest;
    for (const Installment& plan : plans) {
        // A plan without a known book cannot be matched against the filter, so it is left out.
        if (!plan.data || !plan.data->category || !plan.data->category->bookId) continue;
        if (!books.contains(*plan.data->category->bookId)) continue;
        const double total = Decimal::add(plan.totalMoney, plan.totalFee);
        if (!largest || total > *largest) largest = total;
    }
    // Plans can only raise the figure. A plan of 6000 with a fee of 120 counts as 6120: it
    // replaces a largest spending of 5000 but leaves one of 8000 alone. The totals and the
    // smallest spending are not touched.
    if (largest && maxSpend < *largest) maxSpend = *largest;
}

void YearCardConfig::loadInstallments(const BookFilter& books) {
    applyInstallments(InstallmentDao().listByYear(AccountManager::userId(), year), books);
}

QString YearCardConfig::_beautyValue(double amount) {
    // The size is judged without the sign, so large negative amounts are shortened too. Exactly
    // 1000000 still gets the full money text.
    if (std::fabs(amount) > kShortFormAbove) {
        date_utils::ChartValueOptions options;
        options.withSign = false;
        return date_utils::formatChartValue(amount, options);
    }
    return date_utils::formatMoney(amount);
}

QList<CardDataItem> YearCardConfig::getItems() const {
    const S s = S::of();
    QList<CardDataItem> items;
    // A total of zero is shown; a negative one is left out, as is either total in the mode without
    // totals.
    if (dataMode == DATA_MODE_WITH_TOTALS && totalSpend >= 0) {
        items.append({asset("year_card_spend.png"), _beautyValue(totalSpend), s.total_spend()});
    }
    if (dataMode == DATA_MODE_WITH_TOTALS && totalIncome >= 0) {
        items.append({asset("year_card_income.png"), _beautyValue(totalIncome), s.total_income()});
    }
    // Missing only when the year had no category rows. A category without a name still gets its
    // item, with an empty value.
    if (maxCategory) {
        items.append({asset("year_card_max_category3.png"), maxCategory->name.value_or(QString()),
                      s.share_card_max_category()});
    }
    if (minCategory) {
        items.append({asset("year_card_min_category2.png"), minCategory->name.value_or(QString()),
                      s.share_card_min_category()});
    }
    items.append({asset("year_card_max_spend.png"), _beautyValue(maxSpend), s.share_card_max_spend()});
    items.append({asset("year_card_min_spend.png"), _beautyValue(minSpend), s.share_card_min_spend()});
    if (billCount > 0) {
        items.append({asset("year_card_count.png"), QString::number(billCount) + s.search_page_count_suffix(),
                      s.share_card_bill_count()});
    }
    if (recordDays > 0) {
        items.append({asset("year_card_record2.png"), QString::number(recordDays) + s.register_day_suffix(),
                      s.share_card_record_daycount()});
    }
    const auto verdict = getType();
    items.append({verdict.first, verdict.second, verdict.third});
    return items;
}

Triple<QString, QString, QString> YearCardConfig::getType() const {
    const S s = S::of();
    // The balance comes from the totals even when the card hides them. Income of 120000 against
    // spending of 95000 leaves 25000, the rich verdict; 50000 against 55000 leaves -5000, which
    // falls in the middle one.
    const double balance = Decimal::sub(totalIncome, totalSpend);
    if (balance > kVerdictMargin) {
        return {asset("year_card_type_rich.png"), s.share_card_type_rich(), s.share_card_type_rich_hint()};
    }
    if (balance <= -kVerdictMargin) {
        return {asset("year_card_type_poor.png"), s.share_card_type_poor(), s.share_card_type_poor_hint()};
    }
    return {asset("year_card_type_zero.png"), s.share_card_type_zero(), s.share_card_type_zero_hint()};
}
