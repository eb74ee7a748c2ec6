/*
 * Builds one list row from a statistic: the constructor chooses between the normal text and the
 * error text, and a valid dot colour is what makes paintEvent() draw the dot.
 */
#include "ui/home/dashboard/CategoryStatItemSimpleWidget.h"

#include "ui/home/dashboard/dashboard_compute.h"
#include "ui/theme/ThemeManager.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace {
constexpr int kDot = 10;
constexpr int kGap = 8;
}  // namespace

CategoryStatItemSimpleWidget::CategoryStatItemSimpleWidget(const CategoryStat& stat, int position, QWidget* parent)
    : QWidget(parent) {
    const auto& t = themeProvider().current();
    auto* row = new QHBoxLayout(this);
    _label = new QLabel(this);
    const auto text = dashboard::categoryRowText(stat);
    if (!text) {
        row->setContentsMargins(12, 12, 12, 12);
        // The same text in every language.
        _label->setText(QStringLiteral("出错了"));
    } else {
        row->setContentsMargins(kDot + kGap, 2, 0, 2);
        // The category is read only after a text was returned, as a statistic without a category
        // yields none.
        _dot = dashboard::categoryColor(stat.category->type == 1 ? 1 : 0, position);
        _label->setText(*text);
        t.bodyLarge.withSize(t.bodySmall.size.value_or(12)).applyTo(_label);
    }
    row->addWidget(_label, 1);
}

QString CategoryStatItemSimpleWidget::text() const { return _label->text(); }

void CategoryStatItemSimpleWidget::paintEvent(QPaintEvent*) {
    if (!_dot.isValid()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(_dot);
    // A radius of half the size makes the square a circle. In a row 30 high its top is at 10, and
    // the left margin of 18 leaves 8 before the text.
    p.drawRoundedRect(QRectF(0, (height() - kDot) / 2.0, kDot, kDot), kDot / 2.0, kDot / 2.0);
}
