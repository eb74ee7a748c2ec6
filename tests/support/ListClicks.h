#pragma once

// Clicking the rows of a model view as a user would: at the row's place on
// screen, after scrolling it into view.
#include <QAbstractItemView>
#include <QTest>
#include <optional>

namespace list_clicks {

inline QRect rowRect(QAbstractItemView* view, int row) {
    const QModelIndex index = view->model()->index(row, 0);
    view->scrollTo(index);
    return view->visualRect(index);
}

// Clicks the middle of the row, or offset from the row's top-left corner.
inline void clickRow(QAbstractItemView* view, int row, std::optional<QPoint> offset = std::nullopt) {
    const QRect r = rowRect(view, row);
    const QPoint at = offset ? r.topLeft() + *offset : r.center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
}

}  // namespace list_clicks
