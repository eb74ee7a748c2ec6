#include "ui/home/month/month_rows.h"

#include "ui/base/base.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/DecoratedBox.h"
#include "ui/widget/TapArea.h"
#include "utils/date_utils.h"
#include "utils/money/money_format.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace month_rows {

QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    return l;
}

QWidget* buildBillGroup(QWidget* parent, const AbsBillGroup& group, std::function<void()> onTap, int topMargin) {
    const auto& t = themeProvider().current();
    auto* holder = new QWidget(parent);
    holder->setObjectName(QStringLiteral("billGroupRow"));
    auto* outer = new QVBoxLayout(holder);
    outer->setContentsMargins(0, topMargin, 0, 0);
    auto* tap = new TapArea(holder);
    tap->setCursor(Qt::PointingHandCursor);
    outer->addWidget(tap);
    auto* bg = new DecoratedBox(buildCardBg({.bgColor = t.cardColor, .onlyTop = true}), tap);
    auto* tapLayout = new QHBoxLayout(tap);
    tapLayout->setContentsMargins(0, 0, 0, 0);
    tapLayout->addWidget(bg);
    auto* row = new QHBoxLayout(bg);
    row->setContentsMargins(16, 12, 16, 8);
    auto* title = plainLabel(group.getTitle(), bg);
    title->setObjectName(QStringLiteral("groupTitle"));
    t.bodyMedium.withWeight(QFont::Medium).applyTo(title);
    row->addWidget(title);
    row->addStretch(1);
    auto* sums = plainLabel(group.getTotal(), bg);
    sums->setObjectName(QStringLiteral("groupTotal"));
    buildHintTextStyle().applyTo(sums);
    row->addWidget(sums);
    if (onTap) tap->setOnTap(std::move(onTap));
    return holder;
}

QWidget* buildBillItemRow(QWidget* parent, int, const Bill& bill, double, bool lastInGroup) {
    return new BillRowWidget(bill, lastInGroup, parent);
}

}  // namespace month_rows

BillRowWidget::BillRowWidget(const Bill& bill, bool lastInGroup, QWidget* parent) : QWidget(parent), _bill(bill) {
    setObjectName(QStringLiteral("billRow"));
    const auto& t = themeProvider().current();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* bg = new DecoratedBox(lastInGroup ? buildCardBg({.bgColor = t.cardColor, .onlyBottom = true})
                                            : BoxDecoration{.color = t.cardColor},
                                this);
    outer->addWidget(bg);
    auto* row = new QHBoxLayout(bg);
    row->setContentsMargins(16, 10, 16, 10);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    auto* title = month_rows::plainLabel(bill.getTitle(), bg);
    title->setObjectName(QStringLiteral("billTitle"));
    t.bodyMedium.applyTo(title);
    auto* time = month_rows::plainLabel(QDateTime::fromSecsSinceEpoch(bill.time).toString(QStringLiteral("HH:mm")), bg);
    time->setObjectName(QStringLiteral("billTime"));
    buildHintTextStyle().applyTo(time);
    texts->addWidget(title);
    texts->addWidget(time);
    row->addLayout(texts, 1);
    date_utils::MoneyTextOptions o;
    o.billType = int(bill.type);
    auto* amount = month_rows::plainLabel(date_utils::formatMoney(bill.money, o), bg);
    amount->setObjectName(QStringLiteral("billAmount"));
    buildMoneyBoldText(getBillColor(int(bill.type)), 15).applyTo(amount);
    row->addWidget(amount);
}
