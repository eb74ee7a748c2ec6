/*
 * Builds one bill row through the shared row builder, with the date switched on and the slide
 * ratio taken from the parent.
 */
#include "ui/search/PlainBillRow.h"

#include "responsive/Responsive.h"
#include "ui/bill/widget/bill_item.h"

QWidget* makeBillRow(const Bill& bill, bool fullDate, QWidget* parent) {
    BillItemOptions o;
    o.showDate = true;
    o.fullDate = fullDate;
    return bill_item::buildBillItemRow(0, bill, Responsive::getItemSlideRatio(parent), o, parent);
}
