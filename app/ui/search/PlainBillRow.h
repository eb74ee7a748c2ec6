#pragma once

#include "bean/Bill.h"

#include <QWidget>

class QLabel;

// A stand-in bill row: the bill's title (with its remark), its time and its
// amount in the bill colour. Screens make their rows through makeBillRow, so
// the full bill row can take its place in one spot.
class PlainBillRow : public QWidget {
    Q_OBJECT
public:
    PlainBillRow(const Bill& bill, bool fullDate, QWidget* parent = nullptr);

    const Bill& bill() const { return _bill; }
    QString titleText() const;
    QString timeText() const;
    QString amountText() const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    Bill _bill;
    bool _fullDate;
};

// A row for the bill; fullDate shows the date as well as the time.
QWidget* makeBillRow(const Bill& bill, bool fullDate, QWidget* parent);
