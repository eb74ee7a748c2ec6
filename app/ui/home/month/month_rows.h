#pragma once

#include "bean/Bill.h"
#include "bean/BillGroup.h"

#include <QWidget>
#include <functional>

// The rows of the home month lists. The bill row is a plain stand-in for
// the shared bill row (title, time and amount); the list makes every row
// through these two functions only, so the shared rows replace them here.
class QLabel;

namespace month_rows {

// A label that shows its text as it is (never as rich text).
QLabel* plainLabel(const QString& text, QWidget* parent);

// A day header: the day's title and sums on the card, rounded on top; a
// tap runs onTap. topMargin is the space above the row.
QWidget* buildBillGroup(QWidget* parent, const AbsBillGroup& group, std::function<void()> onTap, int topMargin = 12);
// One bill: its title, its time and its amount in the bill's colour.
QWidget* buildBillItemRow(QWidget* parent, int position, const Bill& bill, double slideRatio, bool lastInGroup);

}  // namespace month_rows

class BillRowWidget : public QWidget {
    Q_OBJECT
public:
    BillRowWidget(const Bill& bill, bool lastInGroup, QWidget* parent = nullptr);
    const Bill& bill() const { return _bill; }

private:
    Bill _bill;
};
