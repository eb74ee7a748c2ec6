#pragma once

#include "bean/BookConfig.h"
#include "bean/MonthBillList.h"

#include <QDate>
#include <QString>
#include <optional>

// The arithmetic of the home budget cards on the month's total budget.
namespace budget_figures {

struct TotalBudget {
    bool exists = false;
    double limit = 0;  // L
    double used = 0;   // U
    double rest() const;  // L - U
    bool overspent() const { return rest() < 0; }
};
// L and U of the month list's total budget (none: limit and use 0). A total
// no larger than its category budgets counts only their use.
TotalBudget totalOf(const MonthBillList& list);

// The phone card.
struct PhoneCard {
    QString leftText;   // with the daily allowance when there is one
    QString a11yLeft;   // without it
    QString rightText;
    double fraction = 0;  // F: share still available, or used / limit when overspent
    double fill = 0;      // the bar: F, at most 1
    bool spendColour = false;
};
PhoneCard phoneCard(const MonthBillList& list, const std::optional<BookConfig>& config, qint64 nowSec);

// A ring gauge of used against limit (see budget_math::gauge): overflow is
// a negative rest, the fraction stays within 0..1.
struct Gauge {
    double fraction = 0;
    bool overflow = false;
    double amount = 0;  // |limit - used|
};
Gauge gauge(double used, double limit);
// The gauge's centre amount, with its two decimals.
QString gaugeAmountText(double amount);

// The desktop card's figures.
struct DesktopCard {
    double limit = 0;
    double used = 0;
    bool currentMonth = false;
    double todaySpend = 0;  // T
    double allowance = 0;   // A
};
DesktopCard desktopCard(const MonthBillList& list, const QDate& today);

QString money(double value);

}  // namespace budget_figures
