#pragma once

#include "bean/BillGroup.h"
#include "bean/ImportPack.h"
#include "ui/bill/widget/BillItemWidget.h"
#include "ui/theme/TextStyle.h"

#include <QPointF>
#include <QString>
#include <functional>
#include <optional>

class QPainter;

// The rows and headers every bill list draws its bills with.
namespace bill_item {

// A bill row at the list position; a missing bill gives the error row.
BillItemWidget* buildBillItemRow(int index, const std::optional<Bill>& bill, double slideRatio,
                                 const BillItemOptions& options = {}, QWidget* parent = nullptr);

struct GroupOptions {
    // A second line under the title, in the hint style.
    std::optional<QString> hint;
    // Makes the whole header tappable.
    std::function<void()> onClick;
    // Default: the medium body style at 14, semi-bold.
    std::optional<TextStyle> titleTextStyle;
    // Space above the header.
    int topMargin = 12;
};

// A header: the title on the left (over the hint, with one), the value on
// the right, on a card rounded at the top.
QWidget* buildCommonGroup(QWidget* parent, const QString& title, const std::optional<QString>& value,
                          const GroupOptions& options = {});
// The header of a group of a grouped bill list: its title and its sums.
QWidget* buildBillGroup(QWidget* parent, const AbsBillGroup& group, std::function<void()> onClick = {},
                        int topMargin = 12);

// A square picture of a bill (its small variant) with rounded corners and
// space after it; tappable with onTap.
QWidget* buildBillImageItem(QWidget* parent, const QString& imageName, int size, qreal cornerRadius,
                            int marginRight = 2, std::function<void()> onTap = {});

// The read-only row of a bill in an import preview.
QWidget* buildImportBillItemRow(QWidget* parent, const ImportBill& bill);
// The read-only row of a planned bill of an installment plan: its number in
// the plan, brighter while it lies ahead.
QWidget* buildInstallmentPlanBillItemRow(QWidget* parent, const Bill& bill, int position, bool isFuture);

// A filled circle of the diameter (the dot before a bill), with a short
// white text in it when given.
QWidget* buildColorCircle(QWidget* parent, const QColor& color, int size, const QString& text = {});

// A bill's title in the style; a reimbursed reimbursement bill's is struck
// through (its accessible name keeps the text).
QWidget* buildBillTitle(const Bill& bill, const QString& text, const TextStyle& style, QWidget* parent);

// Two heads and shoulders in a 16 x 16 box at the point: a bill of another
// member of a shared book.
void paintOtherMember(QPainter& p, const QPointF& at);

// The flag tag text of a bill ("不计入", "不计收支", "不计预算"), or none.
std::optional<QString> flagLabel(const Bill& bill);

}  // namespace bill_item
