#pragma once

#include "bean/Category.h"
#include "bean/Installment.h"
#include "bean/TimeRangeStatistics.h"
#include "utils/VNotifier.h"

#include <QList>
#include <QString>
#include <optional>

class BookFilter;

// One figure of the year card: its icon (an asset path; ".svg" is a vector
// image), the value and the label.
struct CardDataItem {
    QString icon;
    QString value;
    QString label;

    bool isSvg() const { return icon.endsWith(QStringLiteral(".svg")); }
};

// The figures of a year card, from the year's statistics (already ordered
// by TimeRangeStatistics::prepare) and the user's installment plans.
class YearCardConfig {
public:
    static constexpr int DATA_MODE_WITH_TOTALS = 1;
    static constexpr int DATA_MODE_WITHOUT_TOTALS = 2;

    int year = 0;
    // Income with reimbursement gains and refund surplus.
    double totalIncome = 0;
    // Spending with fees.
    double totalSpend = 0;
    int billCount = 0;
    // The first and the last spending category of the ordered rows.
    std::optional<Category> maxCategory;
    std::optional<Category> minCategory;
    // The logged-in user's registration, seconds.
    qint64 registerTime = 0;
    int dayCount = 1;
    int dataMode = DATA_MODE_WITH_TOTALS;
    // The largest and smallest single spending; both 0 without any.
    double maxSpend = 0;
    double minSpend = 0;
    // Distinct local days with bills.
    int recordDays = 0;

    static YearCardConfig fromTimeRangeStat(int year, const TimeRangeStatistics& stat);

    // A plan bought within the year in one of the books counts as one
    // spending of its whole amount with fee: the largest of them raises the
    // largest single spending.
    void applyInstallments(const QList<Installment>& plans, const BookFilter& books);
    // The same with the logged-in user's plans of the card's year.
    void loadInstallments(const BookFilter& books);

    // The figures in display order.
    QList<CardDataItem> getItems() const;
    // The verdict on the year's balance: icon, title and hint.
    Triple<QString, QString, QString> getType() const;
    // An amount as the card writes it: "250.0w" above a million, else the
    // money text without currency sign.
    static QString _beautyValue(double amount);
};
