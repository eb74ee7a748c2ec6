#pragma once

#include "bean/Asset.h"
#include "ui/asset/preview/AssetStat.h"
#include "ui/widget/TapArea.h"

#include <QString>
#include <functional>

// The pieces of the debts list, shared with the ordering of debts.
namespace debt_loan_view {

// What is still owed on a record (or to the user), without sign or
// currency: never below zero.
QString outstandingText(const Asset& record);

// The summary card's figures: the remaining amount, the total lent or
// borrowed, and the settled share (0 to 1) of that total.
struct Summary {
    double remaining = 0;
    double total = 0;
    double settled = 0;
    int count = 0;
};
Summary summaryOf(qint64 stype, const AssetStat& stat);
// The settled share as the ring's centre shows it: "26.67%".
QString percentText(double settled);

}  // namespace debt_loan_view

// One debt record: its name, start date and the not-counted tag on the
// left, the outstanding amount and an arrow on the right. A tap opens the
// record.
class DebtLoanItemWidget : public TapArea {
    Q_OBJECT
public:
    DebtLoanItemWidget(const Asset& record, bool compact = false, QWidget* parent = nullptr);
    const Asset& record() const { return _record; }

    // The row as a list shows it: with a sort call-back it slides open (or
    // right-clicks) to "排序".
    static QWidget* build(QWidget* parent, const Asset& record, std::function<void(const Asset&)> onTap,
                          std::function<void(const Asset&)> sortCallback, bool compact = false);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    Asset _record;
};

// The card above the open list: what is left to pay or collect, how many
// records and their total, and a ring of the settled share.
class DebtLoanHeaderWidget : public QWidget {
    Q_OBJECT
public:
    DebtLoanHeaderWidget(qint64 stype, const AssetStat& stat, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* e) override;
};

// The settled share drawn as a ring in the colour of spending (borrowed) or
// income (lent) over a faint track, the percentage in its centre.
class DebtLoanRing : public QWidget {
    Q_OBJECT
public:
    DebtLoanRing(double settled, bool borrowed, int size, QWidget* parent = nullptr);
    double settled() const { return _settled; }
    QString centreText() const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    double _settled;
    bool _borrowed;
};
