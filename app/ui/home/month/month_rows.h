#pragma once

#include "bean/Bill.h"
#include "bean/BillGroup.h"

#include <QWidget>
#include <functional>

// The rows of the home month lists. The list makes every row through these
// two functions only; they hand over to the shared bill rows and headers.
class QLabel;

namespace month_rows {

// A label that shows its text as it is (never as rich text).
QLabel* plainLabel(const QString& text, QWidget* parent);

// A day header: the day's title and sums on the card, rounded on top; a
// tap runs onTap. topMargin is the space above the row.
QWidget* buildBillGroup(QWidget* parent, const AbsBillGroup& group, std::function<void()> onTap, int topMargin = 12);
// One bill, as every bill list shows it.
QWidget* buildBillItemRow(QWidget* parent, int position, const Bill& bill, double slideRatio, bool lastInGroup);

}  // namespace month_rows
