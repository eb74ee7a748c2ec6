#pragma once

#include "bean/RangeBillList.h"

#include <QWidget>

class QLabel;

// The card over the search results: "搜索汇总", while more pages may follow
// the number of bills found with a help icon, and one line of totals.
class SearchSummaryWidget : public QWidget {
    Q_OBJECT
public:
    SearchSummaryWidget(const RangeBillListBase& results, bool hasMore, QWidget* parent = nullptr);

    // "支出:12.00 收入:3.00 报销:5.00 转账&还款:7.00 ", each part only when
    // its amount is above 0.
    static QString summaryText(const StatSet& stat);
    // The tips dialog on paged results.
    static void showMoreTips(QWidget* context);

protected:
    void paintEvent(QPaintEvent* e) override;
};
