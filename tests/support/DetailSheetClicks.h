#pragma once

// What a user does to a bill shown in a list: taps its row, which opens the
// bill's detail sheet, taps one of the sheet's actions ("删除", "修改"), and
// answers the confirmation that follows.
#include "support/ListClicks.h"
#include "support/TestSupport.h"
#include "ui/bill/subpage/BillPreviewSheet.h"
#include "ui/common/BillListView.h"

#include <QAbstractButton>
#include <QPointer>
#include <QTest>

namespace detail_clicks {

// The detail sheet of the bill shown in the window, or null.
inline BillPreviewSheet* sheetOf(QWidget* window, qint64 billId) {
    for (BillPreviewSheet* sheet : window->findChildren<BillPreviewSheet*>())
        if (sheet->bill().id == billId && sheet->isVisible()) return sheet;
    return nullptr;
}

// Taps the bill's row in the list and waits for the detail sheet it opens.
inline BillPreviewSheet* openFromRow(BillListView* list, qint64 billId) {
    const int row = list->billModel()->rowOfBill(billId);
    if (row < 0) return nullptr;
    const QList<BillPreviewSheet*> before = list->window()->findChildren<BillPreviewSheet*>();
    list_clicks::clickRow(list, row);
    BillPreviewSheet* sheet = nullptr;
    (void)waitUntil([&] {
        for (BillPreviewSheet* s : list->window()->findChildren<BillPreviewSheet*>())
            if (!before.contains(s) && s->bill().id == billId && s->isVisible()) sheet = s;
        return sheet != nullptr;
    });
    return sheet;
}

// Taps the sheet's action with the text; false when it has none.
inline bool tapAction(BillPreviewSheet* sheet, const QString& text) {
    if (!sheet) return false;
    for (QWidget* w : sheet->findChildren<QWidget*>(QStringLiteral("previewAction"))) {
        if (w->accessibleName() != text) continue;
        QTest::mouseClick(w, Qt::LeftButton);
        return true;
    }
    return false;
}

// The confirm button of the dialog shown in the window, once it shows.
inline QAbstractButton* shownConfirm(QWidget* window) {
    QAbstractButton* found = nullptr;
    (void)waitUntil([&] {
        for (auto* b : window->findChildren<QAbstractButton*>(QStringLiteral("dialogConfirm")))
            if (b->isVisible()) found = b;
        return found != nullptr;
    });
    return found;
}

// "删除" on the sheet, then "确定" in the confirmation; false when either
// was not there to tap.
inline bool deleteThroughSheet(BillPreviewSheet* sheet) {
    if (!sheet) return false;
    QWidget* window = sheet->window();
    if (!tapAction(sheet, QStringLiteral("删除"))) return false;
    QAbstractButton* confirm = shownConfirm(window);
    if (!confirm) return false;
    QTest::mouseClick(confirm, Qt::LeftButton);
    return true;
}

}  // namespace detail_clicks
