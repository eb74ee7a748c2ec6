#pragma once

#include "bean/Bill.h"

#include <QWidget>
#include <functional>

// What a bill row opens: the detail sheet's content and the screens behind
// its slide actions. The defaults are the detail sheet and the edit and
// delete handlers and the refund form. Tests reset to the defaults.
struct BillItemRoutes {
    // Content of the bill's detail sheet; the row shows it through showSheet.
    std::function<QWidget*(QWidget* sheetContext, const Bill& bill)> previewSheet;
    // The slide actions: refund (spending bills only), edit and delete.
    std::function<void(QWidget* from, const Bill& bill)> newRefund;
    std::function<void(QWidget* from, const Bill& bill)> editBill;
    std::function<void(QWidget* from, const Bill& bill)> deleteBill;

    static BillItemRoutes& instance();
    static BillItemRoutes defaults();
};
