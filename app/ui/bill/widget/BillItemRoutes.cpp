#include "ui/bill/widget/BillItemRoutes.h"

#include "ui/bill/bill_handler.h"
#include "ui/bill/subpage/BillPreviewSheet.h"

#include <QDebug>

namespace {

QWidget* showPreview(QWidget* sheetContext, const Bill& bill) { return new BillPreviewSheet(bill, sheetContext); }

void openEditor(QWidget* from, const Bill& bill) { bill_handler::onEditBill(from, bill); }

void askToDelete(QWidget* from, const Bill& bill) { bill_handler::onDeleteBill(from, bill); }

// Until the refund form exists.
void notBuilt(QWidget*, const Bill& bill) { qDebug() << "bill action not available yet for bill" << bill.id; }

}  // namespace

BillItemRoutes& BillItemRoutes::instance() {
    static BillItemRoutes routes = defaults();
    return routes;
}

BillItemRoutes BillItemRoutes::defaults() { return {showPreview, notBuilt, openEditor, askToDelete}; }
