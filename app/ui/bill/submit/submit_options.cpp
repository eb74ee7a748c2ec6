/*
 * Turns the raw keypad texts and times of a bill being entered into what the option chips and the
 * hint bar show. Amounts arrive as text and go through CalculatePanelState::calculateValue first,
 * and differences are taken with Decimal::sub. Nothing is kept between calls: the result depends
 * on the arguments and the current language.
 */
#include "ui/bill/submit/submit_options.h"

#include "generated/l10n.h"
#include "ui/bill/widget/CalculatePanelState.h"
#include "utils/money/Decimal.h"
#include "utils/money/money_format.h"

#include <algorithm>

namespace submit_options {

QString getFeeOrCouponHint(bool feeMode, const QString& valueText, int billType, const QString& totalText) {
    const S s = S::of();
    const double v = CalculatePanelState::calculateValue(valueText);
    const double total = CalculatePanelState::calculateValue(totalText);
    const auto money = [](double x) { return date_utils::formatMoney(x); };
    if (Bill::isAllTransfer(billType)) {
        // Tested before the neutral hint, so a fee of 5 with no total yet already gives the error.
        if (v > total)
            return feeMode ? s.bill_fee_can_not_than_total_money() : s.bill_coupon_can_not_than_total_money();
        if (total <= 0 || v <= 0) return feeMode ? s.fee_for_transfer_hint() : s.coupon_hint_transfer();
        // With a total of 100 and a value of 2, a fee gives out 100 and in 98, a coupon gives out
        // 98 and in 100.
        const double out = feeMode ? total : Decimal::sub(total, v);
        const double in = feeMode ? Decimal::sub(total, v) : total;
        return s.transfer_out_real() + money(out) + QStringLiteral(", ") + s.transfer_in() + money(in);
    }
    if (feeMode || v <= 0 || total <= 0) return s.coupon_hint_spend();
    if (v > total) return s.bill_coupon_can_not_than_total_money();
    return s.spend_real() + money(Decimal::sub(total, v));
}

QString chipLabel(const QString& name, const QString& valueText) {
    const double v = CalculatePanelState::calculateValue(valueText);
    // Written as a negation so that NaN also yields the bare name.
    if (!(v > 0)) return name;
    date_utils::MoneyTextOptions o;
    o.withThousands = false;
    return name + QLatin1Char('(') + date_utils::formatMoney(v, o) + QLatin1Char(')');
}

QString printDate(const QDateTime& t, bool withTime, const QDateTime& now) {
    // Counts calendar days, not 24-hour spans: 23:59 yesterday is 1 day ago at 00:01. A future day
    // is negative and falls through to the date formats.
    const qint64 days = t.date().daysTo(now.date());
    QString day;
    if (days == 0)
        day = QStringLiteral("今天");
    else if (days == 1)
        day = QStringLiteral("昨天");
    else if (days == 2)
        day = QStringLiteral("前天");
    else if (t.date().year() == now.date().year())
        day = t.toString(QStringLiteral("MM-dd"));
    else
        day = t.toString(QStringLiteral("yyyy-MM-dd"));
    if (withTime) day += QLatin1Char(' ') + t.toString(QStringLiteral("HH:mm"));
    return day;
}

QDateTime billTimeAfter(const QDateTime& chosen, const std::optional<Bill>& lastOfDay) {
    if (!lastOfDay || lastOfDay->time <= 0) return chosen;
    const QDateTime last = QDateTime::fromSecsSinceEpoch(lastOfDay->time);
    const QTime at = last.time();
    // The cap keeps the time valid and within the minute: 10:20:30 becomes 10:20:31, 10:20:59
    // stays.
    return QDateTime(last.date(), QTime(at.hour(), at.minute(), std::min(at.second() + 1, 59)));
}

}  // namespace submit_options
