#pragma once

#include "bean/Bill.h"
#include "ui/theme/TextStyle.h"

#include <QList>
#include <QString>
#include <optional>

// A run of text in one style; a styled text is the runs in reading order.
struct TextSpan {
    QString text;
    TextStyle style;
};
using StyledText = QList<TextSpan>;

// The runs joined, as a user reads them.
QString plainTextOf(const StyledText& text);

// The two amount texts of a bill row.
struct BillMoneyTexts {
    // The main amount in the money colour of its type (the reimbursed
    // amount and the bill's own, split by a slash, for a bill reimbursed
    // with an amount of its own).
    StyledText money;
    // The account text and the refund, fee and coupon notes; absent when
    // there is nothing to say.
    std::optional<StyledText> caption;
};

class BillViewHelper {
public:
    static BillMoneyTexts getBillMoney(const Bill& bill);
    // The runs getBillMoney gives, in their sizes and weights but without
    // texts or colours: what a list measures a row by, formatting no amount.
    static BillMoneyTexts getBillMoneyShape(const Bill& bill);
};
