/*
 * Turns a plan's totals, period count and start date into per-period amounts, booking dates and
 * preview bills. Amounts become whole cents in toCents(), are split there and turn back into
 * doubles only at the end, so no fraction of a cent gets lost between periods. The form's tips and
 * generatePlanBills() both rest on splitCents(), which makes a tip and the preview agree. The
 * count of done periods takes its dates from periodTime(), as the bills do.
 */
#include "ui/installment/installment_utils.h"

#include "utils/date_utils.h"
#include "utils/money/Decimal.h"
#include "utils/money/money_format.h"

#include <algorithm>
#include <cmath>

namespace installment_utils {

namespace detail {

double centsToAmount(qint64 cents) { return Decimal::round(static_cast<double>(cents) / 100.0, 2); }

// |a| / n rounded to a whole number, halves away from zero, with a's sign.
qint64 roundedQuotient(qint64 a, qint64 n) {
    // Adding n before dividing by 2n rounds the half up without floating point: 5 over 2 becomes
    // (10 + 2) / 4 = 3. n must be positive.
    const qint64 mag = (2 * (a < 0 ? -a : a) + n) / (2 * n);
    return a < 0 ? -mag : mag;
}

std::optional<QString> descInfo(qint64 principal, qint64 interest) {
    const QString p = QStringLiteral("本金 ") + date_utils::formatMoney(centsToAmount(principal));
    const QString i = QStringLiteral("利息 ") + date_utils::formatMoney(centsToAmount(interest));
    if (principal > 0 && interest > 0) return p + QStringLiteral(" + ") + i;
    if (principal > 0) return p;
    if (interest > 0) return i;
    return std::nullopt;
}

}  // namespace detail

// The product can fall just short of a whole number: 0.29 * 100.0 is slightly below 29, and
// llround brings it back to 29 where a cast would give 28.
qint64 toCents(double amount) { return std::llround(Decimal::round(amount, 2) * 100.0); }

std::array<qint64, 2> splitCents(qint64 totalCents, qint64 count, const QString& lefttype) {
    const bool first = lefttype == QLatin1String("first");
    const bool last = lefttype == QLatin1String("last");
    const bool rndf = lefttype == QLatin1String("rndf");
    const bool rnd = lefttype == QLatin1String("rnd");
    if (!(first || last || rndf || rnd) || count < 1) return {0, 0};
    // Truncation toward zero, as C++ division does.
    const qint64 t = totalCents / count;
    if (totalCents % count == 0) return {t, t};
    // One period takes what the other count - 1 leave over. For 20000 cents over 3, t is 6666 and
    // the rest 6668; with the rounded share 6667 below, the rest is 6666.
    const qint64 restT = totalCents - t * (count - 1);
    if (first) return {restT, t};
    if (last) return {t, restT};
    const qint64 r = detail::roundedQuotient(totalCents, count);
    const qint64 restR = totalCents - r * (count - 1);
    // Rounding up can overshoot on tiny totals: 3 cents over 5 periods round to 1 each, leaving
    // -1. The truncated split then steps in and gives 3 and 0.
    if (rndf) return restR >= 0 ? std::array<qint64, 2>{restR, r} : std::array<qint64, 2>{restT, t};
    return restR >= 0 ? std::array<qint64, 2>{r, restR} : std::array<qint64, 2>{t, restT};
}

std::array<double, 2> getInstallmentLeftValue(double total, qint64 count, const QString& lefttype) {
    const auto c = splitCents(toCents(total), count, lefttype);
    return {detail::centsToAmount(c[0]), detail::centsToAmount(c[1])};
}

QDateTime periodTime(qint64 startInSec, int index) {
    const QDateTime start = QDateTime::fromSecsSinceEpoch(startInSec);
    if (index <= 0) return start;
    const QDate d0 = start.date();
    // Steps from the first of the start's month, so a short month doesn't shift later ones: a
    // start on 31 January 2025 gives 28 February, then 31 March.
    const QDate month = QDate(d0.year(), d0.month(), 1).addMonths(index);
    const int day = std::min(d0.day(), date_utils::getLastDateOfMonth(month.year(), month.month()));
    return QDateTime(QDate(month.year(), month.month(), day), QTime(0, 0));
}

QList<Bill> generatePlanBills(const Installment& installment) {
    QList<Bill> bills;
    const qint64 n = installment.totalCount.value_or(0);
    if (n < 1) return bills;
    const QString lefttype = installment.data ? installment.data->lefttype.value_or(QString()) : QString();
    const QString feetype = installment.data ? installment.data->feetype.value_or(QString()) : QString();
    const qint64 fee = toCents(installment.totalFee);
    const auto p = splitCents(toCents(installment.totalMoney), n, lefttype);
    const auto f = splitCents(fee, n, lefttype);
    const bool remainderFirst = lefttype == QLatin1String("first") || lefttype == QLatin1String("rndf");
    const bool remainderLast = lefttype == QLatin1String("last") || lefttype == QLatin1String("rnd");
    const qint64 rows = std::min<qint64>(n, kMaxPlanRows);
    const qint64 start = installment.startInSec.value_or(0);
    bills.reserve(static_cast<int>(rows));
    for (int i = 0; i < rows; ++i) {
        const bool isFirst = i == 0;
        // Compared with n, not with rows: a plan of 200 periods cut to 120 rows must not show the
        // last period's remainder or fee in its final row.
        const bool isLast = i == n - 1;
        qint64 principal = 0;
        qint64 interest = 0;
        if (remainderFirst || remainderLast) {
            principal = remainderFirst ? (isFirst ? p[0] : p[1]) : (isLast ? p[1] : p[0]);
            if (feetype == QLatin1String("ave"))
                interest = remainderFirst ? (isFirst ? f[0] : f[1]) : (isLast ? f[1] : f[0]);
            else if (feetype == QLatin1String("first"))
                interest = isFirst ? fee : 0;
            else if (feetype == QLatin1String("last"))
                interest = isLast ? fee : 0;
        }
        Bill bill;
        bill.type = Bill::TYPE_SPEND;
        bill.status = 1;
        bill.time = periodTime(start, i).toSecsSinceEpoch();
        bill.money = detail::centsToAmount(principal + interest);
        if (installment.data) {
            bill.category = installment.data->category;
            bill.remark = installment.data->remark;
        }
        bill.cateid = (bill.category && bill.category->id) ? *bill.category->id : -1;
        bill.descinfo = detail::descInfo(principal, interest);
        bills.append(std::move(bill));
    }
    return bills;
}

QDate getInstallmentNextRepeatDate(qint64 startInSec, const QDateTime& now) {
    const QDateTime start = QDateTime::fromSecsSinceEpoch(startInSec);
    const int s = start.date().day();
    // Before the start, the start date itself is the base. Its day counts as reached, so the
    // result falls in the month after the start.
    const QDate base = now < start ? start.date() : now.date();
    // The booking day of base's own month counts as booked once reached.
    const int bookingDay = std::min(s, base.daysInMonth());
    const QDate month = QDate(base.year(), base.month(), 1).addMonths(base.day() < bookingDay ? 0 : 1);
    return QDate(month.year(), month.month(), std::min(s, month.daysInMonth()));
}

qint64 periodsDone(qint64 startInSec, const QDate& today, qint64 totalCount) {
    qint64 done = 0;
    // Dates rise with the index, so the first one not before today ends the count. A period due
    // today is therefore not yet counted.
    while ((totalCount < 1 || done < totalCount) && periodTime(startInSec, static_cast<int>(done)).date() < today)
        ++done;
    return done;
}

}  // namespace installment_utils
