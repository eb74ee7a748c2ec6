#include "ui/home/month/month_rows.h"

#include "ui/bill/widget/bill_item.h"

#include <QLabel>

namespace month_rows {

QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    return l;
}

QWidget* buildBillGroup(QWidget* parent, const AbsBillGroup& group, std::function<void()> onTap, int topMargin) {
    return bill_item::buildBillGroup(parent, group, std::move(onTap), topMargin);
}

QWidget* buildBillItemRow(QWidget* parent, int position, const Bill& bill, double slideRatio, bool lastInGroup) {
    Bill shown = bill;
    shown.lastInGroup = lastInGroup;
    return bill_item::buildBillItemRow(position, shown, slideRatio, {}, parent);
}

}  // namespace month_rows
