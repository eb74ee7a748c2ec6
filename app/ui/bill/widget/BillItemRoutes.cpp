/*
 * Connects bill rows to the screens they open through one shared, replaceable set of functions.
 */
#include "ui/bill/widget/BillItemRoutes.h"

#include "ui/bill/bill_handler.h"
#include "ui/bill/subpage/BillPreviewSheet.h"
#include "ui/refund/RefundSubmitPage.h"

namespace {

QWidget* showPreview(QWidget* sheetContext, const Bill& bill) { return new BillPreviewSheet(bill, sheetContext); }

void openEditor(QWidget* from, const Bill& bill) { bill_handler::onEditBill(from, bill); }

void askToDelete(QWidget* from, const Bill& bill) { bill_handler::onDeleteBill(from, bill); }

void openRefund(QWidget* from, const Bill& bill) { RefundSubmitPage::newRefund(from, bill); }

}  // namespace

BillItemRoutes& BillItemRoutes::instance() {
    static BillItemRoutes routes = defaults();
    return routes;
}

// The order must match the struct's fields. Refund, edit and delete share one signature, so a swap
// would compile and run the wrong action.
BillItemRoutes BillItemRoutes::defaults() { return {showPreview, openRefund, openEditor, askToDelete}; }
