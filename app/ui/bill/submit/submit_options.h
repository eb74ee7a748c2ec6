#pragma once

#include "bean/Bill.h"

#include <QDateTime>
#include <QString>
#include <optional>

// The texts and times of the entry screen's option chips and fee-or-coupon
// bar, apart from any widget.
namespace submit_options {

// The hint under the fee or coupon being typed: what actually leaves and
// arrives (transfers) or is spent, or why the value cannot be right.
// valueText and totalText are keypad texts.
QString getFeeOrCouponHint(bool feeMode, const QString& valueText, int billType, const QString& totalText);

// A closed fee or coupon chip: the name, with the value in parentheses when
// it is above 0 ("手续费(3.00)").
QString chipLabel(const QString& name, const QString& valueText);

// The time chip's text: "今天", "昨天", "前天", "MM-dd" this year, else
// "yyyy-MM-dd"; with the time of day, a blank and "HH:mm" after it.
QString printDate(const QDateTime& t, bool withTime, const QDateTime& now);

// The time a past day chosen without a time of day gets: just after that
// day's last synchronised bill (second + 1, at most 59), else the choice.
QDateTime billTimeAfter(const QDateTime& chosen, const std::optional<Bill>& lastOfDay);

}  // namespace submit_options
