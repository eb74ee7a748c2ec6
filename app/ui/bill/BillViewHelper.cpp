/*
 * Turns a bill's computed amounts into styled runs of text for a list row. getBillMoney() produces
 * the real texts and colours, while getBillMoneyShape() produces empty runs of the same number and
 * fonts for measuring. A change to the runs or the caption condition in one has to be made in the
 * other, or rows are measured wrongly.
 */
#include "ui/bill/BillViewHelper.h"

#include "ui/base/base.h"
#include "ui/bill/BillDataHelper.h"
#include "ui/theme/FontConfigs.h"

QString plainTextOf(const StyledText& text) {
    QString out;
    for (const TextSpan& span : text) out += span.text;
    return out;
}

namespace {

TextStyle moneyStyle(qint64 billType) {
    TextStyle style;
    style.color = getBillColor(int(billType));
    style.size = 16;
    style.weight = FontConfigs::getFontWeightForSpan();
    return style;
}

bool hasDescinfo(const Bill& bill) { return bill.descinfo && !bill.descinfo->isEmpty(); }

std::optional<StyledText> caption(const Bill& bill, const BillMoneyItems& items) {
    QString text;
    if (hasDescinfo(bill)) text = *bill.descinfo;
    // The notes follow the account text directly in brackets, as in "Cash(note, note)", or stand
    // alone in brackets when there is no account text.
    if (!items.items.isEmpty()) text += QStringLiteral("(") + items.items.join(QStringLiteral(", ")) + QStringLiteral(")");
    if (text.isEmpty()) return std::nullopt;
    return StyledText{{text, FontConfigs::getTextStyleCaptionForSpan()}};
}

}  // namespace

BillMoneyTexts BillViewHelper::getBillMoney(const Bill& bill) {
    const BillMoneyItems items = BillDataHelper::getDisplayMoney(bill);
    BillMoneyTexts out;
    out.caption = caption(bill, items);
    if (!items.baoxiaoMoney) {
        out.money = {{items.showMoneyStr, moneyStyle(items.billType)}};
        return out;
    }
    // More back than spent reads as a gain, less as a loss.
    const qint64 shareType = *items.baoxiaoMoney > items.money ? Bill::TYPE_INCOME : Bill::TYPE_SPEND;
    // A reimbursed 120 against 100 is coloured as income; 100 against 100 still counts as
    // spending. The part after the slash keeps the bill's own type.
    out.money = {{*items.baoxiaoMoneyStr, moneyStyle(shareType)},
                 {QStringLiteral("/") + items.moneyStr, moneyStyle(bill.type)}};
    return out;
}

BillMoneyTexts BillViewHelper::getBillMoneyShape(const Bill& bill) {
    BillMoneyTexts out;
    if (hasDescinfo(bill) || BillDataHelper::hasMoneyNotes(bill))
        out.caption = StyledText{{QString(), FontConfigs::getTextStyleCaptionForSpan().withoutColor()}};
    // The bill's own type is enough here even when refunds would turn it into income: the type
    // affects only the colour, which is dropped.
    const TextStyle money = moneyStyle(bill.type).withoutColor();
    out.money = {{QString(), money}};
    // getDisplayMoney gives a reimbursed amount exactly for these bills.
    if (bill.hasCustomeBaoxiaoMoney()) out.money << TextSpan{QString(), money};
    return out;
}
