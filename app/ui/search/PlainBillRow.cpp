#include "ui/search/PlainBillRow.h"

#include "ui/base/base.h"
#include "ui/theme/FontConfigs.h"
#include "ui/theme/ThemeManager.h"
#include "utils/date_utils.h"

#include <QPainter>

namespace {
constexpr int kHeight = 56;
}

PlainBillRow::PlainBillRow(const Bill& bill, bool fullDate, QWidget* parent)
    : QWidget(parent), _bill(bill), _fullDate(fullDate) {
    setObjectName(QStringLiteral("billRow"));
    setFixedHeight(kHeight);
    setToolTip(titleText());
}

QString PlainBillRow::titleText() const {
    QString title = _bill.getTitle();
    if (_bill.remark && !_bill.remark->trimmed().isEmpty()) title += QStringLiteral(" · ") + _bill.remark->trimmed();
    return title;
}

QString PlainBillRow::timeText() const {
    const QDateTime at = date_utils::dateOfSeconds(_bill.time);
    return _fullDate ? date_utils::time2DateTimeNoSecond(_bill.time) : date_utils::format2Time(at);
}

QString PlainBillRow::amountText() const { return date_utils::formatMoney(_bill.money, {.billType = int(_bill.type)}); }

void PlainBillRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const ThemeData& theme = themeProvider().current();
    p.fillRect(rect(), theme.cardColor);
    const QRect inner = rect().adjusted(16, 8, -16, -8);
    QFont amountFont = font();
    amountFont.setPixelSize(15);
    amountFont.setBold(true);
    const QString amount = amountText();
    const int amountW = QFontMetrics(amountFont).horizontalAdvance(amount) + 8;

    QFont titleFont = font();
    titleFont.setPixelSize(14);
    p.setFont(titleFont);
    p.setPen(FontConfigs::getTextColorMain(theme.isDark()));
    const QRect titleRect(inner.left(), inner.top(), inner.width() - amountW, inner.height() / 2);
    p.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(titleFont).elidedText(titleText(), Qt::ElideRight, titleRect.width()));
    QFont small = font();
    small.setPixelSize(12);
    p.setFont(small);
    p.setPen(theme.hintColor);
    p.drawText(QRect(inner.left(), inner.center().y(), inner.width() - amountW, inner.height() / 2),
               Qt::AlignLeft | Qt::AlignVCenter, timeText());
    p.setFont(amountFont);
    p.setPen(getBillColor(int(_bill.type)));
    p.drawText(inner, Qt::AlignRight | Qt::AlignVCenter, amount);
    // The divider between rows; the last bill of a group ends its card.
    if (!_bill.lastInGroup) {
        p.setPen(QPen(theme.dividerColor, theme.dividerThickness));
        p.drawLine(QPointF(16, height() - 0.5), QPointF(width(), height() - 0.5));
    }
}

QWidget* makeBillRow(const Bill& bill, bool fullDate, QWidget* parent) { return new PlainBillRow(bill, fullDate, parent); }
