#include "ui/bill/widget/BillItemRoutes.h"

#include "ui/base/drawing.h"
#include "ui/bill/BillViewHelper.h"
#include "ui/bill/widget/SpanTextView.h"

#include <QDebug>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Until the detail sheet exists: the bill's title and amount.
QWidget* standInPreview(QWidget* sheetContext, const Bill& bill) {
    auto* box = new QWidget(sheetContext);
    box->setObjectName(QStringLiteral("billPreviewStandIn"));
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 16);
    col->addWidget(buildSheetTitle(box, bill.getTitle()));
    auto* line = new QHBoxLayout();
    line->setContentsMargins(16, 0, 16, 0);
    line->addWidget(new SpanTextView(BillViewHelper::getBillMoney(bill).money, Qt::AlignLeft, box));
    col->addLayout(line);
    return box;
}

void notBuilt(QWidget*, const Bill& bill) { qDebug() << "bill action not available yet for bill" << bill.id; }

}  // namespace

BillItemRoutes& BillItemRoutes::instance() {
    static BillItemRoutes routes = defaults();
    return routes;
}

BillItemRoutes BillItemRoutes::defaults() { return {standInPreview, notBuilt, notBuilt, notBuilt}; }
